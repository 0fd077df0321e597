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

void pfd(QPainter &p, const TControl &c) { placeholder(p, c); }
void nd(QPainter &p, const TControl &c) { placeholder(p, c); }
void engineDisplay(QPainter &p, const TControl &c) { placeholder(p, c); }
void systemDisplay(QPainter &p, const TControl &c) { placeholder(p, c); }
void stbyAttitude(QPainter &p, const TControl &c) { placeholder(p, c); }
void stbyAirspeed(QPainter &p, const TControl &c) { placeholder(p, c); }
void stbyAltimeter(QPainter &p, const TControl &c) { placeholder(p, c); }
void clock(QPainter &p, const TControl &c) { placeholder(p, c); }
void compass(QPainter &p, const TControl &c) { placeholder(p, c); }
void cdu(QPainter &p, const TControl &c) { placeholder(p, c); }

} // namespace Draw
