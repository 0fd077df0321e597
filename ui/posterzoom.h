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
    // The largest reachable Scale at or below `fit` (the lowest one when even that is above),
    // reached the way the steps reach it.
    void fit(double fit);
};

// Adds up a wheel's turns and hands out whole notches of 120 units: a high-resolution wheel or
// a touchpad then takes one step per notch's worth of turning, as Qt's own views do. A turn the
// other way starts afresh.
class TWheelNotches
{
public:
    // Notches completed by a turn of `delta` (positive away from the user), signed.
    int add(int delta);
    void reset() { m_rest = 0; }

private:
    int m_rest = 0;
};
