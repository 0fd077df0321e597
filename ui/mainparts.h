#pragma once

#include "online/onlineservices.h"
#include "playback/mediaplayer.h"

#include <functional>
#include <memory>

// Everything the main window works with that lies outside it: the media player and the online
// parts (web addresses, HTTP clients, the link opener, the message boxes). The program passes
// its real parts; a test passes fakes. A part left empty is a harmless stand-in: a player that
// plays nothing, downloads that fail at once without a name lookup, links that open nothing
// and no message boxes.
struct TMainParts
{
    // Makes the window's media player; called once, while the window is built.
    std::function<std::unique_ptr<IMediaPlayer>()> makePlayer;
    TOnlineParts online;
};
