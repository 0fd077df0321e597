#pragma once

#include <QString>

// Tells which changes of the status line are news to a listener: a change of what it says, or
// a jump of its time (a seek), but not the clock's steady ticks while a lesson plays.
class TStatusNews
{
public:
    // The fastest the status's clock runs (the highest speed), in seconds per second.
    static constexpr double kFastestClock = 2.0;

    // Takes the status `text` as shown `atMs` milliseconds after any fixed moment; true when
    // it is news beside the text noted before it. The first text noted is not news.
    bool note(const QString &text, qint64 atMs);

private:
    bool m_noted = false;
    QString m_gist;
    qint64 m_clockSeconds = -1;
    qint64 m_at = 0;
};
