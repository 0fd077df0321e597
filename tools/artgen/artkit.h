#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>

class QPainter;

// The drawing kit shared by every picture: metal backdrops, soft shadows, raised buttons,
// recessed wells, crisp centred labels and the loudspeaker emblem. Everything is deterministic,
// so regenerating the art gives the same pixels.
namespace artgen {

// Every picture is drawn in logical pixels (those of the window at 100 %) and can be painted at a
// scale: the canvas then has scale times the pixels and carries that device pixel ratio, so a
// painter on it draws finer, not larger. The helpers below that work on pixels follow the
// painter's ratio.

// A transparent (or, for an opaque format, black) canvas of `logical` size at `scale`.
QImage canvas(QSize logical, qreal scale, QImage::Format format = QImage::Format_ARGB32_Premultiplied);
// The device pixel ratio a painter draws at.
qreal ratioOf(const QPainter &p);

// A sans face that is installed everywhere the art is made, at an exact pixel size.
QFont labelFont(qreal pixelSize, int weight = QFont::Bold);

// A backdrop of `base` colour with horizontal brushing (`brushing` is the relative strength of
// the streaks), a soft light from the top and a vignette darkening the rim by up to `vignette`;
// `size` is logical, the grain is that of the device pixels at `scale`.
QImage brushedMetal(QSize size, QColor base, quint32 seed, double brushing, double vignette, qreal scale = 1);

// Blurs a premultiplied ARGB image in place; three box passes come close to a gaussian. The
// radius is in the image's own pixels.
void blur(QImage &image, int radius);

// Paints the blurred shadow of a rounded rectangle, shifted by `offset`.
void softShadow(QPainter &p, const QRectF &r, qreal radius, int blurRadius, QPointF offset, int alpha);

// A raised, softly bevelled rounded button whose body fills exactly `r`, with `lines`
// centred in it.
void button(QPainter &p, const QRect &r, const QStringList &lines, const QFont &font);

// A recessed rounded well filling `r`. Its inside keeps exactly `fill` except for a bevel at
// most two pixels wide along the edge, so widgets of that colour blend in.
void well(QPainter &p, const QRect &r, qreal radius, QColor fill);

// Draws `lines` centred on `r` (by cap height, so the letters look centred rather than the
// line boxes), snapped to whole pixels to stay crisp; `shadow` adds an engraved drop below.
void centredText(QPainter &p, const QRectF &r, const QStringList &lines, const QFont &font, QColor colour, bool shadow);

// Draws a single line with its baseline at `baseline`, starting at x = `left`.
void textAt(QPainter &p, qreal left, qreal baseline, const QString &text, const QFont &font, QColor colour,
            bool shadow);

// Width of `text` in `font`, in pixels.
qreal textWidth(const QString &text, const QFont &font);

// The largest pixel size (down to `minimum`) at which every line fits `width`.
qreal fittingSize(const QStringList &lines, qreal width, qreal start, qreal minimum, int weight);

// The loudspeaker emblem (a speaker with three sound waves) inside the square `box`.
void emblem(QPainter &p, const QRectF &box);

} // namespace artgen
