/*
 * Paints cockpit levers, a trim wheel and a parking brake as layered shapes placed around c.pos. A
 * typical function derives a slot from the control's body rectangle, turns the state or value into
 * a y within it, and paints the shadowed metal parts around that point. Where a lever has named
 * stops, detents() both draws the marks and returns their positions, so the handle lands on the
 * mark it belongs to. Later shapes cover earlier ones, so the painting order matters, and the
 * painter's pen and brush are left changed on return.
 */
#include "tools/postergen/drawcontrols.h"
#include "tools/postergen/paintkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Kit;

namespace Draw {

namespace {

QRectF bodyRect(const TControl &c)
{
    const QSizeF s = bodySize(c);
    return {c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height()};
}

// A dark slot cut into the panel that a lever runs in.
void slot(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x05, 0x06, 0x07));
    g.setColorAt(0.5, QColor(0x1c, 0x1f, 0x22));
    g.setColorAt(1, QColor(0x05, 0x06, 0x07));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x9a, 0xa1, 0xa7, 120), 3));
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
}

void metalBar(QPainter &p, const QRectF &r, double radius, const QColor &base)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    // The shadow has to come first, since the bar drawn afterwards hides all of it but the offset
    // edge.
    shadow(p, path, QPointF(16, 22), 110);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(0.45, base);
    g.setColorAt(1, base.darker(200));
    p.setBrush(g);
    p.setPen(QPen(base.darker(300), 3));
    p.drawPath(path);
}

// Detent marks with labels down one side of a slot; returns each detent's y.
QList<double> detents(QPainter &p, const QRectF &slotRect, const QStringList &names, bool labelsLeft, double px,
                      double reach = 20)
{
    QList<double> ys;
    const int n = int(names.size());
    // The first and last detents sit one slot width in from the ends and the others divide the
    // space between evenly. A slot 90 wide and 850 high with three names gets marks at 90, 425 and
    // 760 below its top. A single name goes to the middle, which also keeps i / (n - 1) from
    // dividing by zero; no names give an empty list.
    for (int i = 0; i < n; ++i) {
        const double y = slotRect.top() + slotRect.width() +
                         (slotRect.height() - 2 * slotRect.width()) * (n == 1 ? 0.5 : double(i) / (n - 1));
        ys << y;
        p.setPen(QPen(kEngrave, 6, Qt::SolidLine, Qt::FlatCap));
        const double x0 = labelsLeft ? slotRect.left() - reach : slotRect.right() + reach;
        const double x1 = labelsLeft ? x0 - 70 : x0 + 70;
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        Kit::text(p, QPointF(labelsLeft ? x1 - 16 : x1 + 16, y), names[i], labelFont(px), kEngrave,
                  (labelsLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return ys;
}

} // namespace

void gearLever(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    // Face plate with the lever slot and gate.
    QPainterPath plate;
    plate.addRoundedRect(r, 30, 30);
    shadow(p, plate, QPointF(12, 16), 100);
    p.setBrush(QColor(0x4e, 0x55, 0x5c));
    p.setPen(QPen(kPaintEdge, 4));
    p.drawPath(plate);
    const QRectF sl(r.center().x() - 120, r.top() + 150, 90, r.height() - 300);
    slot(p, sl);
    // c.state picks from this list by index and is clamped to 0 to 2, so -1 gives UP and 5 gives
    // DN.
    const QStringList names = {"UP", "OFF", "DN"};
    // reach has to carry the marks past the knob, which is painted later and would cover them.
    // With 150 they begin 195 right of the slot's centre, 25 beyond the wheel's edge at 170.
    const QList<double> ys = detents(p, sl, names, false, 52, 150);
    // The lever: a white wheel-shaped knob on a short arm.
    const double y = ys.value(qBound(0, c.state, 2));
    const QPointF knob(sl.center().x(), y);
    p.setPen(QPen(QColor(0x30, 0x33, 0x36), 3));
    p.setBrush(QColor(0x8d, 0x94, 0x9a));
    p.drawRect(QRectF(knob.x() - 22, knob.y() - 10, 44, 120));
    const QRectF wheel(knob.x() - 170, knob.y() - 95, 340, 190);
    QPainterPath wp;
    wp.addRoundedRect(wheel, 95, 95);
    shadow(p, wp, QPointF(20, 26), 120);
    QLinearGradient g(wheel.topLeft(), wheel.bottomLeft());
    g.setColorAt(0, QColor(0xfa, 0xfa, 0xf6));
    g.setColorAt(0.5, QColor(0xd8, 0xd8, 0xd2));
    g.setColorAt(1, QColor(0x90, 0x90, 0x8a));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x50, 0x50, 0x4c), 4));
    p.drawPath(wp);
    p.setPen(QPen(QColor(0x70, 0x70, 0x6a), 5));
    for (int i = -4; i <= 4; ++i)
        p.drawLine(QPointF(knob.x() + i * 32, wheel.top() + 30), QPointF(knob.x() + i * 32, wheel.bottom() - 30));
    Kit::text(p, QPointF(r.center().x(), r.top() + 70), c.label.isEmpty() ? QStringLiteral("LANDING GEAR") : c.label,
              labelFont(46), kEngrave);
    // The same two speeds stand on the AIRSPEED LIMITS placard in instrumentPoster(), so both
    // texts have to change together.
    Kit::text(p, QPointF(r.center().x(), r.bottom() - 70),
              QStringLiteral("LIMIT SPEED\nEXTEND 270 KT · RETRACT 235 KT"), labelFont(24, false), kEngraveDim);
}

void thrustLever(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    const QRectF sl(c.pos.x() - 50, r.top() + 120, 100, r.height() - 240);
    slot(p, sl);
    // Travel runs from idle at the aft (bottom) end to full forward.
    const double t = qBound(0.0, c.value, 1.0);
    // The hub keeps 260 clear of each end of the slot. In a slot 1000 high, value 0 puts it 740
    // below the top and value 1 puts it 260 below. The slot must be higher than 520 for forward
    // travel to go up.
    const double y = sl.bottom() - 260 - t * (sl.height() - 520);
    const QPointF hub(c.pos.x(), y);
    // Lever arm.
    metalBar(p, QRectF(hub.x() - 44, hub.y(), 88, sl.bottom() - hub.y() - 60), 24, QColor(0x5c, 0x63, 0x6a));
    // Reverse thrust lever folded on the front of the grip.
    metalBar(p, QRectF(hub.x() - 90, hub.y() - 250, 180, 200), 40, QColor(0x3a, 0x3e, 0x42));
    p.setPen(QPen(QColor(0x70, 0x76, 0x7c), 5));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(hub.x() - 60, hub.y() - 220 + i * 40), QPointF(hub.x() + 60, hub.y() - 220 + i * 40));
    Kit::text(p, QPointF(hub.x(), hub.y() - 290), QStringLiteral("REV"), labelFont(26), kEngraveDim);
    // The grip.
    const QRectF grip(hub.x() - r.width() / 2 + 10, hub.y() - 90, r.width() - 20, 210);
    // Painted after the arm and the reverse lever, whose lower end at hub.y() - 50 reaches 40
    // below the grip's top edge, so the grip hides where the parts meet.
    metalBar(p, grip, 80, QColor(0x26, 0x29, 0x2c));
    // Take-off/go-around switch under the grip's front face and the autothrottle disconnect.
    p.setBrush(QColor(0x10, 0x11, 0x12));
    p.setPen(QPen(QColor(0x80, 0x86, 0x8c), 3));
    p.drawRoundedRect(QRectF(grip.left() + 60, grip.top() - 26, 150, 36), 8, 8);
    QRadialGradient btn(QPointF(grip.right() - 80, grip.center().y()), 48);
    btn.setColorAt(0, QColor(0xff, 0x60, 0x50));
    btn.setColorAt(1, QColor(0x90, 0x10, 0x08));
    p.setBrush(btn);
    p.setPen(QPen(QColor(0x30, 0x04, 0x02), 3));
    p.drawEllipse(QPointF(grip.right() - 80, grip.center().y()), 42, 42);
    Kit::text(p, QPointF(grip.center().x() - 40, grip.center().y()), c.label, labelFont(110), kEngrave);
    Kit::text(p, QPointF(grip.left() + 135, grip.top() - 52), QStringLiteral("TO/GA"), labelFont(26), kEngraveDim);
    Kit::text(p, QPointF(grip.right() - 80, grip.bottom() + 36), QStringLiteral("A/T DISC"), labelFont(26),
              kEngraveDim);
}

void speedBrake(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    const QRectF sl(c.pos.x() + r.width() / 2 - 110, r.top() + 120, 70, r.height() - 240);
    slot(p, sl);
    // legends sets both the number and the names of the stops. Reach 170 starts the marks 205 left
    // of the slot's centre, 15 clear of the handle, which extends 190.
    const QList<double> ys = detents(p, sl, c.legends, true, 32, 170);
    // A state past the last legend is held at the last detent: with four legends, 7 gives the
    // fourth.
    const double y = ys.value(qBound(0, c.state, int(ys.size()) - 1), sl.center().y());
    metalBar(p, QRectF(sl.center().x() - 36, y - 20, 72, 170), 24, QColor(0x70, 0x76, 0x7c));
    const QRectF handle(sl.center().x() - 190, y - 90, 380, 160);
    metalBar(p, handle, 50, QColor(0x9a, 0xa0, 0xa6));
    p.setPen(QPen(QColor(0x5a, 0x60, 0x66), 6));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(handle.left() + 50, handle.center().y() + i * 36),
                   QPointF(handle.right() - 50, handle.center().y() + i * 36));
    Kit::text(p, QPointF(sl.center().x() - 40, r.top() + 40), c.label, labelFont(40), kEngrave);
}

void flapLever(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    const QRectF sl(c.pos.x() - r.width() / 2 + 60, r.top() + 120, 70, r.height() - 240);
    slot(p, sl);
    const QList<double> ys = detents(p, sl, c.legends, false, 44, 130);
    // Gates: notches on the slot where the lever must be lifted to pass.
    p.setPen(QPen(QColor(0xff, 0xb3, 0x1f), 8, Qt::SolidLine, Qt::FlatCap));
    // These are detent indexes, not flap settings. The fixed text at the foot names gates at 1 and
    // 15, so legends must hold those settings at indexes 1 and 5. The size test skips a gate that
    // a shorter list doesn't reach, and the notch sits 14 below its detent.
    for (int i : {1, 5}) {
        if (i < ys.size())
            p.drawLine(QPointF(sl.left() - 16, ys[i] + 14), QPointF(sl.left() + 10, ys[i] + 14));
    }
    const double y = ys.value(qBound(0, c.state, int(ys.size()) - 1), sl.center().y());
    metalBar(p, QRectF(sl.center().x() - 26, y - 10, 52, 120), 18, QColor(0x70, 0x76, 0x7c));
    // Flap-shaped knob: a wide flat bar with a ridge.
    const QRectF knob(sl.center().x() - 150, y - 90, 300, 170);
    metalBar(p, knob, 30, QColor(0xe0, 0xe0, 0xd8));
    p.setPen(QPen(QColor(0x80, 0x80, 0x78), 6));
    p.drawLine(QPointF(knob.left() + 30, knob.center().y()), QPointF(knob.right() - 30, knob.center().y()));
    Kit::text(p, QPointF(sl.center().x() + 120, r.top() + 40), c.label, labelFont(44), kEngrave);
    Kit::text(p, QPointF(sl.center().x() + 120, r.bottom() - 40), QStringLiteral("GATES AT 1 AND 15"),
              labelFont(24, false), kEngraveDim);
}

void trimWheel(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    QPainterPath wheel;
    wheel.addRoundedRect(r, r.width() * 0.45, r.width() * 0.2);
    shadow(p, wheel, QPointF(18, 24), 120);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x0e, 0x0f, 0x10));
    g.setColorAt(0.45, QColor(0x3c, 0x40, 0x44));
    g.setColorAt(1, QColor(0x0c, 0x0d, 0x0e));
    p.setBrush(g);
    p.setPen(QPen(Qt::black, 4));
    p.drawPath(wheel);
    // Grip ridges and the painted stripe that shows the wheel turning.
    p.setPen(QPen(QColor(0x55, 0x5a, 0x60), 4));
    for (double y = r.top() + 60; y < r.bottom() - 40; y += 34)
        p.drawLine(QPointF(r.left() + 24, y), QPointF(r.right() - 24, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf0, 0xea));
    p.drawRect(QRectF(r.left() + 20, r.top() + r.height() * 0.42, r.width() - 40, 46));
    Kit::text(p, QPointF(r.center().x(), r.bottom() + 50), c.label, labelFont(32), kEngrave);
    // flag selects the wheel that carries the trim scale; without it just the wheel and its label
    // are painted.
    if (!c.flag)
        return;
    // Trim indicator beside the wheel: units of nose-up trim with the take-off green band.
    const double x = r.left() - 150;
    const double top = r.top() + 120;
    const double bottom = r.bottom() - 120;
    // Maps 0 units to top and 16 to bottom, so larger values lie lower, towards APL NOSE UP. On a
    // scale 800 high one unit is 50, which puts the green band from 125 to 425 below top.
    auto yFor = [&](double units) { return top + (bottom - top) * units / 16.0; };
    p.setPen(QPen(lit(TTone::Green), 26, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, yFor(2.5)), QPointF(x, yFor(8.5)));
    p.setPen(QPen(kEngrave, 5));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    // Ticks go left of the line and the pointer stays on its right, so neither hides the other.
    // Even units get the longer tick, 40 against 22, and a number.
    for (int u = 0; u <= 16; ++u) {
        p.drawLine(QPointF(x, yFor(u)), QPointF(x - (u % 2 ? 22 : 40), yFor(u)));
        if (u % 2 == 0)
            Kit::text(p, QPointF(x - 60, yFor(u)), QString::number(u), labelFont(28), kEngrave,
                      Qt::AlignRight | Qt::AlignVCenter);
    }
    Kit::text(p, QPointF(x - 40, top - 60), QStringLiteral("APL NOSE DN"), labelFont(24), kEngrave);
    Kit::text(p, QPointF(x - 40, bottom + 60), QStringLiteral("APL NOSE UP"), labelFont(24), kEngrave);
    QPolygonF ptr;
    // c.value is in the units of the scale and must lie within 0 to 16 for the pointer to meet it.
    const double y = yFor(c.value);
    ptr << QPointF(x + 6, y) << QPointF(x + 56, y - 22) << QPointF(x + 56, y + 22);
    p.setBrush(QColor(0xf4, 0xf4, 0xee));
    p.setPen(QPen(Qt::black, 2));
    p.drawPolygon(ptr);
}

void parkBrake(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    const bool set = c.state;
    const QRectF sl(r.center().x() - 160, r.center().y() - 30, 320, 60);
    slot(p, sl);
    // Setting the brake moves the handle 50 lower, from 10 above the centre to 40 below it; any
    // nonzero state counts as set.
    const double y = set ? r.center().y() + 40 : r.center().y() - 10;
    const QRectF handle(r.left() + 40, y - 70, r.width() - 80, 140);
    metalBar(p, handle, 50, QColor(0x9a, 0x1c, 0x16));
    Kit::text(p, handle.center(), QStringLiteral("PARK BRAKE"), labelFont(48), kEngrave);
    Kit::text(p, QPointF(r.center().x(), r.top() + 20), c.label, labelFont(34), kEngrave);
    Kit::text(p, QPointF(r.center().x(), r.bottom() + 10), QStringLiteral("PULL TO SET · PRESS PEDALS TO RELEASE"),
              labelFont(24, false), kEngraveDim);
}

void fuelLever(QPainter &p, const TControl &c)
{
    // Works from c.pos with fixed offsets and not from the body rectangle, so a different body
    // size leaves the drawing unchanged.
    const QPointF o = c.pos;
    const QStringList &L = c.legends;
    if (L.size() >= 1)
        Kit::text(p, o + QPointF(0, -230), L[0], labelFont(34), kEngrave);
    if (L.size() >= 2)
        Kit::text(p, o + QPointF(0, 230), L[1], labelFont(34), kEngrave);
    Kit::text(p, o + QPointF(0, -300), c.label, labelFont(40), kEngrave);
    const QRectF sl(o.x() - 26, o.y() - 170, 52, 340);
    slot(p, sl);
    // State 0 raises the grip towards the first legend, above the slot; any other state lowers it
    // towards the second, so the order of legends has to match.
    const double y = c.state == 0 ? o.y() - 110 : o.y() + 110;
    // A big metal handle that must be pulled out over a detent.
    const QRectF grip(o.x() - 60, y - 80, 120, 160);
    metalBar(p, grip, 40, QColor(0xb4, 0xba, 0xbf));
    p.setPen(QPen(QColor(0x50, 0x55, 0x5a), 5));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(grip.left() + 20, y + i * 36), QPointF(grip.right() - 20, y + i * 36));
}

} // namespace Draw
