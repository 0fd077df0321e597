#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Paints each of the program's pictures; the file names are those the program loads from :/art/.
namespace artgen {

struct TPicture
{
    QString fileName;   // e.g. "background.png"
    QImage (*paint)();  // paints the whole picture
};

// Every picture the program uses, in the order they are written.
const std::vector<TPicture> &pictures();

QImage paintBackground();
QImage paintConditions();
QImage paintPlay();
QImage paintPause();
QImage paintStop();
QImage paintZoomReset();
QImage paintZoomIn();
QImage paintZoomOut();
QImage paintIcon();

} // namespace artgen
