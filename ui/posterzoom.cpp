#include "posterzoom.h"

bool TPosterZoom::zoomIn()
{
    if (static_cast<double>(Scale) > 2.0)
        return false;
    Scale = static_cast<float>(static_cast<double>(Scale) + 0.1);
    return true;
}

bool TPosterZoom::zoomOut()
{
    if (static_cast<double>(Scale) < 0.1)
        return false;
    Scale = static_cast<float>(static_cast<double>(Scale) - 0.1);
    return true;
}

QString TPosterZoom::caption() const
{
    return QString::asprintf("Cockpit Panel Poster Viewer - Zoom: %0.1f", static_cast<double>(Scale));
}
