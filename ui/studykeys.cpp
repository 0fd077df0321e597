/*
 * Typed keys run their actions through Qt's shortcuts, and key presses sent by the program through
 * an event filter on the window; add() sets up both routes. The same filter, put on other widgets
 * by keepFor(), holds chosen keys back from the shortcuts.
 */
#include "ui/studykeys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

TStudyKeys::TStudyKeys(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

void TStudyKeys::add(const QKeySequence &keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, &m_window);
    shortcut->setContext(Qt::WindowShortcut);
    // Copied here, because the next line moves the action away.
    connect(shortcut, &QShortcut::activated, this, action);
    addSentOnly(keys, std::move(action));
}

void TStudyKeys::addSentOnly(const QKeySequence &keys, std::function<void()> action)
{
    m_entries.append({keys, std::move(action)});
}

void TStudyKeys::keepFor(QWidget *widget, const QList<int> &keys)
{
    m_kept.append({widget, keys});
    widget->installEventFilter(this);
}

bool TStudyKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        for (const auto &[widget, keys] : std::as_const(m_kept)) {
            if (watched == widget && key->modifiers() == Qt::NoModifier && keys.contains(key->key())) {
                // An accepted override stops the shortcut, and Qt then delivers the key to the
                // widget as an ordinary press.
                event->accept();
                return true;
            }
        }
    }
    // Keys that reach the window itself from the keyboard have had their shortcut already; only
    // those another window sends here are looked up.
    if (event->type() == QEvent::KeyPress && watched == &m_window && !event->spontaneous()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // The first entry added for the keys wins; a sequence of several keys is no exact match
        // for one press.
        for (const TEntry &entry : std::as_const(m_entries)) {
            if (entry.keys.matches(pressed) == QKeySequence::ExactMatch) {
                entry.action();
                event->accept();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
