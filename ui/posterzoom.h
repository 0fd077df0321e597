#pragma once

#include <QString>

// The poster viewer's zoom: `Scale` is a 32-bit float stepped by 0.1 in double precision and
// rounded back, so from 1.0 the reachable values are 0.1, 0.2 ... 2.0 (each the float nearest
// to it: the lowest a little below 0.1, the highest a little above 2.0).
class TPosterZoom
{
public:
    float Scale = 1.0f;

    // One step up; refused (false, nothing changes) when Scale is already above 2.0.
    bool zoomIn();
    // One step down; refused (false, nothing changes) when Scale is already below 0.1.
    bool zoomOut();
    // Back to 1.0.
    void reset() { Scale = 1.0f; }
    // The window caption for the current Scale, "Cockpit Panel Poster Viewer - Zoom: 1.3".
    QString caption() const;
};
