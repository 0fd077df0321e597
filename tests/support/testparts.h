#pragma once

#include "tests/support/fakemediaplayer.h"
#include "ui/mainparts.h"

#include <memory>

// Main-window parts for a test: the scripted player, and `online` parts, which by default never
// leave the machine (downloads fail at once, links open nothing, no boxes are shown).
inline TMainParts fakeMainParts(TOnlineParts online = {})
{
    TMainParts parts;
    parts.makePlayer = [] { return std::make_unique<TFakeMediaPlayer>(); };
    parts.online = std::move(online);
    return parts;
}
