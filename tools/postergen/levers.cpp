#include "drawcontrols.h"
#include "paintkit.h"

#include <QPainter>

using namespace Kit;

namespace Draw {

namespace {
void placeholder(QPainter &p, const TControl &c)
{
    const QSizeF s = bodySize(c);
    const QRectF r(c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height());
    bezel(p, r, 20, 12);
    Kit::text(p, r.center(), c.label, labelFont(40), kEngrave);
}
} // namespace

void gearLever(QPainter &p, const TControl &c) { placeholder(p, c); }
void thrustLever(QPainter &p, const TControl &c) { placeholder(p, c); }
void speedBrake(QPainter &p, const TControl &c) { placeholder(p, c); }
void flapLever(QPainter &p, const TControl &c) { placeholder(p, c); }
void trimWheel(QPainter &p, const TControl &c) { placeholder(p, c); }
void parkBrake(QPainter &p, const TControl &c) { placeholder(p, c); }
void fuelLever(QPainter &p, const TControl &c) { placeholder(p, c); }

} // namespace Draw
