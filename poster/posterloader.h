#pragma once

#include "poster/posterplane.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>

namespace poster {

struct TJpegLayout;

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
    // Keep grey and Y, Cb, Cr pictures of the usual samplings in the JPEG's own planes (less
    // memory, no colour conversion but where a frame is drawn); otherwise as colours.
    bool planes = true;
    // About how many pixel rows each strip holds.
    int stripRows = 64;
    // Largest number of bytes a decoded poster (all levels) may take; 0 = decided from the
    // machine's memory.
    std::size_t memoryLimit = 0;
    // Set from another thread to give the decode up: it then fails, handing its memory back.
    const std::atomic<bool> *cancel = nullptr;
};

// The outcome of opening a poster: the poster ready to draw, or a message saying why not.
struct TPosterLoad
{
    std::unique_ptr<TPoster> poster;
    // After a failure: the poster handed in for reuse, when it was kept (its pixels are not
    // to be shown any more), so the next load can still use its memory.
    std::unique_ptr<TPoster> spare;
    // Empty on success; otherwise why the file cannot be shown, in words for the user
    // ("the file does not exist").
    QString error;
    // How many strips were decoded side by side (1 = the picture was decoded in one piece).
    int strips = 0;

    bool ok() const { return poster != nullptr; }
};

// Reads and decodes the JPEG file at `path` (a regular file: anything else is refused without
// waiting on it) and builds its smaller levels. Never throws; every failure comes back as an
// error message. Damage the decoder gets past is shown as it decodes it; picture data that ends
// before the picture does is refused as a file cut short.
//
// `reuse` is a poster no longer shown whose memory may be taken: a poster of the same size and
// kind is decoded into it, so its pages are neither given back nor zeroed and faulted in again;
// one of another size is let go before the new one is allocated. A file refused before decoding
// leaves it untouched in `spare`.
TPosterLoad loadPoster(const QString &path, const TDecodeOptions &options = {}, std::unique_ptr<TPoster> reuse = {});

// The same for a JPEG file already in memory.
TPosterLoad decodePoster(const uchar *data, qsizetype size, const TDecodeOptions &options = {},
                         std::unique_ptr<TPoster> reuse = {});

// Hands memory the program has freed (a poster's file, the decoder's buffers) back to the
// system, once a poster is let go for good.
void giveBackFreedMemory();

// The most memory a poster may take on this machine: a share of its physical memory.
std::size_t posterMemoryLimit();

// Bytes a poster of width x height pixels takes with all its levels, its full picture holding
// `bytesPerPixel` bytes a pixel (3; 4 for CMYK files, which decode through four inks).
std::size_t posterBytesFor(int width, int height, int bytesPerPixel = 3);

// The fewest bytes a JPEG file with this layout can take: each 8 x 8 block of Huffman-coded
// data costs at least two bits in a sequential file (its DC code and an end-of-block code) and
// one in a progressive file (its DC code). 0 for arithmetic coding, where a plain block can
// cost next to nothing (such files are checked by decoding them before memory is taken).
qint64 minimumJpegBytes(const TJpegLayout &layout);

} // namespace poster
