#include "ui/statusnews.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

const QRegularExpression kClock(QStringLiteral("\\b(\\d+):(\\d\\d)(?::(\\d\\d))?\\b"));

// The first time in the text in seconds, or -1.
qint64 firstClockSeconds(const QString &text)
{
    const QRegularExpressionMatch m = kClock.match(text);
    if (!m.hasMatch())
        return -1;
    if (m.captured(3).isEmpty())
        return m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
    return (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 + m.captured(3).toLongLong();
}

} // namespace

bool TStatusNews::note(const QString &text, qint64 atMs)
{
    QString gist = text;
    gist.replace(kClock, QStringLiteral("#"));
    const qint64 clock = firstClockSeconds(text);
    const bool first = !m_noted;
    const QString oldGist = std::exchange(m_gist, gist);
    const qint64 oldClock = std::exchange(m_clockSeconds, clock);
    // The clock ticks about once a second; a longer pause between two texts (a pause, a
    // stall) is no reason for it to have run further.
    const double elapsed = std::clamp((atMs - std::exchange(m_at, atMs)) / 1000.0, 0.0, 1.5);
    m_noted = true;
    if (first)
        return false;
    if (gist != oldGist)
        return true;
    if (clock < 0 || oldClock < 0 || clock == oldClock)
        return false;
    const qint64 moved = clock - oldClock;
    // One second more than the fastest clock could have run covers the clock's rounding.
    return moved < 0 || moved > kFastestClock * elapsed + 1;
}
