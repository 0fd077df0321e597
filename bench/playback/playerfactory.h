#pragma once

#include "qtmediaplayer.h"

#include <memory>

// The player the stress bench drives.
namespace benchplayer {
inline constexpr const char *kName = "Qt Multimedia adapter";
inline std::unique_ptr<IMediaPlayer> Make()
{
    return std::make_unique<TQtMediaPlayer>();
}
} // namespace benchplayer
