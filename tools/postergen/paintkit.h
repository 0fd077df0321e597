#pragma once

#include "tools/postergen/scene.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>

#include <cmath>

// Drawing helpers shared by the poster painters: palette, fonts, engraved text and the
// small parts (screws, knobs, seven-segment cells) that many controls are built from.
namespace Kit {

inline const QColor kEngrave{0xf1, 0xf1, 0xea};
inline const QColor kEngraveDim{0xc4, 0xc8, 0xc6};
inline const QColor kPaintTop{0x6e, 0x76, 0x7e};
inline const QColor kPaintBottom{0x60, 0x68, 0x6f};
inline const QColor kPaintEdge{0x2a, 0x2f, 0x34};
inline const QColor kGlass{0x0a, 0x0c, 0x0e};
inline const QColor kInk{0x8e, 0x98, 0xa1};

constexpr double kPi = 3.14159265358979323846;

QColor lit(TTone tone);
QColor unlit(TTone tone);

QFont labelFont(double px, bool bold = true);
QFont proseFont(double px, bool bold = false);
QFont monoFont(double px, bool bold = false);

// A point at radius r and angle deg from c; 0 degrees points up, angles run clockwise.
inline QPointF polar(QPointF c, double r, double deg)
{
    const double a = deg * kPi / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}

// Draws text (may hold '\n') centred on c, or aligned against c by align.
void text(QPainter &p, QPointF c, const QString &s, const QFont &f, const QColor &colour,
          Qt::Alignment align = Qt::AlignCenter);
// Draws text inside box with Qt alignment/wrap flags.
void textIn(QPainter &p, const QRectF &box, int flags, const QString &s, const QFont &f, const QColor &colour);
// Largest pixel size up to px at which s fits width in font family of f.
double fitSize(const QString &s, QFont f, double px, double width);

void screw(QPainter &p, QPointF c, double r, int seed);
void shadow(QPainter &p, const QPainterPath &shape, QPointF offset, int alpha = 90);
// Black pointer knob with a white index line; angle in degrees (0 = up).
void pointerKnob(QPainter &p, QPointF c, double r, double angle);
// Round knurled knob with an index mark.
void roundKnob(QPainter &p, QPointF c, double r, double angle, const QColor &body = QColor(0x1c, 0x1e, 0x21));
// One seven-segment character cell (digits, '-', a few letters); off = ghost segments.
void segmentChar(QPainter &p, const QRectF &cell, QChar ch, const QColor &on, const QColor &off);
// A whole readout of seven-segment characters laid into box ('.' and ':' take no cell).
void segmentText(QPainter &p, const QRectF &box, const QString &s, const QColor &on, const QColor &off);
int segmentCells(const QString &s);

// Dark glass lens (annunciator / display face) with a bevelled frame.
void bezel(QPainter &p, const QRectF &r, double frame, double radius = 10);

} // namespace Kit
