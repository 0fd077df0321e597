/*
 * Paints the pieces that pictures are put together from, either onto a caller's QPainter or into a
 * fresh QImage. Sizes are logical: canvas turns them into device pixels and records the ratio, and
 * ratioOf reads it back where a step counts in real pixels, as blur radii and text snapping do.
 * Shadows and the emblem's glow are drawn on a canvas of their own, blurred there and placed
 * before the sharp shapes that go over them, so the painting order matters. The caller's painter
 * gets its state back, and the only randomness comes from the seed passed in.
 */
#include "tools/artgen/artkit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

// One horizontal or vertical box pass over premultiplied ARGB32, edges clamped.
void boxPass(QImage &img, int radius, bool horizontal)
{
    // A running sum per channel slides along each line, so the cost does not grow with the radius.
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<quint32> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> quint32 & {
            return horizontal ? reinterpret_cast<quint32 *>(img.scanLine(l))[i]
                              : reinterpret_cast<quint32 *>(img.scanLine(i))[l];
        };
        // The line is copied first because results go back into the same pixels while the window
        // still needs the old values.
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](quint32 px, int sign) {
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((px >> (8 * c)) & 0xff);
        };
        // The first window hangs over the start of the line, where the edge pixel counts once for
        // each missing place.
        for (int i = -radius; i <= radius; ++i)
            add(line[std::clamp(i, 0, length - 1)], 1);
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            add(line[std::clamp(i - radius, 0, length - 1)], -1);
            add(line[std::clamp(i + radius + 1, 0, length - 1)], 1);
        }
    }
}

QPainterPath roundedPath(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

QImage canvas(QSize logical, qreal scale, QImage::Format format)
{
    // Each side is rounded by itself: 25 x 10 at scale 1.5 gives 38 x 15 pixels.
    QImage img(QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)), format);
    img.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it has to be filled before anything is blended onto
    // it.
    img.fill(img.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::black));
    return img;
}

qreal ratioOf(const QPainter &p)
{
    // A painter that is not active has no device and counts as unscaled.
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

QFont labelFont(qreal pixelSize, int weight)
{
    QFont f(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Only whole pixel sizes reach the font: 12.5 becomes 13.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage brushedMetal(QSize size, QColor base, quint32 seed, double brushing, double vignette, qreal scale)
{
    QImage img = canvas(size, scale, QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    // The order of the draws is part of the picture: one number for the row's tone, then one per
    // pixel. An extra draw would change everything after it, and as the row length follows the
    // scale, the same seed gives another pattern at another scale.
    QRandomGenerator rng(seed);
    std::vector<double> noise(w);
    std::vector<double> streak(w);
    // The streaks keep their length on screen: in device pixels they grow with the scale.
    const int streakLength = int(std::lround(30 * scale)) * 2 + 1;
    double rowTone = 0;
    for (int y = 0; y < h; ++y) {
        // Each row gets a tone of its own, loosely tied to its neighbour: that reads as brushing.
        rowTone = 0.55 * rowTone + 0.45 * (rng.generateDouble() * 2 - 1);
        for (int x = 0; x < w; ++x)
            noise[x] = rng.generateDouble() * 2 - 1;
        // Long horizontal averages of the noise make the streaks; wrapping keeps the edges alike.
        double sum = 0;
        // At scale 1 a streak is 61 long and this runs from -30 to 30, since the division cuts
        // towards zero. Adding w once keeps the index from going negative as long as the image is
        // at least half a streak wide.
        for (int i = -streakLength / 2; i <= streakLength / 2; ++i)
            sum += noise[(i + w) % w];
        for (int x = 0; x < w; ++x) {
            // Dividing by the square root instead of the length keeps the streaks about as strong
            // as the raw noise; a plain mean of 61 samples would be nearly eight times fainter.
            streak[x] = sum / std::sqrt(double(streakLength));
            sum -= noise[(x - streakLength / 2 + w) % w];
            sum += noise[(x + streakLength / 2 + 1) % w];
        }
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double fy = (y + 0.5) / h;
        const double topLight = 1.06 - 0.10 * fy;
        for (int x = 0; x < w; ++x) {
            const double fx = (x + 0.5) / w;
            const double dx = (fx - 0.5) * 2;
            const double dy = (fy - 0.45) * 2;
            // Squared distance from a centre slightly above the middle, capped at 1. At the side
            // edges level with that centre it is about 0.8 / 1.6 = 0.5, squared again below to
            // 0.25, so a vignette of 0.4 darkens by 10 % there and by about the full 40 % in the
            // corners.
            const double r2 = std::min(1.0, (dx * dx * 0.8 + dy * dy) / 1.6);
            const double vig = 1 - vignette * r2 * r2;
            const double grain = 0.45 * rowTone + 0.45 * streak[x] + 0.22 * noise[x];
            // One factor for all three channels keeps the hue of the base; it can pass 1, so the
            // results are clamped.
            const double k = (1 + brushing * grain) * topLight * vig;
            line[x] = qRgb(std::clamp(int(std::lround(base.red() * k)), 0, 255),
                           std::clamp(int(std::lround(base.green() * k)), 0, 255),
                           std::clamp(int(std::lround(base.blue() * k)), 0, 255));
        }
    }
    return img;
}

void blur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    // With straight alpha, the colour of transparent pixels would bleed into the averages.
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // Three passes of half the radius reach further than the radius: 8 gives passes of 4 and
    // spreads 12 pixels. A radius of 1 still gets passes of 1.
    const int pass = std::max(1, radius / 2);
    for (int i = 0; i < 3; ++i) {
        boxPass(image, pass, true);
        boxPass(image, pass, false);
    }
}

void softShadow(QPainter &p, const QRectF &r, qreal radius, int blurRadius, QPointF offset, int alpha)
{
    const qreal ratio = ratioOf(p);
    // The margin has to exceed the reach of the blur, or the shadow would end in a hard edge: a
    // blurRadius of 4 at ratio 1 spreads 6 pixels, and the margin is 10.
    const int margin = blurRadius * 2 + 2;
    QImage shadow = canvas(r.size().toSize() + QSize(2 * margin, 2 * margin), ratio);
    {
        // The inner scope ends this painter before blur works on the pixels.
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, alpha));
        s.drawRoundedRect(QRectF(margin, margin, r.width(), r.height()), radius, radius);
    }
    blur(shadow, int(std::lround(blurRadius * ratio)));
    // Taking the margin off puts the rectangle itself at r plus offset. The shadow is filled
    // underneath too, so the shape that casts it must be painted afterwards.
    p.drawImage(r.topLeft() + offset - QPointF(margin, margin), shadow);
}

void button(QPainter &p, const QRect &r, const QStringList &lines, const QFont &font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(r);
    // A height of 28 gives corners of 7; from 36 upwards they stay at 9.
    const qreal radius = std::min(9.0, r.height() / 4.0);
    softShadow(p, outer, radius, 4, QPointF(0, 2), 170);

    // Dark rim, then the body a pixel inside it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x111214));
    p.drawRoundedRect(outer, radius, radius);
    const QRectF body = outer.adjusted(1, 1, -1, -1);
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    face.setColorAt(0.0, QColor(0x72767e));
    // These two close stops make a quick change of tone at mid-height, where the gloss ends as
    // well.
    face.setColorAt(0.48, QColor(0x55595f));
    face.setColorAt(0.52, QColor(0x4c5056));
    face.setColorAt(1.0, QColor(0x3a3d42));
    p.setBrush(face);
    p.drawRoundedRect(body, radius - 1, radius - 1);

    // A faint gloss on the upper half gives the soft, rounded look.
    {
        QPainterPath gloss = roundedPath(body.adjusted(1, 1, -1, -body.height() * 0.5), radius - 2);
        QLinearGradient g(body.topLeft(), QPointF(body.left(), body.center().y()));
        g.setColorAt(0, QColor(255, 255, 255, 34));
        g.setColorAt(1, QColor(255, 255, 255, 6));
        p.fillPath(gloss, g);
    }

    // Bevel: a light edge that fades down the sides, and a dark one at the bottom.
    QLinearGradient bevel(body.topLeft(), body.bottomLeft());
    bevel.setColorAt(0.0, QColor(255, 255, 255, 120));
    bevel.setColorAt(0.35, QColor(255, 255, 255, 28));
    bevel.setColorAt(0.7, QColor(0, 0, 0, 0));
    bevel.setColorAt(1.0, QColor(0, 0, 0, 90));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(bevel), 1.0));
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the stroke on the
    // outermost pixel of the body and off the dark rim.
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius - 1.5, radius - 1.5);
    p.restore();

    centredText(p, QRectF(r), lines, font, QColor(0xf4f4f4), true);
}

void well(QPainter &p, const QRect &r, qreal radius, QColor fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(r);
    // A light lip along the lower edge outside the well reads as the lit side of the recess.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(outer.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    p.setBrush(QColor(0, 0, 0, 120));
    // Darkens the lip at the top and sides but stops a pixel short at the bottom, where the light
    // strip remains. The fill then covers both inside r.
    p.drawRoundedRect(outer.adjusted(-1, -1, 1, 0), radius + 1, radius + 1);
    p.setBrush(fill);
    p.drawRoundedRect(outer, radius, radius);
    // Inner shadow hugging the top edge, at most two pixels deep.
    QPainterPath inside = roundedPath(outer, radius);
    // This replaces any clip the caller had set, until restore brings that back.
    p.setClipPath(inside);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1.0));
    p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
    // The stroke above darkens the first pixel row and this line, more faintly, the second; it
    // stays clear of the rounded corners.
    p.drawLine(QPointF(outer.left() + radius, outer.top() + 1.5), QPointF(outer.right() - radius, outer.top() + 1.5));
    p.restore();
}

qreal textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal fittingSize(const QStringList &lines, qreal width, qreal start, qreal minimum, int weight)
{
    // The minimum is returned unmeasured, so text may still be too wide at it: from 14 down to 10,
    // the sizes 14, 13, 12 and 11 are tried. An empty list fits at once and gives start.
    for (qreal size = start; size > minimum; size -= 1) {
        const QFont f = labelFont(size, weight);
        if (std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return textWidth(l, f) <= width; }))
            return size;
    }
    return minimum;
}

void textAt(QPainter &p, qreal left, qreal baseline, const QString &text, const QFont &font, QColor colour, bool shadow)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // Snapped to whole device pixels, so the glyphs stay crisp at every scale.
    const qreal ratio = ratioOf(p);
    // At ratio 2 a baseline of 20.4 is 40.8 device pixels, rounded to 41, and so becomes 20.5.
    const QPointF at(std::round(left * ratio) / ratio, std::round(baseline * ratio) / ratio);
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 150));
        p.drawText(at + QPointF(0, 1), text);
    }
    p.setPen(colour);
    p.drawText(at, text);
    p.restore();
}

void centredText(QPainter &p, const QRectF &r, const QStringList &lines, const QFont &font, QColor colour, bool shadow)
{
    const QFontMetricsF fm(font);
    const qreal spacing = std::round(fm.capHeight() * 1.75);
    // The block from the top of the first line's capitals to the last baseline is centred. With a
    // cap height of 10 the spacing is 18, so two lines around y = 50 get baselines 46 and 64, and
    // their capitals span 36 to 64.
    const qreal firstBaseline = r.center().y() - (lines.size() - 1) * spacing / 2 + fm.capHeight() / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const qreal left = r.center().x() - fm.horizontalAdvance(lines[i]) / 2;
        textAt(p, left, firstBaseline + i * spacing, lines[i], font, colour, shadow);
    }
}

void emblem(QPainter &p, const QRectF &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // The width sets the scale in both directions; all shapes below are given as fractions of it.
    const qreal s = box.width();
    auto pt = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };

    // The speaker: magnet block and cone as one outline.
    QPainterPath speaker;
    speaker.addRoundedRect(QRectF(pt(0.08, 0.375), pt(0.27, 0.625)), 0.03 * s, 0.03 * s);
    QPainterPath cone;
    cone.moveTo(pt(0.25, 0.375));
    cone.lineTo(pt(0.49, 0.16));
    cone.lineTo(pt(0.49, 0.84));
    cone.lineTo(pt(0.25, 0.625));
    cone.closeSubpath();
    // Merging the overlapping shapes makes the outline pen follow the outer contour only, with no
    // stray edges where they meet.
    speaker = speaker.united(cone);

    // Warm glow behind the waves, painted blurred so it stays soft at any size.
    const qreal ratio = ratioOf(p);
    const int glowSize = int(std::ceil(s));
    QImage glow = canvas(QSize(glowSize, glowSize), ratio);
    const QPointF mouth = pt(0.49, 0.5);
    const qreal waveWidth = 0.062 * s;
    // The glow and the sharp waves share this, so their arcs coincide and differ only in brush and
    // width.
    auto drawWaves = [&](QPainter &w, const QBrush &brush, qreal widthFactor) {
        w.setRenderHint(QPainter::Antialiasing);
        w.setBrush(Qt::NoBrush);
        w.setPen(QPen(brush, waveWidth * widthFactor, Qt::SolidLine, Qt::RoundCap));
        const qreal radii[3] = {0.14, 0.26, 0.38};
        for (qreal radius : radii) {
            const QRectF arc(mouth - pt(radius, radius), mouth + pt(radius, radius));
            // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: from -42
            // to +42 degrees, so the waves open to the right.
            w.drawArc(arc, -42 * 16, 84 * 16);
        }
    };
    {
        QPainter g(&glow);
        drawWaves(g, QColor(255, 150, 30, 150), 2.2);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 0, 0, 140));
        // The shift lets the speaker's dark copy show a little below the sharp one, as a shadow.
        g.translate(0, 0.02 * s);
        g.drawPath(speaker);
    }
    // The blur works in device pixels: a box 100 wide at ratio 2 gives 5 * 2 = 10.
    blur(glow, int(std::lround(std::max(2, int(s * 0.05)) * ratio)));
    p.drawImage(QPointF(0, 0), glow);

    QLinearGradient waveFill(pt(0, 0.15), pt(0, 0.85));
    waveFill.setColorAt(0, QColor(0xffd27a));
    waveFill.setColorAt(0.5, QColor(0xffa92e));
    waveFill.setColorAt(1, QColor(0xe07a12));
    drawWaves(p, waveFill, 1.0);

    QLinearGradient metal(pt(0, 0.16), pt(0, 0.84));
    metal.setColorAt(0.0, QColor(0xffffff));
    metal.setColorAt(0.45, QColor(0xd9dde3));
    metal.setColorAt(0.55, QColor(0xb4bac3));
    metal.setColorAt(1.0, QColor(0x8d939c));
    // The floor keeps the outline visible on small emblems: at 32 wide, 0.022 * s would be only
    // 0.7.
    p.setPen(QPen(QColor(0x1a1b1e), std::max(1.0, 0.022 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(metal);
    p.drawPath(speaker);
    // The seam between magnet and cone.
    p.setPen(QPen(QColor(0, 0, 0, 90), std::max(1.0, 0.014 * s)));
    p.drawLine(pt(0.25, 0.39), pt(0.25, 0.61));
    p.restore();
}

} // namespace artgen
