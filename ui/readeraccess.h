#pragma once

#include <QString>

class QWidget;

// How the main window reads for a screen reader beyond what each control tells of itself: the
// window is a frame, the conditions screen a dialog, the face under that screen is not there
// for the reader, and a few changes are told as notifications, which a reader speaks whatever
// has the focus.
namespace readeraccess {

// Makes the window and the conditions screen read as above; once per program, further calls
// do nothing.
void install();

// True while the conditions screen of `widget`'s window covers `widget` (it is not on that
// screen): the reader is told the widget is not showing and its actions do nothing.
bool coveredForReader(const QWidget *widget);

// Has a screen reader say `text` now, once: a notification in `near`'s window shows with it.
// Without a reader listening, nothing happens.
void announce(QWidget *near, const QString &text);

} // namespace readeraccess
