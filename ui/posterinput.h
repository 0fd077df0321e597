#pragma once

#include <QPoint>
#include <QString>

#include <optional>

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

// The pan-drag state of the poster view: a plain left press starts a drag, moves report how far
// to scroll, the left button's release ends it.
class TPanDrag
{
public:
    bool DragActive = false;
    QPoint DragLast;

    // A press in the view. Starts a drag (true) only for the left button with nothing else held:
    // no other button, no Shift, Ctrl, Alt or Meta, and not the second press of a double-click.
    bool mouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                   bool doubleClick, QPoint position);
    // The mouse moved to `position`: while dragging, how far to scroll the view so the picture
    // follows the mouse (DragLast - position); nothing otherwise.
    std::optional<QPoint> mouseMove(QPoint position);
    // A button went up: true for the left button, which ends any drag (the view goes back to
    // its sharp filter); other buttons change nothing.
    bool mouseUp(Qt::MouseButton button);
};
