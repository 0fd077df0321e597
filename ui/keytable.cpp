/*
 * Matches key presses to rows and runs their actions, by two routes: QShortcut objects made by
 * registerShortcuts, and trigger() for keys handed in by a caller. Both obey the same enabled flag
 * and the row's repeat setting. Widgets named in keepFor are watched by an event filter, which
 * claims their keys before a window shortcut can fire.
 */
#include "ui/keytable.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {
// Keys past the function keys have no character of their own: back, volume, media, launch.
bool isSpecialKey(Qt::Key key)
{
    return key >= Qt::Key_Back && key < Qt::Key_unknown;
}
} // namespace

TKeyTable::TKeyTable(QList<TKeyRow> rows, QObject *parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
}

const TKeyRow *TKeyTable::find(QKeyCombination pressed) const
{
    const auto lookUp = [this](QKeyCombination combination) -> const TKeyRow * {
        for (const TKeyRow &row : m_rows) {
            for (const QKeySequence &keys : row.keys) {
                // Only sequences of one key press can match here; a sequence of several steps
                // works solely through its shortcut.
                if (keys.count() == 1 && keys[0] == combination)
                    return &row;
            }
        }
        return nullptr;
    };
    // The keypad's keys are the same keys.
    pressed = QKeyCombination(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    // The exact combination goes first, so a row that lists Shift with a special key wins. Only
    // after that is Shift dropped, which lets Shift+Play find a row for Play.
    if (const TKeyRow *row = lookUp(pressed))
        return row;
    if (isSpecialKey(pressed.key()) && (pressed.keyboardModifiers() & Qt::ShiftModifier))
        return lookUp(QKeyCombination(pressed.keyboardModifiers() & ~Qt::ShiftModifier, pressed.key()));
    return nullptr;
}

bool TKeyTable::trigger(QKeyCombination pressed, bool autoRepeat) const
{
    const TKeyRow *row = m_enabled ? find(pressed) : nullptr;
    if (!row || !row->action)
        return false;
    // A repeat that is not acted on still returns true, so the caller counts the key as taken.
    if (!autoRepeat || row->repeats)
        row->action();
    return true;
}

void TKeyTable::registerShortcuts(QWidget &window)
{
    for (const TKeyRow &row : std::as_const(m_rows)) {
        // Rows without an action get no shortcut, which would otherwise take the key from the
        // widget that handles it.
        if (!row.action)
            continue;
        for (const QKeySequence &keys : row.keys) {
            auto *shortcut = new QShortcut(keys, &window);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setEnabled(m_enabled);
            shortcut->setAutoRepeat(row.repeats);
            connect(shortcut, &QShortcut::activated, this, row.action);
            m_shortcuts.append(shortcut);
        }
    }
}

void TKeyTable::setEnabled(bool enabled)
{
    // Remembered as well as passed on, since trigger() checks it and shortcuts registered later
    // start from it.
    m_enabled = enabled;
    for (QShortcut *shortcut : std::as_const(m_shortcuts))
        shortcut->setEnabled(enabled);
}

void TKeyTable::keepFor(QWidget *widget, const QList<int> &keys)
{
    m_kept.append({widget, keys});
    widget->installEventFilter(this);
}

bool TKeyTable::keeps(const QWidget *focus, QKeyCombination pressed) const
{
    // Kept keys are plain ones: a widget that keeps Left still leaves Ctrl+Left to the window. The
    // keypad flag does not count.
    if (pressed.keyboardModifiers() & ~Qt::KeypadModifier)
        return false;
    for (const auto &[widget, keys] : m_kept) {
        if (widget == focus && keys.contains(pressed.key()))
            return true;
    }
    return false;
}

bool TKeyTable::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the override gives the key to the widget instead of to the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        keeps(qobject_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)->keyCombination())) {
        event->accept();
        return true;
    }
    // Everything else passes through, including the key press that follows a claimed override, so
    // the widget handles it as usual.
    return QObject::eventFilter(watched, event);
}

QList<QPair<QString, QString>> TKeyTable::helpLines() const
{
    QList<QPair<QString, QString>> lines;
    for (const TKeyRow &row : m_rows) {
        if (!row.name.isEmpty())
            lines.append({row.name, row.help});
    }
    return lines;
}
