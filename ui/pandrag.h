#pragma once

#include <QPoint>

#include <optional>

// The pan-drag state of the poster view: a plain left press starts a drag, moves report how far
// to scroll, the left button's release ends it.
class TPanDrag
{
public:
    bool DragActive = false;
    QPoint DragLast;

    // A press in the view. Starts a drag (true) only for the left button with nothing else held:
    // no other button, no Shift, Ctrl, Alt or Meta, and not the second press of a double-click.
    bool mouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick,
                   QPoint position);
    // The mouse moved to `position`: while dragging, how far to scroll the view so the picture
    // follows the mouse (DragLast - position); nothing otherwise.
    std::optional<QPoint> mouseMove(QPoint position);
    // A button went up: true for the left button, which ends any drag (the view goes back to
    // its sharp filter); other buttons change nothing.
    bool mouseUp(Qt::MouseButton button);
};
