#pragma once

#include "posterplane.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace poster {

// How a JPEG poster is decoded. The defaults are what the viewer uses.
struct TDecodeOptions
{
    enum class TUpsampling {
        Automatic, // plain chroma upsampling when decoding in strips (exact seams), smooth otherwise
        Plain,
        Smooth,
    };
    TUpsampling upsampling = TUpsampling::Automatic;
    // Decode the strips between restart markers on several threads when the file has them.
    bool allowStrips = true;
    // About how many pixel rows each strip holds.
    int stripRows = 64;
    // Largest number of bytes a decoded poster (all levels) may take; 0 = decided from the
    // machine's memory.
    std::size_t memoryLimit = 0;
};

// The outcome of opening a poster: the poster ready to draw, or a message saying why not.
struct TPosterLoad
{
    std::unique_ptr<TPoster> poster;
    // Empty on success; otherwise why the file cannot be shown, in words for the user
    // ("the file does not exist").
    QString error;
    // How many strips were decoded side by side (1 = the picture was decoded in one piece).
    int strips = 0;

    bool ok() const { return poster != nullptr; }
};

// Reads and decodes the JPEG file at `path` and builds its smaller levels. Never throws; every
// failure comes back as an error message.
TPosterLoad LoadPoster(const QString &path, const TDecodeOptions &options = {});

// The same for a JPEG file already in memory.
TPosterLoad DecodePoster(const uchar *data, qsizetype size, const TDecodeOptions &options = {});

// The most memory a poster may take on this machine: a share of its physical memory.
std::size_t PosterMemoryLimit();

// Bytes a poster of width x height pixels takes with all its levels.
std::size_t PosterBytesFor(int width, int height);

} // namespace poster
