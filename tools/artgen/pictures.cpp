#include "tools/artgen/pictures.h"

#include "artformat/mainlayout.h"
#include "tools/artgen/artkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr QSize kFaceSize = mainlayout::kClientSize;

using namespace mainlayout;

// A painted button: where its hot zone sits and the lines of its label.
struct TButtonArt
{
    QRect rect;
    QStringList lines;
};

template <std::size_t N>
std::vector<TButtonArt> buttonsOf(const TZone (&zones)[N])
{
    std::vector<TButtonArt> buttons;
    for (const TZone &zone : zones)
        buttons.push_back({zone.rect, zone.paintedLines()});
    return buttons;
}

// The main window's hot zones, from the table the window places its click areas by.
const std::vector<TButtonArt> &categoryButtons()
{
    static const std::vector<TButtonArt> buttons = buttonsOf(kCategoryZones);
    return buttons;
}

const std::vector<TButtonArt> &posterButtons()
{
    static const std::vector<TButtonArt> buttons = buttonsOf(kPosterZones);
    return buttons;
}

const std::vector<TButtonArt> &bottomButtons()
{
    static const std::vector<TButtonArt> buttons = buttonsOf(kBottomZones);
    return buttons;
}

constexpr QRect kListArea = kListRect;
constexpr QRect kSelectAll = kSelectAllZone.rect;
constexpr QRect kDeselectAll = kDeselectAllZone.rect;
constexpr QRect kVolumeSlider = kVolumeRect;

// One size for every label of a kind, so buttons of a kind look alike.
QFont fontFor(const std::vector<TButtonArt> &buttons, qreal start, qreal padding)
{
    QStringList all;
    for (const TButtonArt &b : buttons)
        all += b.lines;
    const int width = buttons.front().rect.width() - int(2 * padding);
    return labelFont(fittingSize(all, width, start, 9, QFont::Bold), QFont::Bold);
}

void paintButtons(QPainter &p, const std::vector<TButtonArt> &buttons, const QFont &font)
{
    for (const TButtonArt &b : buttons)
        button(p, b.rect, b.lines, font);
}

// The small check box glyph of the Select All / Deselect All strip.
void checkGlyph(QPainter &p, const QRectF &box, bool ticked)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0, QColor(0xe9ebee));
    face.setColorAt(1, QColor(0xb9bdc4));
    p.setPen(QPen(QColor(0x141518), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
        tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.24);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x2a7d2e), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

// A check glyph and its label, centred together in the hot zone.
void checkItem(QPainter &p, const QRect &zone, const QString &label, bool ticked)
{
    const QFont font = labelFont(12, QFont::Bold);
    const qreal box = 14;
    const qreal gap = 6;
    const qreal total = box + gap + textWidth(label, font);
    const qreal left = std::round(zone.center().x() + 0.5 - total / 2);
    const qreal top = std::round(zone.center().y() + 0.5 - box / 2);
    checkGlyph(p, QRectF(left, top, box, box), ticked);
    centredText(p, QRectF(left + box + gap, zone.top(), total - box - gap, zone.height()), {label}, font,
                QColor(0xe6e6e6), true);
}

// A thin engraved groove: dark line with a light one below.
void groove(QPainter &p, int x1, int x2, int y)
{
    QLinearGradient dark(x1, 0, x2, 0);
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    dark.setColorAt(0.08, QColor(0, 0, 0, 120));
    dark.setColorAt(0.92, QColor(0, 0, 0, 120));
    dark.setColorAt(1, QColor(0, 0, 0, 0));
    QLinearGradient light(x1, 0, x2, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.08, QColor(255, 255, 255, 26));
    light.setColorAt(0.92, QColor(255, 255, 255, 26));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(x1, y, x2 - x1, 1), dark);
    p.fillRect(QRect(x1, y + 1, x2 - x1, 1), light);
}

// A frameless window still needs an edge: a dark outline with a faint lit line inside it.
void windowEdge(QPainter &p, QSize size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x0a0a0b));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(QColor(255, 255, 255, 30));
    p.drawRect(1, 1, size.width() - 3, size.height() - 3);
    p.restore();
}

// The light grey panel that holds the recording list; its inside is the list's own colour.
void listPanel(QPainter &p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(kListPanelRect);
    softShadow(p, panel, 10, 6, QPointF(0, 3), 190);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x101113));
    p.drawRoundedRect(panel, 10, 10);
    QLinearGradient face(panel.topLeft(), panel.bottomLeft());
    face.setColorAt(0, QColor(0xe4e4e4));
    face.setColorAt(0.5, QColor(0xd0d0d0));
    face.setColorAt(1, QColor(0xb4b4b4));
    p.setBrush(face);
    p.drawRoundedRect(panel.adjusted(1, 1, -1, -1), 9, 9);
    QLinearGradient rim(panel.topLeft(), panel.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 200));
    rim.setColorAt(0.4, QColor(255, 255, 255, 40));
    rim.setColorAt(1, QColor(0, 0, 0, 40));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 1.0));
    p.drawRoundedRect(panel.adjusted(1.5, 1.5, -1.5, -1.5), 8.5, 8.5);

    // The list sits in a shallow recess: a shaded line above and left, a lit one below and right.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect a = kListArea;
    p.fillRect(QRect(a.left() - 1, a.top() - 1, a.width() + 2, 1), QColor(0x8e8e8e));
    p.fillRect(QRect(a.left() - 1, a.top(), 1, a.height()), QColor(0x9a9a9a));
    p.fillRect(QRect(a.left() - 1, a.bottom() + 1, a.width() + 2, 1), QColor(0xf0f0f0));
    p.fillRect(QRect(a.right() + 1, a.top(), 1, a.height()), QColor(0xe8e8e8));
    p.fillRect(a, kListColour);
    p.restore();
}

void titleBlock(QPainter &p)
{
    emblem(p, QRectF(22, 11, 58, 58));
    const QFont title = labelFont(34, QFont::Bold);
    const QFont subtitle = labelFont(12, QFont::Normal);
    // Title in bright metal: a clipped vertical gradient over the glyphs.
    QPainterPath glyphs;
    glyphs.addText(QPointF(86, 46), title, QStringLiteral("Sondrel"));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(glyphs.translated(0, 1.5), QColor(0, 0, 0, 150));
    QLinearGradient shine(0, 20, 0, 47);
    shine.setColorAt(0, QColor(0xffffff));
    shine.setColorAt(0.55, QColor(0xe2e5ea));
    shine.setColorAt(1, QColor(0xa9afb8));
    p.fillPath(glyphs, shine);
    p.restore();
    QFont sub = subtitle;
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    textAt(p, 88, 63, QStringLiteral("COCKPIT SYSTEMS AUDIO COURSE"), sub, QColor(0xffb44a), true);
}

} // namespace

QImage paintBackground(qreal scale)
{
    QImage face = brushedMetal(kFaceSize, QColor(0x45, 0x48, 0x4e), 0x50e1, 0.075, 0.38, scale);
    QPainter p(&face);

    windowEdge(p, kFaceSize);
    titleBlock(p);
    groove(p, 20, 820, 71);

    paintButtons(p, categoryButtons(), fontFor(categoryButtons(), 16, 10));
    paintButtons(p, posterButtons(), fontFor(posterButtons(), 12, 6));
    paintButtons(p, bottomButtons(), fontFor(bottomButtons(), 14, 9));

    listPanel(p);

    // The control strip: check marks, the transport icons (separate widgets, so left plain)
    // and the volume slider in its well.
    well(p, kControlStripRect, 7, QColor(0x2e3034));
    checkItem(p, kSelectAll, QStringLiteral("Select All"), true);
    checkItem(p, kDeselectAll, QStringLiteral("Deselect All"), false);
    well(p, kVolumeWellRect, 6, kVolumeColour);
    {
        const QFont font = labelFont(12, QFont::Bold);
        const QString label = QStringLiteral("Volume:");
        const qreal right = kVolumeWellRect.left() - 8;
        centredText(
            p,
            QRectF(right - textWidth(label, font), kVolumeSlider.top(), textWidth(label, font), kVolumeSlider.height()),
            {label}, font, QColor(0xe6e6e6), true);
    }

    // The status line: white text on a dark strip.
    well(p, kStatusStripRect, 6, QColor(0x151618));
    p.end();
    return face;
}

QImage paintConditions(qreal scale)
{
    QImage face = brushedMetal(kFaceSize, QColor(0x48, 0x48, 0x48), 0xc0d1, 0.05, 0.30, scale);
    QPainter p(&face);
    windowEdge(p, kFaceSize);

    // A discreet title above the conditions text.
    emblem(p, QRectF(80, 12, 26, 26));
    textAt(p, 112, 32, QStringLiteral("Sondrel"), labelFont(17, QFont::Bold), QColor(0xf0f0f0), true);
    textAt(p, 112 + textWidth(QStringLiteral("Sondrel"), labelFont(17, QFont::Bold)) + 10, 32,
           QStringLiteral("Conditions of Use"), labelFont(13, QFont::Normal), QColor(0xffb44a), true);

    const TZone answerZones[] = {kDisagreeZone, kAgreeZone};
    const std::vector<TButtonArt> answers = buttonsOf(answerZones);
    paintButtons(p, answers, fontFor(bottomButtons(), 14, 9));

    p.fillRect(QRect(80, 500, 681, 1), QColor(0xb4b4b4));
    p.fillRect(QRect(80, 501, 681, 1), QColor(0, 0, 0, 110));
    p.end();
    return face;
}

namespace {

// A glossy light glyph for the transport icons, on a transparent ground.
QImage transportGlyph(const QPainterPath &shape, qreal scale)
{
    QImage img = canvas(QSize(32, 32), scale);
    {
        QImage shadow = canvas(QSize(32, 32), scale);
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.fillPath(shape.translated(0, 1.5), QColor(0, 0, 0, 200));
        s.end();
        blur(shadow, int(std::lround(2 * scale)));
        QPainter p(&img);
        p.drawImage(0, 0, shadow);
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = shape.boundingRect();
    QLinearGradient body(b.topLeft(), b.bottomLeft());
    body.setColorAt(0, QColor(0xffffff));
    body.setColorAt(0.5, QColor(0xdfe3e8));
    body.setColorAt(0.52, QColor(0xc3c8d0));
    body.setColorAt(1, QColor(0x9ea5af));
    p.fillPath(shape, body);
    // Gloss over the upper half.
    p.save();
    p.setClipPath(shape);
    QLinearGradient gloss(b.topLeft(), QPointF(b.left(), b.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 30));
    p.fillRect(QRectF(b.left(), b.top(), b.width(), b.height() / 2), gloss);
    p.restore();
    p.setPen(QPen(QColor(0x1c1d20), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.end();
    return img;
}

QPainterPath roundedPolygon(const QPolygonF &points, qreal radius)
{
    // Corners are cut at `radius` along each edge and joined by a quadratic curve.
    QPainterPath path;
    const int n = points.size();
    for (int i = 0; i < n; ++i) {
        const QPointF prev = points[(i + n - 1) % n];
        const QPointF cur = points[i];
        const QPointF next = points[(i + 1) % n];
        auto toward = [radius](QPointF from, QPointF to) {
            const QPointF d = to - from;
            const qreal len = std::hypot(d.x(), d.y());
            return from + d * (radius / len);
        };
        const QPointF in = toward(cur, prev);
        const QPointF out = toward(cur, next);
        if (i == 0)
            path.moveTo(in);
        else
            path.lineTo(in);
        path.quadTo(cur, out);
    }
    path.closeSubpath();
    return path;
}

// The magnifier glyphs are pixel art: every pixel is either pure magenta (the key colour)
// or an opaque colour far from it, so keying leaves no fringe.
enum class TSign {
    None,
    Plus,
    Minus
};

QImage magnifier(TSign sign, qreal scale)
{
    // Drawn per device pixel from the same shapes, so a larger scale gives finer outlines.
    QImage img = canvas(QSize(16, 16), scale, QImage::Format_RGB32);
    const QRgb key = qRgb(0xff, 0x00, 0xff);
    img.fill(key);
    const QRgb outline = qRgb(0x14, 0x15, 0x18);
    const QRgb ringLit = qRgb(0xf2, 0xf4, 0xf6);
    const QRgb ringShade = qRgb(0xa8, 0xae, 0xb6);
    const QRgb glass = qRgb(0xb6, 0xd6, 0xf2);
    const QRgb glassDeep = qRgb(0x86, 0xb2, 0xdc);
    const QRgb shine = qRgb(0xff, 0xff, 0xff);
    const QRgb grip = qRgb(0xe0, 0x9a, 0x2a);
    const QRgb gripShade = qRgb(0x9a, 0x62, 0x12);
    const QRgb ink = qRgb(0x10, 0x20, 0x38);
    const double cx = 6.5, cy = 6.5;
    auto segmentDistance = [](double px, double py) {
        // Handle axis from the lens rim out to the lower right corner.
        const double ax = 10.0, ay = 10.0, bx = 14.0, by = 14.0;
        const double t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / 32.0, 0.0, 1.0);
        return std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay)));
    };
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const double px = (x + 0.5) / scale, py = (y + 0.5) / scale;
            const double d = std::hypot(px - cx, py - cy);
            const double h = segmentDistance(px, py);
            QRgb c = key;
            if (h <= 2.2)
                c = outline;
            if (h <= 1.45)
                c = (px - py > -0.5) ? grip : gripShade;
            if (d <= 6.4)
                c = outline;
            if (d <= 5.5)
                c = (px + py < 13.5) ? ringLit : ringShade;
            if (d <= 3.9)
                c = (px + py < 14.5) ? glass : glassDeep;
            img.setPixel(x, y, c);
        }
    }
    // One logical pixel of the glint or the sign: the device pixels it covers.
    auto cell = [&](int cx, int cy, QRgb c) {
        const int x0 = int(std::lround(cx * scale)), x1 = int(std::lround((cx + 1) * scale));
        const int y0 = int(std::lround(cy * scale)), y1 = int(std::lround((cy + 1) * scale));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                img.setPixel(x, y, c);
    };
    // A glint on the glass, clear of the sign's arms.
    cell(4, 3, shine);
    cell(3, 4, shine);
    cell(4, 4, shine);
    if (sign != TSign::None) {
        for (int i = 4; i <= 8; ++i)
            cell(i, 6, ink);
        if (sign == TSign::Plus)
            for (int i = 4; i <= 8; ++i)
                cell(6, i, ink);
    }
    return img;
}

} // namespace

QImage paintPlay(qreal scale)
{
    return transportGlyph(roundedPolygon({QPointF(9, 4.5), QPointF(27.5, 16), QPointF(9, 27.5)}, 2.4), scale);
}

QImage paintPause(qreal scale)
{
    QPainterPath bars;
    bars.addRoundedRect(QRectF(8.5, 5.5, 6.5, 21), 1.8, 1.8);
    bars.addRoundedRect(QRectF(17.5, 5.5, 6.5, 21), 1.8, 1.8);
    return transportGlyph(bars, scale);
}

QImage paintStop(qreal scale)
{
    QPainterPath square;
    square.addRoundedRect(QRectF(6.5, 6.5, 19, 19), 2.6, 2.6);
    return transportGlyph(square, scale);
}

QImage paintZoomReset(qreal scale)
{
    return magnifier(TSign::None, scale);
}

QImage paintZoomIn(qreal scale)
{
    return magnifier(TSign::Plus, scale);
}

QImage paintZoomOut(qreal scale)
{
    return magnifier(TSign::Minus, scale);
}

QImage paintAreaLit(qreal scale)
{
    // Laid over the area button whose lessons are listed: the painted button and its label show
    // through, lit by a warm rim, a faint glow inside and a lamp at its left end.
    const QRect zone = kCategoryZones[0].rect;
    QImage img = canvas(zone.size(), scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(zone.size()));
    const qreal radius = std::min(9.0, zone.height() / 4.0);
    const QColor amber(0xffb44a);
    {
        QRadialGradient glow(body.center(), body.width() / 2);
        glow.setColorAt(0, QColor(255, 190, 90, 46));
        glow.setColorAt(1, QColor(255, 170, 60, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    // The rim: a soft outer band under a crisp line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 180, 74, 90), 3.0));
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    p.setPen(QPen(amber, 1.2));
    p.drawRoundedRect(body.adjusted(1.6, 1.6, -1.6, -1.6), radius - 1.6, radius - 1.6);
    // The lamp, with its halo.
    const QRectF lamp(6, body.center().y() - 9, 3.5, 18);
    {
        QImage halo = canvas(zone.size(), scale);
        QPainter h(&halo);
        h.setRenderHint(QPainter::Antialiasing);
        h.setPen(Qt::NoPen);
        h.setBrush(QColor(255, 180, 74, 200));
        h.drawRoundedRect(lamp.adjusted(-1.5, -1.5, 1.5, 1.5), 2.5, 2.5);
        h.end();
        blur(halo, int(std::lround(3 * scale)));
        p.drawImage(0, 0, halo);
    }
    QLinearGradient light(lamp.topLeft(), lamp.topRight());
    light.setColorAt(0, QColor(0xffe2a8));
    light.setColorAt(1, amber);
    p.setPen(QPen(QColor(0x6a3a06), 0.8));
    p.setBrush(light);
    p.drawRoundedRect(lamp, 1.6, 1.6);
    p.end();
    return img;
}

QImage paintIcon(qreal scale)
{
    QImage icon = canvas(QSize(kIconSide, kIconSide), scale);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(12, 10, 232, 232);
    const qreal radius = 50;
    softShadow(p, tile, radius, 6, QPointF(0, 4), 150);

    // A brushed dark tile, clipped to its rounded outline.
    QPainterPath outline;
    outline.addRoundedRect(tile, radius, radius);
    p.save();
    p.setClipPath(outline);
    p.drawImage(tile.topLeft(), brushedMetal(tile.size().toSize(), QColor(0x4e, 0x52, 0x59), 0x1c0, 0.09, 0.45, scale));
    QLinearGradient light(tile.topLeft(), tile.bottomLeft());
    light.setColorAt(0, QColor(255, 255, 255, 50));
    light.setColorAt(0.5, QColor(255, 255, 255, 0));
    light.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(tile, light);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0e0f11), 2.0));
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    QLinearGradient rim(tile.topLeft(), tile.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 150));
    rim.setColorAt(0.4, QColor(255, 255, 255, 20));
    rim.setColorAt(1, QColor(255, 255, 255, 10));
    p.setPen(QPen(QBrush(rim), 1.5));
    p.drawRoundedRect(tile.adjusted(2.75, 2.75, -2.75, -2.75), radius - 3, radius - 3);

    emblem(p, QRectF(34, 30, 190, 190));
    p.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

const std::vector<TPicture> &pictures()
{
    static const std::vector<TPicture> all = {
        {QStringLiteral("background.png"), &paintBackground},
        {QStringLiteral("conditions.png"), &paintConditions},
        {QStringLiteral("play.png"), &paintPlay},
        {QStringLiteral("pause.png"), &paintPause},
        {QStringLiteral("stop.png"), &paintStop},
        {QStringLiteral("zoom_reset.png"), &paintZoomReset},
        {QStringLiteral("zoom_in.png"), &paintZoomIn},
        {QStringLiteral("zoom_out.png"), &paintZoomOut},
        {QStringLiteral("icon.png"), &paintIcon},
        {QStringLiteral("area_lit.png"), &paintAreaLit},
    };
    return all;
}

} // namespace artgen
