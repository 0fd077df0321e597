#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// The main window's keys that act anywhere in it. Each is a window shortcut; the same keys sent
// to the window by another of the program's windows (the poster viewer passes on the keys it
// has no use for) act as well.
class TStudyKeys : public QObject
{
    Q_OBJECT
public:
    explicit TStudyKeys(QWidget &window);

    // `keys` runs `action` anywhere in the window, and when sent to it.
    void add(const QKeySequence &keys, std::function<void()> action);
    // `keys` runs `action` only when sent to the window: it has a shortcut of its own already.
    void addSentOnly(const QKeySequence &keys, std::function<void()> action);
    // Lets `widget` keep `keys` for itself while it has the keyboard (a list pages with them).
    void keepFor(QWidget *widget, const QList<int> &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry
    {
        QKeySequence keys;
        std::function<void()> action;
    };
    QWidget &m_window;
    QList<TEntry> m_entries;
    QList<QPair<QWidget *, QList<int>>> m_kept;
};
