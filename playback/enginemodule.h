#pragma once

#include "playback/mediaplayer.h"

#include <QString>
#include <QStringList>

#include <memory>

// The audio engine lives in a module of its own, loaded when the first recording is readied, so
// that the program starts without GStreamer and its libraries. The module exports one entry,
// kEngineEntry, of type TEngineEntry, which makes a new media player.
namespace enginemodule {

using TEngineEntry = IMediaPlayer *(*)();
inline constexpr const char *kEngineEntry = "sondrel_make_media_player";
// The file name of the GStreamer engine.
inline constexpr const char *kGstModule = "sondrel_gst.so";

// Where a program in `programDir` looks for its modules, first to last: modules/ beside it (a
// build tree or a portable copy), then the installed tree's library folder relative to it.
QStringList searchFolders(const QString &programDir);

// What loading a module gave: a player, or why there is none (in words for the log).
struct TLoaded
{
    std::unique_ptr<IMediaPlayer> player;
    QString failure;
};

// Loads the module at `path` (kept loaded for the rest of the process) and makes a player with
// its entry.
TLoaded loadFrom(const QString &path);
// Loads `fileName` from the first of `folders` that holds it.
TLoaded loadFirst(const QStringList &folders, const QString &fileName);
// The GStreamer engine beside the running program; no player when it cannot be loaded.
std::unique_ptr<IMediaPlayer> loadGstPlayer();

} // namespace enginemodule
