#pragma once

#include "online/httpclient.h"

#include <QString>

// Short limits for downloads from the loopback test servers, so failures come quickly.
inline THttpSettings quickSettings()
{
    THttpSettings s;
    s.connectTimeoutMs = 2000;
    s.totalTimeoutMs = 4000;
    return s;
}

// What a failed download gives instead of a text.
inline const QString kFallback = QStringLiteral("FALLBACK");
