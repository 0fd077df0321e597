#pragma once

#include "tools/postergen/scene.h"

class QPainter;

// Paints single controls in panel coordinates (the painter is already translated to
// the panel's corner). One function per family of kinds.
namespace Draw {

void control(QPainter &p, const TControl &c);

void toggle(QPainter &p, const TControl &c);
void guarded(QPainter &p, const TControl &c);
void rotary(QPainter &p, const TControl &c);
void dimmer(QPainter &p, const TControl &c);
void button(QPainter &p, const TControl &c);
void light(QPainter &p, const TControl &c);
void digits(QPainter &p, const TControl &c);
void gauge(QPainter &p, const TControl &c);
void fireHandle(QPainter &p, const TControl &c);
void placard(QPainter &p, const TControl &c);
void heading(QPainter &p, const TControl &c);
void text(QPainter &p, const TControl &c);
void line(QPainter &p, const TControl &c);
void callout(QPainter &p, const TControl &c);
void brightness(QPainter &p, const TControl &c);

// Glass displays and round instruments (displays.cpp).
void pfd(QPainter &p, const TControl &c);
void nd(QPainter &p, const TControl &c);
void engineDisplay(QPainter &p, const TControl &c);
void systemDisplay(QPainter &p, const TControl &c);
void stbyAttitude(QPainter &p, const TControl &c);
void stbyAirspeed(QPainter &p, const TControl &c);
void stbyAltimeter(QPainter &p, const TControl &c);
void clock(QPainter &p, const TControl &c);
void compass(QPainter &p, const TControl &c);
void cdu(QPainter &p, const TControl &c);

// Levers and wheels (levers.cpp).
void gearLever(QPainter &p, const TControl &c);
void thrustLever(QPainter &p, const TControl &c);
void speedBrake(QPainter &p, const TControl &c);
void flapLever(QPainter &p, const TControl &c);
void trimWheel(QPainter &p, const TControl &c);
void parkBrake(QPainter &p, const TControl &c);
void fuelLever(QPainter &p, const TControl &c);

// The usual body size of a kind when the record leaves size empty.
QSizeF bodySize(const TControl &c);

} // namespace Draw
