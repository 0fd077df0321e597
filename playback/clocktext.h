#pragma once

#include <QString>

// "m:ss", or "h:mm:ss" from an hour on, for a time in milliseconds (less than 0 reads as 0):
// the one form every time the student sees is written in.
inline QString clockText(qint64 ms)
{
    const qint64 total = qMax<qint64>(0, ms) / 1000;
    const QLatin1Char zero('0');
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600)
            .arg(total / 60 % 60, 2, 10, zero)
            .arg(total % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, zero);
}
