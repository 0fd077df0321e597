/*
 * Turns press, move and release into scroll steps, each measured from the previous mouse position,
 * so the steps of one drag add up to its whole path.
 */
#include "ui/pandrag.h"

bool TPanDrag::mouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         bool doubleClick, QPoint position)
{
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (button != Qt::LeftButton || buttons != Qt::LeftButton || (modifiers & held) || doubleClick)
        return false;
    DragLast = position;
    DragActive = true;
    return true;
}

std::optional<QPoint> TPanDrag::mouseMove(QPoint position)
{
    if (!DragActive)
        return std::nullopt;
    // Old minus new: a move from (50, 40) to (45, 42) gives (5, -2).
    const QPoint delta = DragLast - position;
    DragLast = position;
    return delta;
}

bool TPanDrag::mouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return false;
    DragActive = false;
    return true;
}
