#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QKeyEvent;
class QShortcut;
class QWidget;

// One row of the key table: the keys, how the help and the README name them, what they do.
struct TKeyRow
{
    // The keys that run `action`; a row without keys or action only lists keys that are handled
    // where they are pressed (the list's, the poster viewer's).
    QList<QKeySequence> keys;
    // The keys as the help panel and the README's key list write them; empty in a row that the
    // help lists with the named row above it (Alt+2 under Alt+1).
    QString name;
    // What they do, in the help panel's words.
    QString help;
    std::function<void()> action;
    // Whether a key held down acts again and again (a seek, the volume); a switch (pause, mute,
    // repeat, the help) acts once however long it is held.
    bool repeats = false;
};

// The program's one table of keys: it makes the window's shortcuts, answers the keys another
// window hands on, and gives the help its lines. A row is added, nothing else is written.
class TKeyTable : public QObject
{
    Q_OBJECT
public:
    explicit TKeyTable(QList<TKeyRow> rows, QObject *parent = nullptr);

    const QList<TKeyRow> &rows() const { return m_rows; }
    // The row whose keys hold `pressed`, or nullptr. The keyboard's special keys (media,
    // volume) count with Shift held too: Shift+Play is the Pause key on most keyboards.
    const TKeyRow *find(QKeyCombination pressed) const;
    // Runs the action for `pressed`; false when no row has one for it. A repeat of a key held
    // down is taken, and runs the action only for a row that repeats.
    bool trigger(QKeyCombination pressed, bool autoRepeat = false) const;
    // A shortcut on `window` for every key that has an action.
    void registerShortcuts(QWidget &window);
    // Whether the keys act at all (they do not while a screen covers the window).
    void setEnabled(bool enabled);
    // While `widget` has the keyboard it keeps `keys` for itself: no row acts on them.
    void keepFor(QWidget *widget, const QList<int> &keys);
    // Whether `focus` keeps `pressed` for itself.
    bool keeps(const QWidget *focus, QKeyCombination pressed) const;
    // The keys and what they do, one pair a named row, in the table's order.
    QList<QPair<QString, QString>> helpLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<TKeyRow> m_rows;
    QList<QPair<QWidget *, QList<int>>> m_kept;
    QList<QShortcut *> m_shortcuts;
    bool m_enabled = true;
};
