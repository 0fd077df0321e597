#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The status line in its parts, so that a strip too narrow for all of it gives them up in the
// order that costs the student least: first a long note shortens, then the study marks go from
// the last, then the title shortens; the verb and the times go last.
struct TStatusLine
{
    // What the player does and with what ("Playing Fuel Panel", "Go to"), the times after it
    // with their separator (" — 0:42 / 3:10 · 1.2 ×"), a note after those
    // (" (no audio output device — playing silently)"), and the study marks ("1 of 3 · 4:10
    // left", "repeat" ...).
    QString head;
    QString time;
    QString note;
    QStringList marks;

    // Splits a player's status text: the times start at the last " — " before a clock, and a
    // note in brackets after them closes it.
    static TStatusLine fromStatus(const QString &status);

    QString text() const;
    // The status label's mark-up; the text shows literally.
    QString markup() const;
    // markup() given up in that order until `width` of it is at most `room`; what still does not
    // fit is left to the label, which keeps the times.
    QString fittedMarkup(const std::function<qreal(const QString &markup)> &width, qreal room) const;
};
