/*
 * Paints the poster's switches, knobs, lights, gauges and lettering with QPainter. A caller hands
 * a control to control(), which applies its scale and passes it to the drawing function for its
 * kind. Those functions work from the control's position and paint back to front, so shadows and
 * housings come before moving parts, and text or gloss comes late. Angles count clockwise from
 * straight up, and y grows downward. The painter is shared and its pen and brush are not generally
 * put back, so a new step must set both before it draws.
 */
#include "tools/postergen/drawcontrols.h"
#include "tools/postergen/paintkit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Kit;

namespace Draw {

// Gives the size the drawing functions fall back on when a control brings none of its own. Digits,
// brightness knobs and headings read the control's size directly instead.
QSizeF bodySize(const TControl &c)
{
    // A size counts as empty when either side is zero or less, so a button given {300, 0} gets the
    // full 200 x 150 default and loses its 300.
    if (!c.size.isEmpty())
        return c.size;
    switch (c.kind) {
    case TKind::Button:
        return {200, 150};
    case TKind::Light:
        return {250, 104};
    case TKind::Gauge:
    case TKind::DualGauge:
        return {440, 440};
    case TKind::Placard:
        return {600, 200};
    case TKind::Pfd:
    case TKind::Nd:
    case TKind::EngineDisplay:
    case TKind::SystemDisplay:
        return {1600, 1600};
    case TKind::StbyAttitude:
    case TKind::StbyAirspeed:
    case TKind::StbyAltimeter:
    case TKind::Clock:
    case TKind::Compass:
        return {560, 560};
    case TKind::Cdu:
        return {2100, 2900};
    case TKind::GearLever:
        return {700, 1300};
    case TKind::ThrustLever:
        return {420, 2600};
    case TKind::SpeedBrake:
        return {500, 2600};
    case TKind::FlapLever:
        return {600, 2600};
    case TKind::TrimWheel:
        return {260, 1500};
    case TKind::ParkBrake:
        return {620, 420};
    case TKind::FuelLever:
        return {220, 520};
    // Kinds without a case of their own, such as toggles and rotaries, end here. So does a newly
    // added kind until it gets one.
    default:
        return {200, 200};
    }
}

namespace {

// Legend positions for a two- or three-position toggle: 0 up, 1 centre, 2 down.
int leverDirection(const TControl &c)
{
    // The result is the sign of the lever's y offset: -1 is up because y grows downward. With two
    // legends state 1 means down, so {"OVERRIDE", "NORMAL"} with state 1 gives 1 and points at
    // NORMAL. A count other than three follows the two-position rule.
    const int n = int(c.legends.size());
    if (n == 3)
        return c.state == 0 ? -1 : (c.state == 1 ? 0 : 1);
    return c.state == 0 ? -1 : 1;
}

// Takes a bare centre and direction rather than a control, so toggle() and guarded() draw the same
// switch and add their own lettering and cover around it.
void toggleBody(QPainter &p, QPointF o, int direction)
{
    // Hex nut and collar.
    QPolygonF hex;
    // Starting at 30 degrees puts corners at the far left and right and leaves flat edges at top
    // and bottom.
    for (int i = 0; i < 6; ++i)
        hex << polar(o, 50, 30 + i * 60);
    QPainterPath hexPath;
    hexPath.addPolygon(hex);
    // addPolygon() leaves the outline open; without closing it the pen would skip the sixth edge
    // of the nut.
    hexPath.closeSubpath();
    shadow(p, hexPath, QPointF(8, 11), 80);
    QLinearGradient nut(o + QPointF(-50, -50), o + QPointF(50, 50));
    nut.setColorAt(0, QColor(0xe6, 0xe9, 0xeb));
    nut.setColorAt(0.5, QColor(0xa2, 0xa9, 0xaf));
    nut.setColorAt(1, QColor(0x5a, 0x61, 0x67));
    p.setBrush(nut);
    p.setPen(QPen(QColor(0x30, 0x35, 0x3a), 3));
    p.drawPath(hexPath);
    QRadialGradient collar(o, 32);
    collar.setColorAt(0, QColor(0x14, 0x16, 0x18));
    collar.setColorAt(0.8, QColor(0x2c, 0x30, 0x34));
    collar.setColorAt(1, QColor(0x70, 0x77, 0x7d));
    p.setBrush(collar);
    p.setPen(Qt::NoPen);
    p.drawEllipse(o, 32, 32);

    // In the centre position the handle points at the viewer, so only its round end shows. The
    // shaft below would have no length here, hence the early return.
    if (direction == 0) {
        QRadialGradient end(o + QPointF(-8, -8), 30);
        end.setColorAt(0, QColor(0xff, 0xff, 0xff));
        end.setColorAt(0.5, QColor(0xb5, 0xbc, 0xc2));
        end.setColorAt(1, QColor(0x60, 0x67, 0x6d));
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawEllipse(o + QPointF(8, 10), 25, 25);
        p.setBrush(end);
        p.setPen(QPen(QColor(0x40, 0x45, 0x4a), 2));
        p.drawEllipse(o, 24, 24);
        return;
    }
    // The bat handle, foreshortened toward the viewer.
    const double len = 108;
    // The handle runs 108 up or down, and its shaft widens from 22 at the collar to 34 at the tip,
    // which makes the tip seem nearer.
    const QPointF tip = o + QPointF(0, direction * len);
    QPainterPath shaft;
    shaft.moveTo(o + QPointF(-11, 0));
    shaft.lineTo(tip + QPointF(-17, 0));
    shaft.lineTo(tip + QPointF(17, 0));
    shaft.lineTo(o + QPointF(11, 0));
    shaft.closeSubpath();
    QPainterPath ball;
    ball.addEllipse(tip, 22, 19);
    // Shaft and ball are joined first so that they cast one shadow; two translucent ones would
    // darken where they overlap.
    shadow(p, shaft.united(ball), QPointF(14, 18), 85);
    QLinearGradient chrome(o + QPointF(-18, 0), o + QPointF(18, 0));
    chrome.setColorAt(0, QColor(0x6c, 0x73, 0x79));
    chrome.setColorAt(0.35, QColor(0xf6, 0xf8, 0xf9));
    chrome.setColorAt(0.6, QColor(0xb8, 0xbe, 0xc3));
    chrome.setColorAt(1, QColor(0x55, 0x5b, 0x61));
    p.setBrush(chrome);
    p.setPen(QPen(QColor(0x3a, 0x3f, 0x44), 2));
    p.drawPath(shaft);
    QRadialGradient end(tip + QPointF(-7, -6), 26);
    end.setColorAt(0, QColor(0xff, 0xff, 0xff));
    end.setColorAt(0.45, QColor(0xc4, 0xca, 0xcf));
    end.setColorAt(1, QColor(0x5f, 0x66, 0x6c));
    p.setBrush(end);
    p.drawPath(ball);
}

// The first legend goes above, the last below and the middle one to the right. The caller sets the
// distances, since a guard needs more room than a bare toggle. A lone legend is drawn above, and
// entries past the third are not drawn.
void toggleLegends(QPainter &p, const TControl &c, double above, double below, double side)
{
    const QFont f = labelFont(31);
    const QPointF o = c.pos;
    const int n = int(c.legends.size());
    // The Kit:: prefix is required: inside this namespace a plain text() finds the function that
    // draws a text control.
    if (n >= 1)
        Kit::text(p, o + QPointF(0, -above), c.legends.at(0), f, kEngrave);
    if (n == 2)
        Kit::text(p, o + QPointF(0, below), c.legends.at(1), f, kEngrave);
    if (n >= 3) {
        Kit::text(p, o + QPointF(side, 0), c.legends.at(1), f, kEngrave, Qt::AlignLeft | Qt::AlignVCenter);
        Kit::text(p, o + QPointF(0, below), c.legends.at(2), f, kEngrave);
    }
}

QColor guardColour(TTone tone)
{
    switch (tone) {
    case TTone::Red:
        return {0xc4, 0x22, 0x22};
    case TTone::Amber:
        return {0xe0, 0xb0, 0x10};
    case TTone::Dark:
        return {0x26, 0x29, 0x2c};
    default:
        return {0xd8, 0xdc, 0xde};
    }
}

} // namespace

void toggle(QPainter &p, const TControl &c)
{
    // The ball's far edge lies 108 + 19 = 127 from the centre, so legends at 166 clear it either
    // way. The label at 238 sits above the upper legend.
    toggleLegends(p, c, 166, 166, 72);
    if (!c.label.isEmpty())
        Kit::text(p, c.pos + QPointF(0, -238), c.label, labelFont(36), kEngrave);
    toggleBody(p, c.pos, leverDirection(c));
}

// A set flag means the cover is lifted. Legends stand further out than on a bare toggle because
// the hinge reaches 176 above the centre and the closed cover 130 below it. The label moves from
// 262 to 300 when open, since the lid then takes up 178 to 262.
void guarded(QPainter &p, const TControl &c)
{
    const QPointF o = c.pos;
    toggleLegends(p, c, 208, 172, 118);
    if (!c.label.isEmpty())
        Kit::text(p, o + QPointF(0, c.flag ? -300 : -262), c.label, labelFont(36), kEngrave);
    const QColor base = guardColour(c.tone);
    const bool clear = c.tone == TTone::White;
    // Hinge block across the top.
    const QRectF hinge(o.x() - 112, o.y() - 176, 224, 40);
    p.setPen(QPen(QColor(0x1d, 0x20, 0x23), 3));
    QLinearGradient hg(hinge.topLeft(), hinge.bottomLeft());
    hg.setColorAt(0, QColor(0x5c, 0x62, 0x68));
    hg.setColorAt(1, QColor(0x25, 0x29, 0x2d));
    p.setBrush(hg);
    p.drawRoundedRect(hinge, 8, 8);
    if (c.flag) {
        toggleBody(p, o, leverDirection(c));
        // Lifted cover, seen edge-on above the hinge.
        const QRectF lid(o.x() - 100, o.y() - 262, 200, 84);
        QPainterPath lidPath;
        lidPath.addRoundedRect(lid, 14, 14);
        shadow(p, lidPath, QPointF(10, 12), 70);
        QLinearGradient g(lid.topLeft(), lid.bottomLeft());
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(1, base.darker(150));
        p.setBrush(g);
        p.setPen(QPen(base.darker(220), 3));
        p.drawPath(lidPath);
        return;
    }
    // Closed cover: walls and a top face over the switch.
    toggleBody(p, o, leverDirection(c));
    const QRectF cover(o.x() - 96, o.y() - 140, 192, 270);
    QPainterPath coverPath;
    coverPath.addRoundedRect(cover, 26, 26);
    shadow(p, coverPath, QPointF(14, 18), 90);
    QColor face = base;
    // A white guard stands for clear plastic and gets a low alpha, while the others are nearly
    // solid. The lighter and darker shades come from an opaque colour, so they must copy this
    // alpha or the cover would have solid stripes.
    face.setAlpha(clear ? 110 : 238);
    QLinearGradient g(cover.topLeft(), cover.topRight());
    QColor hi = base.lighter(150);
    hi.setAlpha(face.alpha());
    QColor lo = base.darker(160);
    lo.setAlpha(face.alpha());
    g.setColorAt(0, lo);
    g.setColorAt(0.3, hi);
    g.setColorAt(0.7, face);
    g.setColorAt(1, lo);
    p.setBrush(g);
    p.setPen(QPen(base.darker(240), 4));
    p.drawPath(coverPath);
    QColor rib = base.darker(130);
    rib.setAlpha(clear ? 120 : 255);
    p.setPen(QPen(rib, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(o.x() - 62, o.y() + 90), QPointF(o.x() + 62, o.y() + 90));
    QColor shine(255, 255, 255, 70);
    p.setPen(QPen(shine, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(o.x() - 58, o.y() - 110), QPointF(o.x() - 58, o.y() + 60));
}

// Spreads the positions evenly about the top and points the knob at the current one. Up to three
// positions lie 60 degrees apart; more are 45 apart or closer, so that the whole fan stays within
// 260 degrees. Five give -90 to 90; seven give steps of 43.3 from -130 to 130.
void rotary(QPainter &p, const TControl &c)
{
    const QPointF o = c.pos;
    // Counting at least one position leaves a knob without legends with a single tick at the top,
    // and keeps the upper bound for the state below from going negative.
    const int n = std::max(1, int(c.legends.size()));
    const double step = n <= 3 ? 60 : std::min(45.0, 260.0 / (n - 1));
    const double start = -step * (n - 1) / 2;
    const QFont f = labelFont(n > 6 ? 26 : 30);
    p.setPen(QPen(kEngrave, 6, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < n; ++i) {
        const double a = start + step * i;
        p.drawLine(polar(o, 98, a), polar(o, 118, a));
    }
    for (int i = 0; i < int(c.legends.size()); ++i) {
        const double a = start + step * i;
        const QPointF at = polar(o, 160, a);
        Qt::Alignment al = Qt::AlignCenter;
        // Captions at the sides are anchored at the edge facing the knob, so long words grow
        // outward instead of across the ticks. Near the top and bottom they stay centred.
        if (a < -30 && a > -150)
            al = Qt::AlignRight | Qt::AlignVCenter;
        else if (a > 30 && a < 150)
            al = Qt::AlignLeft | Qt::AlignVCenter;
        // An edge-anchored caption starts at its point instead of straddling it, so it is pulled
        // 26 back toward the knob.
        QPointF shift = (al & Qt::AlignRight) ? QPointF(26, 0) : (al & Qt::AlignLeft) ? QPointF(-26, 0) : QPointF();
        Kit::text(p, at + shift, c.legends.at(i), f, kEngrave, al);
    }
    if (!c.label.isEmpty())
        Kit::text(p, o + QPointF(0, c.flag ? -262 : 212), c.label, labelFont(36), kEngrave);
    // A state outside the legends is held to the first or last position: 9 on a four-way knob
    // points at the fourth.
    pointerKnob(p, o, 66, start + step * qBound(0, c.state, n - 1));
}

// Here the value is a fraction from 0 to 1, turned into -140 to 140 degrees, so 0.5 points
// straight up and 0.75 at 70. Values outside the range stop at the ends.
void dimmer(QPainter &p, const TControl &c)
{
    const QPointF o = c.pos;
    // A widening wedge from the low end to the high end.
    QPainterPath wedge;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const double a = -140 + 280.0 * i / steps;
        const QPointF pt = polar(o, 86, a);
        i == 0 ? wedge.moveTo(pt) : wedge.lineTo(pt);
    }
    // The outer edge runs back from the high end to the low end, so the outline closes without
    // crossing itself. The band is 2 wide at the low end and 24 at the high end.
    for (int i = steps; i >= 0; --i) {
        const double a = -140 + 280.0 * i / steps;
        wedge.lineTo(polar(o, 88 + 22.0 * i / steps, a));
    }
    wedge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kEngrave);
    p.drawPath(wedge);
    const QFont f = labelFont(28);
    // The captions sit at 150 degrees either side, just past the ends of the scale, in the gap at
    // the bottom. One legend alone labels the low end.
    if (c.legends.size() >= 1)
        Kit::text(p, polar(o, 138, -150), c.legends.at(0), f, kEngrave);
    if (c.legends.size() >= 2)
        Kit::text(p, polar(o, 138, 150), c.legends.at(1), f, kEngrave);
    if (!c.label.isEmpty())
        Kit::text(p, o + QPointF(0, c.flag ? -170 : 178), c.label, labelFont(34), kEngrave);
    roundKnob(p, o, 64, -140 + 280 * qBound(0.0, c.value, 1.0));
}

// Unlike in dimmer(), the value goes to the knob directly as an angle and is not limited. The
// size's width is the knob's diameter, so 56 gives a radius of 28; without a size the radius is
// 44.
void brightness(QPainter &p, const TControl &c)
{
    const double r = c.size.isEmpty() ? 44 : c.size.width() / 2;
    if (!c.label.isEmpty())
        Kit::text(p, c.pos + QPointF(0, r + 40), c.label, labelFont(28), kEngrave);
    roundKnob(p, c.pos, r, c.value);
}

namespace {

// One lens half: lit legends glow, unlit legends read as dark engraving on smoked glass.
void lensHalf(QPainter &p, const QRectF &r, const QString &legend, bool on, TTone tone, double px)
{
    const QColor colour = lit(tone);
    // An unlit lens paints no background, so the face the caller has drawn shows through. The glow
    // is much darker than the legend so that the lettering stands out.
    if (on) {
        QRadialGradient glow(r.center(), std::max(r.width(), r.height()) * 0.7);
        QColor inner = colour.darker(260);
        QColor outer = colour.darker(520);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRect(r);
    }
    if (legend.isEmpty())
        return;
    QFont f = labelFont(px);
    f.setPixelSize(int(fitSize(legend, f, px, r.width() - 18)));
    if (on) {
        QColor halo = colour;
        halo.setAlpha(70);
        // Four faint copies shifted by 3 form a halo. They must come before the sharp legend, or
        // they would blur it.
        for (const QPointF d : {QPointF(-3, 0), QPointF(3, 0), QPointF(0, -3), QPointF(0, 3)})
            textIn(p, r.translated(d), Qt::AlignCenter, legend, f, halo);
        textIn(p, r, Qt::AlignCenter, legend, f, colour.lighter(115));
    } else {
        textIn(p, r, Qt::AlignCenter, legend, f, unlit(tone));
    }
}

} // namespace

// The state is a pair of bits: 1 lights the upper legend, 2 the lower one, and 3 both. A button
// with fewer than two legends uses its whole face for the first and looks at bit 1 alone, so the
// second tone has no effect.
void button(QPainter &p, const TControl &c)
{
    const QSizeF s = bodySize(c);
    const QRectF face(c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height());
    if (!c.label.isEmpty())
        Kit::text(p, QPointF(c.pos.x(), face.top() - 58), c.label, labelFont(32), kEngrave);
    // Raised cap in a square bezel.
    bezel(p, face, 16, 6);
    // The clip keeps glow and halo off the bezel. The restore at the end lifts it, and without
    // that later controls would be cut to this face.
    p.save();
    p.setClipRect(face);
    const QString upper = c.legends.value(0);
    const QString lower = c.legends.value(1);
    // Lettering is capped at 40 and shrinks on low buttons: a face 110 high gives 33, then 33 *
    // 1.15, about 38, when a single legend has it to itself.
    const double px = std::min(40.0, s.height() * 0.3);
    if (c.legends.size() >= 2) {
        const QRectF top(face.left(), face.top(), face.width(), face.height() / 2);
        const QRectF bottom(face.left(), face.center().y(), face.width(), face.height() / 2);
        lensHalf(p, top, upper, c.state & 1, c.tone, px);
        lensHalf(p, bottom, lower, c.state & 2, c.tone2, px);
        p.setPen(QPen(QColor(0x2e, 0x32, 0x36), 3));
        p.drawLine(QPointF(face.left() + 12, face.center().y()), QPointF(face.right() - 12, face.center().y()));
    } else {
        lensHalf(p, face, upper, c.state & 1, c.tone, px * 1.15);
    }
    // Glass highlight.
    QLinearGradient gloss(face.topLeft(), face.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 38));
    // The two stops almost on top of each other make a sharp edge just above the middle, like a
    // reflection on glass.
    gloss.setColorAt(0.45, QColor(255, 255, 255, 6));
    gloss.setColorAt(0.46, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRect(face);
    p.restore();
}

// The whole lens is one lamp: a state other than zero lights the complete legend, whose lines are
// joined into one text.
void light(QPainter &p, const TControl &c)
{
    const QSizeF s = bodySize(c);
    const QRectF face(c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c, 0x1f, 0x22));
    p.drawRoundedRect(face.adjusted(-8, -8, 8, 8), 8, 8);
    p.setBrush(QColor(0x0e, 0x10, 0x12));
    p.drawRect(face);
    p.save();
    p.setClipRect(face);
    // The letter size follows the height left per line: two lines on a lens 96 high give 48 *
    // 0.62, about 30, while one line would give 59.5 and is capped at 34. Counting at least one
    // line avoids dividing by zero. The explicit template type is needed because the literal is an
    // int and size() is not.
    const double px = std::min(34.0, s.height() / std::max<qsizetype>(1, c.legends.size()) * 0.62);
    lensHalf(p, face, c.legends.join('\n'), c.state, c.tone, px);
    QLinearGradient gloss(face.topLeft(), face.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 30));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRect(face);
    p.restore();
    if (!c.label.isEmpty())
        Kit::text(p, QPointF(c.pos.x(), face.top() - 46), c.label, labelFont(30), kEngrave);
}

// Width and height fall back separately, so a control may fix the digit height alone and let the
// text set the width. At the default height of 96 a cell is 96 * 0.64 = 61.44 wide, so five cells
// take 307.2. The glass adds a margin of 26 at the sides and 22 above and below.
void digits(QPainter &p, const TControl &c)
{
    const double h = c.size.height() > 0 ? c.size.height() : 96;
    const int cells = std::max(1, segmentCells(c.text));
    const double pitch = h * 0.64;
    const double w = c.size.width() > 0 ? c.size.width() : cells * pitch;
    const QRectF glass(c.pos.x() - w / 2 - 26, c.pos.y() - h / 2 - 22, w + 52, h + 44);
    bezel(p, glass, 12, 8);
    QColor on = lit(c.tone);
    // Unlit segments use the same colour, nearly transparent, so the full digit shape stays
    // faintly visible.
    QColor off = on;
    off.setAlpha(20);
    segmentText(p, QRectF(c.pos.x() - w / 2, c.pos.y() - h / 2, w, h), c.text, on, off);
    if (!c.label.isEmpty())
        Kit::text(p, QPointF(c.pos.x(), glass.top() - 52), c.label, labelFont(32), kEngrave);
    if (!c.sub.isEmpty())
        Kit::text(p, QPointF(c.pos.x(), glass.bottom() + 46), c.sub, labelFont(28), kEngraveDim);
}

namespace {

// Maps a value onto the 250 degree sweep from -125 to 125. Values beyond the scale stop at its
// ends, and a scale with equal ends puts everything at the low end instead of dividing by zero. A
// scale whose maximum lies below its minimum simply runs backwards.
double gaugeAngle(const TControl &c, double v)
{
    const double span = c.max - c.min;
    const double t = span == 0 ? 0 : qBound(0.0, (v - c.min) / span, 1.0);
    return -125 + 250 * t;
}

// The needle is built pointing up at the origin and then turned, so it agrees with the angles used
// for the scale. Its dimensions are shares of the radius, so it suits a gauge of another size.
void needle(QPainter &p, QPointF o, double r, double angle, const QString &tag)
{
    p.save();
    p.translate(o);
    p.rotate(angle);
    QPolygonF poly;
    poly << QPointF(0, -r) << QPointF(r * 0.035, -r * 0.2) << QPointF(r * 0.05, r * 0.18)
         << QPointF(-r * 0.05, r * 0.18) << QPointF(-r * 0.035, -r * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPolygon(poly.translated(r * 0.02, r * 0.03));
    p.setBrush(QColor(0xf6, 0xf6, 0xf0));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.drawPolygon(poly);
    if (!tag.isEmpty()) {
        p.setBrush(QColor(0xf6, 0xf6, 0xf0));
        p.drawEllipse(QPointF(0, -r * 0.55), r * 0.1, r * 0.1);
        // Turning back keeps the tag letter upright. The tag's spot must then be worked out from
        // the angle, because the painter no longer turns it along with the needle.
        p.rotate(-angle);
        const QPointF at = polar(QPointF(0, 0), r * 0.55, angle);
        Kit::text(p, at, tag, labelFont(r * 0.13), QColor(0x10, 0x10, 0x10));
    }
    p.restore();
}

} // namespace

// Only the width of the size counts, as the gauge is round. Parts are sized from the radius, and
// the painting order is housing, ranges, scale, lettering, needles, hub and glass.
void gauge(QPainter &p, const TControl &c)
{
    const QPointF o = c.pos;
    const double R = bodySize(c).width() / 2;
    // Bezel ring and face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 100));
    p.drawEllipse(o + QPointF(R * 0.05, R * 0.07), R, R);
    QLinearGradient ring(o + QPointF(-R, -R), o + QPointF(R, R));
    ring.setColorAt(0, QColor(0x6a, 0x71, 0x78));
    ring.setColorAt(0.5, QColor(0x2a, 0x2e, 0x33));
    ring.setColorAt(1, QColor(0x14, 0x16, 0x18));
    p.setBrush(ring);
    p.drawEllipse(o, R, R);
    const double r = R * 0.88;
    p.setBrush(QColor(0x0b, 0x0d, 0x0f));
    p.setPen(QPen(QColor(0x03, 0x03, 0x04), 4));
    p.drawEllipse(o, r, r);
    // Coloured ranges.
    for (const TArc &arc : c.arcs) {
        // Range ends pass through the same mapping as the needle, so they line up with it and stop
        // at the scale's ends. A range over the full scale starts at (90 + 125) * 16 = 3440 and
        // spans -250 * 16 = -4000, the minus making it run clockwise.
        const double a0 = gaugeAngle(c, arc.from);
        const double a1 = gaugeAngle(c, arc.to);
        p.setPen(QPen(lit(arc.tone), r * 0.07, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        const QRectF box(o.x() - r * 0.83, o.y() - r * 0.83, r * 1.66, r * 1.66);
        // Qt angles: 0 at three o'clock, counter-clockwise, in 1/16 degree.
        p.drawArc(box, int((90 - a0) * 16), int(-(a1 - a0) * 16));
    }
    // Scale.
    const int majors = std::max(2, int(c.legends.size()));
    const int minorsPer = 4;
    for (int i = 0; i <= (majors - 1) * minorsPer; ++i) {
        const double t = double(i) / ((majors - 1) * minorsPer);
        const double a = -125 + 250 * t;
        const bool major = i % minorsPer == 0;
        p.setPen(QPen(QColor(0xf0, 0xf0, 0xea), major ? r * 0.035 : r * 0.018, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(polar(o, r * (major ? 0.7 : 0.78), a), polar(o, r * 0.9, a));
    }
    const QFont nf = labelFont(r * 0.16);
    for (int i = 0; i < int(c.legends.size()); ++i) {
        // Numbers are placed by their index, whatever they say, so the caller must list them in
        // even steps from the minimum to the maximum.
        const double a = -125 + 250.0 * i / (majors - 1);
        Kit::text(p, polar(o, r * 0.53, a), c.legends.at(i), nf, QColor(0xf0, 0xf0, 0xea));
    }
    Kit::text(p, o + QPointF(0, r * 0.6), c.label, labelFont(r * 0.12), QColor(0xf0, 0xf0, 0xea));
    Kit::text(p, o + QPointF(0, r * 0.76), c.sub, labelFont(r * 0.09, false), QColor(0xc8, 0xc8, 0xc2));
    // The first value is the left needle and the second the right. The left one is drawn last and
    // covers the right when both show the same reading.
    if (c.kind == TKind::DualGauge) {
        needle(p, o, r * 0.86, gaugeAngle(c, c.value2), QStringLiteral("R"));
        needle(p, o, r * 0.86, gaugeAngle(c, c.value), QStringLiteral("L"));
    } else {
        needle(p, o, r * 0.86, gaugeAngle(c, c.value), {});
    }
    QRadialGradient hub(o - QPointF(r * 0.03, r * 0.03), r * 0.09);
    hub.setColorAt(0, QColor(0x80, 0x86, 0x8c));
    hub.setColorAt(1, QColor(0x18, 0x1a, 0x1c));
    p.setBrush(hub);
    p.setPen(Qt::NoPen);
    p.drawEllipse(o, r * 0.08, r * 0.08);
    // Cover glass reflection.
    QLinearGradient gl(o + QPointF(0, -r), o);
    gl.setColorAt(0, QColor(255, 255, 255, 30));
    gl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gl);
    p.drawEllipse(QRectF(o.x() - r * 0.8, o.y() - r * 0.95, r * 1.6, r * 0.9));
}

// The handle has fixed measurements and ignores the control's size, so the scale is the way to
// resize it. A nonzero state brightens the grip and the lens and adds a glow.
void fireHandle(QPainter &p, const TControl &c)
{
    const QPointF o = c.pos;
    // Recessed slot the handle pulls out of.
    const QRectF slot(o.x() - 300, o.y() - 120, 600, 250);
    p.setPen(QPen(QColor(0x15, 0x17, 0x19), 4));
    QLinearGradient sg(slot.topLeft(), slot.bottomLeft());
    sg.setColorAt(0, QColor(0x12, 0x14, 0x16));
    sg.setColorAt(1, QColor(0x33, 0x37, 0x3c));
    p.setBrush(sg);
    p.drawRoundedRect(slot, 30, 30);
    // Stem.
    p.setBrush(QColor(0x9a, 0xa0, 0xa6));
    p.setPen(QPen(QColor(0x30, 0x33, 0x36), 3));
    p.drawRect(QRectF(o.x() - 34, o.y() + 40, 68, 70));
    // The grip.
    const QRectF grip(o.x() - 270, o.y() - 95, 540, 150);
    QPainterPath gp;
    gp.addRoundedRect(grip, 60, 60);
    shadow(p, gp, QPointF(16, 22), 110);
    const bool on = c.state;
    QLinearGradient g(grip.topLeft(), grip.bottomLeft());
    g.setColorAt(0, on ? QColor(0xff, 0x6a, 0x55) : QColor(0xd8, 0x34, 0x2c));
    g.setColorAt(0.5, on ? QColor(0xf0, 0x26, 0x1a) : QColor(0xae, 0x1c, 0x16));
    g.setColorAt(1, on ? QColor(0xb0, 0x14, 0x0c) : QColor(0x6e, 0x0e, 0x0a));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x3c, 0x06, 0x04), 4));
    p.drawPath(gp);
    if (on) {
        QRadialGradient glow(grip.center(), 300);
        glow.setColorAt(0, QColor(255, 120, 90, 120));
        glow.setColorAt(1, QColor(255, 40, 20, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // Filling the grip's own outline keeps the glow inside it, although the gradient reaches
        // out to 300.
        p.drawPath(gp);
    }
    // Lens window with the legend.
    const QRectF lens = grip.adjusted(90, 30, -90, -30);
    p.setPen(QPen(QColor(0x50, 0x08, 0x06), 3));
    p.setBrush(on ? QColor(0xff, 0x5a, 0x40) : QColor(0x8a, 0x12, 0x0e));
    p.drawRoundedRect(lens, 16, 16);
    QFont f = labelFont(62);
    // The lens is 540 - 2 * 90 = 360 wide, and the label is fitted to 340 of it so that the
    // letters stay off the frame.
    f.setPixelSize(int(fitSize(c.label, f, 62, lens.width() - 20)));
    textIn(p, lens, Qt::AlignCenter, c.label, f, on ? QColor(0xff, 0xf4, 0xe8) : QColor(0x16, 0x04, 0x02));
    p.setPen(QPen(QColor(255, 255, 255, 80), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(grip.left() + 60, grip.top() + 18), QPointF(grip.right() - 60, grip.top() + 18));
    if (!c.sub.isEmpty())
        Kit::text(p, QPointF(o.x(), slot.bottom() + 44), c.sub, labelFont(30), kEngrave);
}

// The tone selects a whole colour scheme of plate, ink and title bar. Tones without a case get the
// dark plate with light lettering.
void placard(QPainter &p, const TControl &c)
{
    const QSizeF s = bodySize(c);
    const QRectF r(c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height());
    QColor plate(0x3e, 0x44, 0x4a);
    QColor ink = kEngrave;
    QColor band;
    switch (c.tone) {
    case TTone::White:
        plate = QColor(0xec, 0xea, 0xe2);
        ink = QColor(0x16, 0x18, 0x1a);
        band = QColor(0x16, 0x18, 0x1a);
        break;
    case TTone::Amber:
        plate = QColor(0xf2, 0xc4, 0x1c);
        ink = QColor(0x12, 0x10, 0x08);
        band = QColor(0x12, 0x10, 0x08);
        break;
    case TTone::Red:
        plate = QColor(0xee, 0xec, 0xe6);
        ink = QColor(0x16, 0x18, 0x1a);
        band = QColor(0xc0, 0x1e, 0x1e);
        break;
    default:
        band = QColor(0x26, 0x2a, 0x2e);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(r.translated(6, 8), 8, 8);
    p.setBrush(plate);
    p.setPen(QPen(plate.darker(170), 3));
    p.drawRoundedRect(r, 8, 8);
    double y = r.top() + 14;
    if (!c.label.isEmpty()) {
        const QRectF head(r.left() + 8, r.top() + 8, r.width() - 16, 46);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(head, 5, 5);
        // The title takes the plate's colour, as if cut out of the bar. On a dark placard plate
        // and bar are both dark grey, so the engraving colour is used instead.
        const QColor headInk = (c.tone == TTone::Dark) ? kEngrave : plate;
        textIn(p, head, Qt::AlignCenter, c.label, labelFont(32), headInk);
        y = head.bottom() + 10;
    }
    const double px = c.value > 0 ? c.value : 25;
    // The text starts below the title bar, or near the top edge without one. A titled placard 210
    // high leaves 210 - 64 - 10 = 136 for the body, which wraps at the width but is not shrunk to
    // fit, so long texts need a larger plate or a smaller value.
    const QRectF body(r.left() + 20, y, r.width() - 40, r.bottom() - y - 10);
    textIn(p, body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, c.legends.join('\n'), proseFont(px), ink);
    // Rivets.
    for (const QPointF at : {r.topLeft() + QPointF(14, 14), r.topRight() + QPointF(-14, 14),
                             r.bottomLeft() + QPointF(14, -14), r.bottomRight() + QPointF(-14, -14)}) {
        p.setPen(Qt::NoPen);
        p.setBrush(plate.darker(150));
        p.drawEllipse(at, 5, 5);
    }
}

// The size's width is the span the heading covers. With a width of 1300 and a text 400 wide, rules
// run from 650 to 226 on either side of the centre, with short ends turned down toward the
// controls they group.
void heading(QPainter &p, const TControl &c)
{
    const double px = c.value > 0 ? c.value : 40;
    const QFont f = labelFont(px);
    const double tw = QFontMetricsF(f).horizontalAdvance(c.label);
    const double half = c.size.width() / 2;
    Kit::text(p, c.pos, c.label, f, kEngrave);
    p.setPen(QPen(kEngrave, px * 0.11, Qt::SolidLine, Qt::FlatCap));
    // Rules appear only when there is room for at least a short piece beside the text; otherwise
    // they would shrink to nothing or run through it.
    if (half > tw / 2 + 40) {
        p.drawLine(c.pos + QPointF(-half, 0), c.pos + QPointF(-tw / 2 - 26, 0));
        p.drawLine(c.pos + QPointF(tw / 2 + 26, 0), c.pos + QPointF(half, 0));
        p.drawLine(c.pos + QPointF(-half, 0), c.pos + QPointF(-half, px * 0.5));
        p.drawLine(c.pos + QPointF(half, 0), c.pos + QPointF(half, px * 0.5));
    }
}

// General fields have special meanings here: the state is the alignment (1 left, 2 right,
// otherwise centred), flag 1 picks the prose font, and the value is the letter size, 30 if not
// positive. White means the panel's engraving colour, while other tones use their lit colour.
void text(QPainter &p, const TControl &c)
{
    const double px = c.value > 0 ? c.value : 30;
    const QColor ink = c.tone == TTone::White ? kEngrave : lit(c.tone);
    Qt::Alignment al = Qt::AlignCenter;
    if (c.state == 1)
        al = Qt::AlignLeft | Qt::AlignVCenter;
    else if (c.state == 2)
        al = Qt::AlignRight | Qt::AlignVCenter;
    Kit::text(p, c.pos, c.legends.join('\n'), c.flag == 1 ? proseFont(px) : labelFont(px, c.flag != 2), ink, al);
}

// The points are used as they stand and the control's position is not added. The value is the
// width, 10 if not positive, and a set flag makes the line dashed. Fewer than two points draw
// nothing.
void line(QPainter &p, const TControl &c)
{
    if (c.points.size() < 2)
        return;
    const double w = c.value > 0 ? c.value : 10;
    QPolygonF poly(c.points.toVector());
    p.setBrush(Qt::NoBrush);
    QColor ink = c.tone == TTone::White ? kEngrave : lit(c.tone);
    p.setPen(QPen(ink, w, c.flag ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(poly);
}

void callout(QPainter &p, const TControl &c)
{
    if (!c.points.isEmpty()) {
        const QPointF target = c.points.first();
        // The leader is drawn twice, 14 wide in black and then 6 wide in yellow, which leaves a
        // dark edge of 4 on both sides. The numbered disc comes last and covers its near end.
        p.setPen(QPen(QColor(0, 0, 0, 160), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c.pos, target);
        p.setPen(QPen(QColor(0xff, 0xd4, 0x3a), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c.pos, target);
        p.setBrush(QColor(0xff, 0xd4, 0x3a));
        p.setPen(QPen(QColor(0, 0, 0), 3));
        p.drawEllipse(target, 13, 13);
    }
    p.setBrush(QColor(0xff, 0xd4, 0x3a));
    p.setPen(QPen(QColor(0x14, 0x14, 0x14), 5));
    p.drawEllipse(c.pos, 46, 46);
    Kit::text(p, c.pos + QPointF(0, 2), c.label, labelFont(52), QColor(0x14, 0x14, 0x14));
}

// Entry point for drawing one control. A new kind needs a case in the switch below, because a kind
// without one draws nothing.
void control(QPainter &p, const TControl &c)
{
    if (c.scale != 1) {
        p.save();
        // Moving the position to the origin, scaling and moving back keeps the control in place
        // while it grows. At a scale of 1.3 a point 100 right of the position lands 130 right of
        // it, and line widths grow as well.
        p.translate(c.pos);
        p.scale(c.scale, c.scale);
        p.translate(-c.pos);
        TControl plain = c;
        // The copy must have its scale reset, or the call below would scale again and never end.
        plain.scale = 1;
        control(p, plain);
        p.restore();
        return;
    }
    switch (c.kind) {
    case TKind::Toggle:
        toggle(p, c);
        break;
    case TKind::Guarded:
        guarded(p, c);
        break;
    case TKind::Rotary:
        rotary(p, c);
        break;
    case TKind::Dimmer:
        dimmer(p, c);
        break;
    case TKind::Button:
        button(p, c);
        break;
    case TKind::Light:
        light(p, c);
        break;
    case TKind::Digits:
        digits(p, c);
        break;
    // Both gauge kinds share one function, which looks at the kind again to decide between one
    // needle and two.
    case TKind::Gauge:
    case TKind::DualGauge:
        gauge(p, c);
        break;
    case TKind::FireHandle:
        fireHandle(p, c);
        break;
    case TKind::Placard:
        placard(p, c);
        break;
    case TKind::Heading:
        heading(p, c);
        break;
    case TKind::Text:
        text(p, c);
        break;
    case TKind::Line:
        line(p, c);
        break;
    case TKind::Callout:
        callout(p, c);
        break;
    case TKind::Brightness:
        brightness(p, c);
        break;
    case TKind::Pfd:
        pfd(p, c);
        break;
    case TKind::Nd:
        nd(p, c);
        break;
    case TKind::EngineDisplay:
        engineDisplay(p, c);
        break;
    case TKind::SystemDisplay:
        systemDisplay(p, c);
        break;
    case TKind::StbyAttitude:
        stbyAttitude(p, c);
        break;
    case TKind::StbyAirspeed:
        stbyAirspeed(p, c);
        break;
    case TKind::StbyAltimeter:
        stbyAltimeter(p, c);
        break;
    case TKind::Clock:
        clock(p, c);
        break;
    case TKind::Compass:
        compass(p, c);
        break;
    case TKind::Cdu:
        cdu(p, c);
        break;
    case TKind::GearLever:
        gearLever(p, c);
        break;
    case TKind::ThrustLever:
        thrustLever(p, c);
        break;
    case TKind::SpeedBrake:
        speedBrake(p, c);
        break;
    case TKind::FlapLever:
        flapLever(p, c);
        break;
    case TKind::TrimWheel:
        trimWheel(p, c);
        break;
    case TKind::ParkBrake:
        parkBrake(p, c);
        break;
    case TKind::FuelLever:
        fuelLever(p, c);
        break;
    }
}

} // namespace Draw
