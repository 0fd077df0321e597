/*
 * Turns a poster scene into drawing calls, limited roughly to the region asked for so that a large
 * poster can be painted in bands. The background goes down first, then the panels that reach into
 * the region, and last the strip of legend, notes and title block. Panels are placed in poster
 * pixels, while their controls are placed from the panel's top-left corner, so extents and regions
 * are shifted between the two systems before they are compared. controlExtent decides what may be
 * skipped, so it must cover whatever Draw::control paints for a kind. Painting reads the stored
 * scene and leaves it unchanged.
 */
#include "tools/postergen/posterpainter.h"

#include "tools/postergen/drawcontrols.h"
#include "tools/postergen/paintkit.h"
#include "tools/postergen/scenebuild.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Kit;

namespace {

constexpr double kBorder = 70; // outer drawing frame
constexpr double kInner = 120; // inner frame
// These heights are fixed, not derived from the poster size. On an 8000 high poster the inner
// frame ends at 7880, so the strip stops 20 short of it; a poster of another height needs other
// values.
constexpr double kFurnitureTop = 6900;
constexpr double kFurnitureBottom = 7860;
// Room left around each control's extent when skipping it for a band.
constexpr double kCullSlack = 60;

} // namespace

static QRectF unscaledExtent(const TControl &c);

// Scales the unscaled extent about pos by stretching the distance from pos to two opposite
// corners. A toggle at (1000, 500) spans x 700 to 1300 and y 220 to 700; at scale 2 it spans x 400
// to 1600 and y -60 to 900.
QRectF controlExtent(const TControl &c)
{
    const QRectF r = unscaledExtent(c);
    if (c.scale == 1)
        return r;
    const QPointF o = c.pos;
    return QRectF(o + (r.topLeft() - o) * c.scale, o + (r.bottomRight() - o) * c.scale);
}

// Extent at scale 1, in panel coordinates. If a control's drawing grows beyond the figures here,
// its edges can vanish in bands that the extent doesn't reach, so change both together.
static QRectF unscaledExtent(const TControl &c)
{
    const QSizeF s = Draw::bodySize(c);
    const QPointF o = c.pos;
    // The four arguments are distances outward from pos, not coordinates, so they are given as
    // positive numbers.
    auto around = [&](double left, double top, double right, double bottom) {
        return QRectF(o.x() - left, o.y() - top, left + right, top + bottom);
    };
    switch (c.kind) {
    case TKind::Toggle:
        return around(300, 280, 300, 200);
    case TKind::Guarded:
        return around(300, 380, 300, 240);
    case TKind::Rotary:
        return around(420, 320, 420, 270);
    case TKind::Dimmer:
        return around(260, 230, 260, 240);
    case TKind::Brightness:
        return around(120, 120, 120, 160);
    case TKind::Button:
        return around(s.width() / 2 + 40, s.height() / 2 + 110, s.width() / 2 + 40, s.height() / 2 + 40);
    case TKind::Light:
        return around(s.width() / 2 + 30, s.height() / 2 + 90, s.width() / 2 + 30, s.height() / 2 + 30);
    // A missing height falls back to 96, and a missing width is worked out from the number of
    // segment cells in the text. The half width is kept at 300 or more: a 400 wide readout gives
    // 400 / 2 + 60 = 260, which is raised to 300.
    case TKind::Digits: {
        const double h = c.size.height() > 0 ? c.size.height() : 96;
        const double w = c.size.width() > 0 ? c.size.width() : segmentCells(c.text) * h * 0.64;
        return around(std::max(w / 2 + 60, 300.0), h / 2 + 130, std::max(w / 2 + 60, 300.0), h / 2 + 120);
    }
    case TKind::Gauge:
    case TKind::DualGauge:
        return around(s.width() * 0.6, s.height() * 0.6, s.width() * 0.6, s.height() * 0.6);
    case TKind::FireHandle:
        return around(340, 160, 340, 230);
    case TKind::Placard:
        return around(s.width() / 2 + 20, s.height() / 2 + 20, s.width() / 2 + 20, s.height() / 2 + 20);
    case TKind::Heading: {
        const double px = c.value > 0 ? c.value : 40;
        return around(s.width() / 2 + 20, px, s.width() / 2 + 20, px);
    }
    // The text width is not measured here, so a fixed 3000 either side stands in for it. The
    // height follows the line count, with an empty list counted as one line: two lines at 30 px
    // reach 2 * 30 * 1.3 / 2 + 30 = 69 above and below pos.
    case TKind::Text: {
        const double px = c.value > 0 ? c.value : 30;
        const double h = std::max<qsizetype>(1, c.legends.size()) * px * 1.3 / 2 + px;
        return around(3000, h, 3000, h);
    }
    case TKind::Line: {
        QRectF r;
        // Each point becomes a 1 by 1 rectangle because QRectF::united ignores a null rectangle,
        // so a point of zero size would be lost.
        for (const QPointF &pt : c.points)
            r = r.united(QRectF(pt, QSizeF(1, 1)));
        // The margin is the full line width plus 10, which leaves room for the half width on
        // either side and for corners; a width of 10 gives 20.
        const double w = (c.value > 0 ? c.value : 10) + 10;
        return r.adjusted(-w, -w, w, w);
    }
    // Covers the badge around pos and the far end of the leader, since the two can fall in
    // different bands.
    case TKind::Callout: {
        QRectF r(o - QPointF(60, 60), QSizeF(120, 120));
        for (const QPointF &pt : c.points)
            r = r.united(QRectF(pt - QPointF(20, 20), QSizeF(40, 40)));
        return r;
    }
    // Kinds without their own case get their body size plus a wide margin of 300 on each side. A
    // new kind lands here too, and needs its own case if it paints further out.
    default:
        return around(s.width() / 2 + 300, s.height() / 2 + 300, s.width() / 2 + 300, s.height() / 2 + 300);
    }
}

TPosterPainter::TPosterPainter(TPosterScene poster)
    : m_poster(std::move(poster))
{
}

void TPosterPainter::paint(QPainter &p, const QRectF &region) const
{
    paintBackground(p, region);
    for (const TPanel &panel : m_poster.panels) {
        // The plate's shadow falls outside the panel rectangle and controls may overhang it, so
        // testing the rectangle alone would drop those parts from a neighbouring band. Control
        // extents are moved into poster pixels before they are joined.
        QRectF reach = panel.rect.adjusted(-80, -80, 80, 80);
        for (const TControl &c : panel.controls)
            reach = reach.united(controlExtent(c).translated(panel.rect.topLeft()));
        if (reach.intersects(region))
            paintPanel(p, panel, region);
    }
    const double w = m_poster.size.width();
    // On a 12000 wide poster the strip runs from 120 to 11880. The legend then takes 150 to 4400,
    // the title block 8150 to 11850, and the notes get what is left between the gaps, 4450 to
    // 8100. A much narrower poster would leave the notes no width.
    const QRectF furniture(kInner, kFurnitureTop, w - 2 * kInner, kFurnitureBottom - kFurnitureTop);
    if (furniture.adjusted(0, -40, 0, 40).intersects(region)) {
        const double gap = 50;
        const double legendW = 4250;
        const double titleW = 3700;
        const QRectF legend(furniture.left() + 30, furniture.top(), legendW, furniture.height());
        const QRectF title(furniture.right() - 30 - titleW, furniture.top(), titleW, furniture.height());
        const QRectF notes(legend.right() + gap, furniture.top(), title.left() - gap - legend.right() - gap,
                           furniture.height());
        paintLegend(p, legend);
        paintNotes(p, notes);
        paintTitleBlock(p, title);
    }
}

// Divides the band by the scale to get back to poster pixels: at scale 0.5 a band at y 1000 and
// 200 high asks for y 2000 and 400 high. The scale must not be zero. It stays on the painter
// afterwards, so a second call on the same painter would multiply it unless the caller saves and
// restores.
void TPosterPainter::paintScaled(QPainter &p, const QRect &band, double scale) const
{
    p.scale(scale, scale);
    paint(p, QRectF(band.x() / scale, band.y() / scale, band.width() / scale, band.height() / scale));
}

void TPosterPainter::paintBackground(QPainter &p, const QRectF &region) const
{
    const double w = m_poster.size.width();
    const double h = m_poster.size.height();
    // The gradient spans the whole poster height, not the region, so that the colours of
    // neighbouring bands meet without a step.
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0x20, 0x25, 0x2b));
    bg.setColorAt(1, QColor(0x14, 0x17, 0x1b));
    p.fillRect(region, bg);

    // Faint layout grid, like the squared paper the panels were drawn up on.
    p.setPen(QPen(QColor(255, 255, 255, 9), 2));
    for (double x = kInner + 250; x < w - kInner; x += 250)
        p.drawLine(QPointF(x, std::max(kInner, region.top())), QPointF(x, std::min(h - kInner, region.bottom())));
    // The slack of 2 keeps a line whose 2 px stroke straddles the region's edge.
    for (double y = kInner + 250; y < h - kInner; y += 250)
        if (y >= region.top() - 2 && y <= region.bottom() + 2)
            p.drawLine(QPointF(kInner, y), QPointF(w - kInner, y));

    // Drawing frame with zone references along the edges.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 6));
    p.drawRect(QRectF(kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder));
    p.setPen(QPen(kInk, 3));
    p.drawRect(QRectF(kInner, kInner, w - 2 * kInner, h - 2 * kInner));
    const QFont zf = labelFont(30);
    const int cols = 12;
    const int rows = 8;
    // Runs one past the last zone so that the closing tick is drawn, while numbers go only in the
    // gaps between ticks. On a 12000 by 8000 poster a zone is 980 wide and 970 high, numbered 1 to
    // 12 across and lettered A to H down.
    for (int i = 0; i <= cols; ++i) {
        const double x = kInner + (w - 2 * kInner) * i / cols;
        p.setPen(QPen(kInk, 3));
        p.drawLine(QPointF(x, kBorder), QPointF(x, kInner));
        p.drawLine(QPointF(x, h - kInner), QPointF(x, h - kBorder));
        if (i < cols) {
            const double cx = x + (w - 2 * kInner) / cols / 2;
            Kit::text(p, QPointF(cx, (kBorder + kInner) / 2), QString::number(i + 1), zf, kInk);
            Kit::text(p, QPointF(cx, h - (kBorder + kInner) / 2), QString::number(i + 1), zf, kInk);
        }
    }
    for (int i = 0; i <= rows; ++i) {
        const double y = kInner + (h - 2 * kInner) * i / rows;
        p.setPen(QPen(kInk, 3));
        p.drawLine(QPointF(kBorder, y), QPointF(kInner, y));
        p.drawLine(QPointF(w - kInner, y), QPointF(w - kBorder, y));
        if (i < rows) {
            const double cy = y + (h - 2 * kInner) / rows / 2;
            const QString letter(QChar('A' + i));
            Kit::text(p, QPointF((kBorder + kInner) / 2, cy), letter, zf, kInk);
            Kit::text(p, QPointF(w - (kBorder + kInner) / 2, cy), letter, zf, kInk);
        }
    }
}

void TPosterPainter::paintPanel(QPainter &p, const TPanel &panel, const QRectF &region) const
{
    const QRectF r = panel.rect;
    if (panel.plate) {
        QPainterPath body;
        body.addRoundedRect(r, 22, 22);
        shadow(p, body, QPointF(16, 22), 120);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, panel.dark ? QColor(0x3b, 0x40, 0x46) : kPaintTop);
        g.setColorAt(1, panel.dark ? QColor(0x2c, 0x30, 0x35) : kPaintBottom);
        p.setBrush(g);
        p.setPen(QPen(kPaintEdge, 6));
        p.drawPath(body);
        // Light catches the upper and left edges of the plate.
        p.setPen(QPen(QColor(255, 255, 255, 46), 4));
        p.drawLine(r.topLeft() + QPointF(24, 6), r.topRight() + QPointF(-24, 6));
        p.drawLine(r.topLeft() + QPointF(6, 24), r.bottomLeft() + QPointF(6, -24));
        // Fasteners at the corners and along long edges.
        const double inset = 46;
        // The seed comes from the panel's position and counts up screw by screw, so a given screw
        // gets the same seed in every band and its two halves match across a band edge. Skipping
        // screws outside the region would have to keep the count going.
        int seed = int(r.x() + r.y());
        auto edge = [&](QPointF a, QPointF b) {
            const double len = QLineF(a, b).length();
            // n counts the gaps, not the screws, and is at least 1 so that both ends get one. A
            // run of 9000 gives n = 2, hence three screws 4500 apart; below 8000 there are just
            // the two ends.
            const int n = std::max(1, int(len / 4000));
            for (int i = 0; i <= n; ++i)
                screw(p, a + (b - a) * (double(i) / n), 20, seed++);
        };
        const QPointF tl = r.topLeft() + QPointF(inset, inset);
        const QPointF tr = r.topRight() + QPointF(-inset, inset);
        const QPointF bl = r.bottomLeft() + QPointF(inset, -inset);
        const QPointF br = r.bottomRight() + QPointF(-inset, -inset);
        edge(tl, tr);
        edge(bl, br);
        if (r.height() > 3400) {
            edge(tl, bl);
            edge(tr, br);
        }
    }
    if (!panel.title.isEmpty()) {
        const QFont f = labelFont(panel.plate ? 74 : 90);
        const QPointF at(r.center().x(), r.top() + (panel.plate ? 92 : 0));
        const double tw = QFontMetricsF(f).horizontalAdvance(panel.title);
        Kit::text(p, at, panel.title, f, kEngrave);
        if (panel.plate) {
            p.setPen(QPen(kEngrave, 7, Qt::SolidLine, Qt::FlatCap));
            const double l = r.left() + 110;
            const double rr = r.right() - 110;
            // Rules are drawn only if more than 40 px of rule fits beside the title; as the title
            // is centred, testing the left side is enough. On a panel 2000 wide, an 800 wide title
            // leaves a rule from 110 to 560, but a 1700 wide one leaves none.
            if (at.x() - tw / 2 - 40 > l + 40) {
                p.drawLine(QPointF(l, at.y()), QPointF(at.x() - tw / 2 - 40, at.y()));
                p.drawLine(QPointF(at.x() + tw / 2 + 40, at.y()), QPointF(rr, at.y()));
                p.drawLine(QPointF(l, at.y()), QPointF(l, at.y() + 40));
                p.drawLine(QPointF(rr, at.y()), QPointF(rr, at.y() + 40));
            }
        }
    }
    if (!panel.note.isEmpty())
        Kit::text(p, QPointF(r.left() + 100, r.bottom() - 34), panel.note, proseFont(22), kEngraveDim,
                  Qt::AlignLeft | Qt::AlignBottom);

    p.save();
    p.translate(r.topLeft());
    // Brings the region into panel coordinates to match the control extents. For a panel at y 500
    // and a region starting at 2000, local starts at 1500 - 60 = 1440.
    const QRectF local = region.translated(-r.topLeft()).adjusted(-kCullSlack, -kCullSlack, kCullSlack, kCullSlack);
    // List order is painting order, so a control added later covers earlier ones where they
    // overlap.
    for (const TControl &c : panel.controls)
        if (controlExtent(c).intersects(local))
            Draw::control(p, c);
    p.restore();
}

namespace {

// Draws the frame shared by the three boxes of the strip. The caption bar takes the top 76 px,
// which callers must keep clear; an empty caption leaves the bar out, as the title block needs.
void furnitureBox(QPainter &p, const QRectF &box, const QString &caption)
{
    p.setPen(QPen(kInk, 4));
    p.setBrush(QColor(0x1a, 0x1e, 0x22));
    p.drawRect(box);
    if (!caption.isEmpty()) {
        const QRectF head(box.left(), box.top(), box.width(), 76);
        p.setBrush(QColor(0x2c, 0x32, 0x38));
        p.drawRect(head);
        Kit::text(p, QPointF(box.left() + 36, head.center().y()), caption, labelFont(46), kEngrave,
                  Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace

void TPosterPainter::paintLegend(QPainter &p, const QRectF &box) const
{
    using namespace Build;
    furnitureBox(p, box, QStringLiteral("LEGEND"));
    struct TSample
    {
        TControl control;
        QString name;
        QString hint;
    };
    // The samples come from the same makers and go through the same Draw::control as the real
    // controls, so the legend follows a change in their look. The button's state 2 has bit 1 set,
    // which lights the lower legend, ON.
    const QList<TSample> samples = {
        {toggle({}, {"ON", "OFF"}, 0), "TOGGLE SWITCH", "Lever points to the\nselected position"},
        {guarded({}, {"ON", "OFF"}, 1), "GUARDED SWITCH",
         "Lift the guard to\noperate; guard closed\n= normal position"},
        {rotary({}, {"OFF", "AUTO", "ON"}, 1), "ROTARY SELECTOR", "Bar knob points to\nthe selected position"},
        {button({"FAULT", "ON"}, 2, TTone::Amber, TTone::Green), "PUSH-BUTTON",
         "Push on / push off;\nlegend lights show\nstate and faults"},
        {light({"LOW", "PRESSURE"}, true, TTone::Amber), "ANNUNCIATOR",
         "Amber = caution\nRed = warning\nBlue/green = status"},
        {digits({}, "28.5", TTone::Amber), "READOUT", "Seven-segment\ndisplay of a value"},
    };
    const double cell = box.width() / samples.size();
    for (int i = 0; i < samples.size(); ++i) {
        const double cx = box.left() + cell * (i + 0.5);
        TControl c = samples[i].control;
        c.pos = QPointF(0, 0);
        p.save();
        // Translate must come before scale, or the offset would shrink as well. At 0.8 the
        // rotary's reach of 420 becomes 336, which fits the half cell of about 354 in a 4250 wide
        // legend.
        p.translate(cx, box.top() + 390);
        p.scale(0.8, 0.8);
        Draw::control(p, c);
        p.restore();
        Kit::text(p, QPointF(cx, box.top() + 640), samples[i].name, labelFont(32), kEngrave);
        Kit::text(p, QPointF(cx, box.top() + 680), samples[i].hint, proseFont(23), kEngraveDim,
                  Qt::AlignHCenter | Qt::AlignTop);
        if (i > 0) {
            p.setPen(QPen(QColor(0x3a, 0x41, 0x48), 2));
            p.drawLine(QPointF(box.left() + cell * i, box.top() + 110),
                       QPointF(box.left() + cell * i, box.bottom() - 30));
        }
    }
}

void TPosterPainter::paintNotes(QPainter &p, const QRectF &box) const
{
    furnitureBox(p, box, QStringLiteral("STUDY NOTES"));
    const QFont f = proseFont(27);
    const QFontMetricsF fm(f);
    const int n = int(m_poster.notes.size());
    // Rounds up so that an odd note goes to the left column, which is filled first: seven notes
    // give four on the left and three on the right.
    const int perColumn = (n + 1) / 2;
    const double colW = (box.width() - 90) / 2;
    for (int i = 0; i < n; ++i) {
        const int col = i / std::max(1, perColumn);
        const int row = i % std::max(1, perColumn);
        const double x = box.left() + 40 + col * (colW + 20);
        // The rows share the height below the caption evenly, so more notes mean less room for
        // each. Four rows in a box 960 high are 820 / 4 = 205 apart.
        const double y = box.top() + 110 + row * (box.height() - 140) / std::max(1, perColumn);
        const QRectF badge(x, y, 54, 54);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xd4, 0x3a));
        p.drawEllipse(badge);
        textIn(p, badge, Qt::AlignCenter, QString::number(i + 1), labelFont(32), QColor(0x14, 0x14, 0x14));
        const QRectF body(x + 74, y - 4, colW - 90, (box.height() - 140) / std::max(1, perColumn));
        textIn(p, body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_poster.notes.at(i), f, kEngraveDim);
    }
}

void TPosterPainter::paintTitleBlock(QPainter &p, const QRectF &box) const
{
    furnitureBox(p, box, {});
    const QColor ink = kEngrave;
    p.setPen(QPen(kInk, 4));
    // Three rules split the block into title, subtitle, field cells and warning line. The upper
    // two are measured from the top and the last from the bottom, so a change in box height goes
    // to the field cells.
    const double y1 = box.top() + 330;
    const double y2 = box.top() + 470;
    const double y3 = box.bottom() - 110;
    p.drawLine(QPointF(box.left(), y1), QPointF(box.right(), y1));
    p.drawLine(QPointF(box.left(), y2), QPointF(box.right(), y2));
    p.drawLine(QPointF(box.left(), y3), QPointF(box.right(), y3));
    // Title.
    QFont tf = labelFont(150);
    // The size is cut to a whole number because setPixelSize takes an int; cutting rounds down, so
    // it cannot make the title wider.
    tf.setPixelSize(int(fitSize(m_poster.title, tf, 150, box.width() - 120)));
    Kit::text(p, QPointF(box.center().x(), box.top() + 180), m_poster.title, tf, ink);
    Kit::text(p, QPointF(box.center().x(), (y1 + y2) / 2), m_poster.subtitle, labelFont(46, false), kEngraveDim);
    // Field cells.
    struct TField
    {
        QString caption;
        QString value;
    };
    const QList<TField> fields = {
        {"SHEET", m_poster.sheet},
        {"VIEW", m_poster.view},
        {"SCALE", "NOT TO SCALE"},
        {"REVISION", "A — FIRST ISSUE"},
    };
    const double fw = box.width() / fields.size();
    for (int i = 0; i < fields.size(); ++i) {
        const double x = box.left() + fw * i;
        if (i > 0) {
            p.setPen(QPen(kInk, 4));
            p.drawLine(QPointF(x, y2), QPointF(x, y3));
        }
        Kit::text(p, QPointF(x + 30, y2 + 50), fields[i].caption, labelFont(26), kInk,
                  Qt::AlignLeft | Qt::AlignVCenter);
        QFont vf = labelFont(40);
        // Fitted to the same fw - 50 as the rectangle below, which leaves 25 px on either side of
        // the value. With four fields in a 3700 wide block, fw is 925 and the value gets 875.
        vf.setPixelSize(int(fitSize(fields[i].value, vf, 40, fw - 50)));
        textIn(p, QRectF(x + 25, y2 + 80, fw - 50, y3 - y2 - 90), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               fields[i].value, vf, ink);
    }
    Kit::text(p, QPointF(box.center().x(), (y3 + box.bottom()) / 2),
              QStringLiteral("FOR GROUND STUDY ONLY — NOT FOR OPERATIONAL USE — NOT TO BE USED FOR FLIGHT"),
              labelFont(34), QColor(0xff, 0xb3, 0x1f));
}
