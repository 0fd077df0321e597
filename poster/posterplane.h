#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

namespace poster {

// Gives memory of its own (a plane's, a file's bytes) back to the system.
struct TMemoryRelease
{
    std::size_t mapped = 0;
    void operator()(uchar *bits) const;
};

using TOwnMemory = std::unique_ptr<uchar, TMemoryRelease>;

// `bytes` of memory of its own, straight from the system and back to it as soon as it goes
// (not kept in the allocator's heap for whatever comes next), untouched until first written;
// null if it cannot be had.
TOwnMemory mapOwnMemory(std::size_t bytes);

// One picture held in memory of its own that is given back to the system when the plane goes,
// in one of three pixel layouts: 4 bytes B, G, R, X with X = 0xFF (QImage::Format_RGB32 on
// little-endian machines), 3 bytes B, G, R (QImage::Format_BGR888) or one sample of a JPEG
// plane (Y, Cb or Cr; QImage::Format_Grayscale8). Fresh planes are not
// touched: the first writer faults the pages in, so whoever fills a plane from several threads
// also spreads that cost.
class TPosterPlane
{
public:
    TPosterPlane() = default;

    // A plane of width x height pixels of `bytesPerPixel` (1, 3 or 4) bytes with untouched
    // contents, or a null plane if the memory cannot be had. Its rows may be longer and more of
    // them (`storedWidth` x `storedHeight`, for a decoder that writes whole blocks).
    // A few bytes past the last pixel stay readable, so a 3-byte pixel can be read as 4.
    static TPosterPlane allocate(int width, int height, int bytesPerPixel = 4, int storedWidth = 0,
                                 int storedHeight = 0);

    bool isNull() const { return !m_bits; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return {m_width, m_height}; }
    int bytesPerPixel() const { return m_bytesPerPixel; }
    // Bytes from one row to the next.
    qsizetype stride() const { return m_stride; }
    int storedHeight() const { return m_storedHeight; }
    std::size_t byteCount() const { return m_bytes; }

    uchar *bits() { return m_bits.get(); }
    const uchar *bits() const { return m_bits.get(); }
    uchar *scanLine(int y) { return m_bits.get() + y * stride(); }
    const uchar *scanLine(int y) const { return m_bits.get() + y * stride(); }

    // Faults in the bytes [offset, offset + length) for writing without changing them, so it may
    // run while another thread is writing there. Returns false where the system cannot do that.
    bool prefault(std::size_t offset, std::size_t length);

    // A QImage that shares this plane's pixels (valid while the plane lives).
    QImage image() const;

private:
    TOwnMemory m_bits;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerPixel = 4;
    qsizetype m_stride = 0;
    int m_storedHeight = 0;
    std::size_t m_bytes = 0;
};

// How a poster's full picture is held: as colours (3 bytes B, G, R a pixel), or in the JPEG's
// own planes: Y at full size and, for colour, Cb and Cr reduced by `chromaX` x `chromaY` (1 or
// 2 each: 4:4:4, 4:2:2, 4:2:0), converted to colours only where a frame is drawn.
struct TPosterShape
{
    int width = 0;
    int height = 0;
    bool planar = false;
    int planes = 1; // planar: 1 (grey) or 3
    int chromaX = 1;
    int chromaY = 1;
    // Planar: rows and columns stored for a decoder that writes whole MCUs.
    int storedWidth = 0;
    int storedHeight = 0;
    int bytesPerPixel = 3; // not planar: 3, or 4 for inks
    bool operator==(const TPosterShape &) const = default;
};

// Converts JPEG (full-range) Y, Cb, Cr samples of `count` pixels to B, G, R, 0xFF. Null `cb`:
// grey.
void convertYCbCrRow(const uchar *y, const uchar *cb, const uchar *cr, int count, uchar *bgrx);

// Writes rows [firstRow, endRow) of `half` (4-byte pixels), which is `full` (3- or 4-byte
// pixels) reduced to half its width and height (rounded up), each pixel the rounded mean of the
// 2 x 2 pixels it covers; at an odd right or bottom edge the last column or row stands in for
// the missing one.
void downsampleRows(const TPosterPlane &full, TPosterPlane &half, int firstRow, int endRow);

// A decoded poster ready to draw: the full picture and the same picture at 1/4 and 1/8 of its
// size (fewer levels for tiny pictures). Each smaller level is what halving the level above it
// again and again would give (2 x 2 means of 2 x 2 means, or 4 x 4 means straight from the
// planes). There is no half-size level: a view between 1/4 and 1 reads the full picture, which
// the resampler does well within a frame. The full picture is held in the JPEG's planes
// (TPosterShape) or as colours of 3 bytes a pixel (4 for inks); the smaller levels as colours of 4.
class TPoster
{
public:
    static constexpr int kMaxLevels = 3;

    // A poster whose full picture is `full`, with the smaller levels allocated (untouched) but
    // not yet computed. Null if the memory for them cannot be had.
    static std::unique_ptr<TPoster> create(TPosterPlane full);
    // A poster of `shape`, its planes and levels allocated (untouched); null without memory.
    static std::unique_ptr<TPoster> create(const TPosterShape &shape);
    const TPosterShape &shape() const { return m_shape; }
    bool isPlanar() const { return m_shape.planar; }
    // Plane 0 is Y (the same as level 0), 1 and 2 are Cb and Cr; planar posters only.
    int planeCount() const { return m_shape.planar ? m_shape.planes : 0; }
    const TPosterPlane &plane(int c) const { return c == 0 ? m_levels.front() : m_chroma[std::size_t(c - 1)]; }
    TPosterPlane &plane(int c) { return c == 0 ? m_levels.front() : m_chroma[std::size_t(c - 1)]; }
    // Every plane of memory the poster holds.
    std::vector<TPosterPlane *> memory();
    // A level as Format_RGB32 colours (a copy), or of `area` of it.
    QImage image(int level, QRect area = {}) const;

    // The sizes of the levels of a width x height poster, largest first.
    static std::vector<QSize> levelSizes(int width, int height);

    int width() const { return m_levels.front().width(); }
    int height() const { return m_levels.front().height(); }
    int levelCount() const { return int(m_levels.size()); }
    // Level 0 is the full picture; level n is reduced by 2^levelShift(n).
    const TPosterPlane &level(int n) const { return m_levels[std::size_t(n)]; }
    TPosterPlane &level(int n) { return m_levels[std::size_t(n)]; }
    static int levelShift(int n) { return n == 0 ? 0 : n + 1; }

    // Computes the smaller levels from rows [firstRow, endRow) of the full picture. firstRow
    // must be a multiple of 2^levelShift(levelCount-1) (8) and endRow too unless it is the
    // picture's height, so bands computed on different threads meet exactly.
    void buildLevelsForRows(int firstRow, int endRow);
    // Computes all smaller levels, on several threads.
    void buildLevels();

    // Total bytes of all levels.
    std::size_t byteCount() const;

private:
    void buildPlanarLevelRows(int firstRow, int endRow);

    TPosterShape m_shape;
    std::vector<TPosterPlane> m_levels;
    std::vector<TPosterPlane> m_chroma;
};

} // namespace poster
