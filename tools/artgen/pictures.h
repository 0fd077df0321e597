#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Paints each of the program's pictures; the file names are those the program loads from :/art/.
// Every picture is drawn in the window's logical pixels and can be painted at any scale: 1.5 or 2
// gives that many times the pixels, drawn finer (see artscales.h for the file names).
namespace artgen {

struct TPicture
{
    QString fileName; // e.g. "background.png", its 1x file
    QImage (*paint)(qreal scale); // paints the whole picture at a scale
};

// Every picture the program uses, in the order they are written.
const std::vector<TPicture> &pictures();

// The side of the application icon at 1x, in pixels.
inline constexpr int kIconSide = 256;
// The sizes of the desktop's icon theme the application icon is painted at.
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

QImage paintBackground(qreal scale);
QImage paintConditions(qreal scale);
QImage paintPlay(qreal scale);
QImage paintPause(qreal scale);
QImage paintStop(qreal scale);
QImage paintZoomReset(qreal scale);
QImage paintZoomIn(qreal scale);
QImage paintZoomOut(qreal scale);
// The lit state of an area button, laid over the painted button of the area on show.
QImage paintAreaLit(qreal scale);
// The application icon: the window's icon at 1x is the kIconSide picture; the desktop's icon
// theme gets the same drawing at every size of kThemeIconSizes (reduced below 1x).
QImage paintIcon(qreal scale);

} // namespace artgen
