#pragma once

#include "poster/posterplane.h"

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace poster {

// The pixels a resampler reads: 4-byte B, G, R, X or 3-byte B, G, R pixels, rows `stride`
// bytes apart.
struct TPixels
{
    const uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    int bytesPerPixel = 4;

    static TPixels of(const TPosterPlane &plane)
    {
        return {plane.bits(), plane.width(), plane.height(), plane.stride(), plane.bytesPerPixel()};
    }
    // `image` must be Format_RGB32 (or ARGB32) or Format_BGR888, and outlive the view.
    static TPixels of(const QImage &image)
    {
        return {image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.depth() / 8};
    }
};

enum class TFilter {
    Nearest, // fast, for frames while the picture moves
    Lanczos, // sharp, for the picture at rest (3 lobes)
};

// Maps output pixels onto the picture: the picture is drawn `scale` times its size, and output
// pixel (x, y) shows the point (origin.x + x + 0.5, origin.y + y + 0.5) of that drawing.
struct TPlacement
{
    double scale = 1.0;
    QPointF origin;
};

// For one axis: which source pixels each output pixel takes and with what weights.
struct TTaps
{
    std::vector<int> first; // first source index per output pixel
    std::vector<int> count; // number of taps per output pixel
    std::vector<int16_t> weights; // `stride` weights per output pixel, summing to 1 << 14
    int stride = 0;
};

// Lanczos (3 lobes) taps for `outputs` pixels along an axis of `sourceLength` pixels, at `scale`
// with output pixel d centred on source coordinate (origin + d + 0.5) / scale - 0.5. When
// reducing, the kernel widens by 1/scale so every source pixel contributes. Taps outside the
// source are left out and the others renormalised.
TTaps lanczosTaps(int sourceLength, int outputs, double scale, double origin);

// The source index nearest-neighbour sampling takes for each output pixel along an axis.
std::vector<int> nearestIndices(int sourceLength, int outputs, double scale, double origin);

// The Lanczos kernel with 3 lobes.
double lanczos3(double x);

// Resamples `source` into all of `target` (Format_RGB32) as `placement` says, spreading the rows
// over several threads when `parallel`. The X byte of every output pixel is 0xFF.
void resample(const TPixels &source, QImage &target, const TPlacement &placement, TFilter filter, bool parallel = true);

// Which level of `poster` to draw from at `scale`: the smallest level that is still at least
// as large as the drawing.
int levelForScale(const TPoster &poster, double scale);

// Draws the part of `poster` at `placement` (scale relative to the full picture) into `target`,
// from the level LevelForScale picks.
void renderPoster(const TPoster &poster, QImage &target, const TPlacement &placement, TFilter filter,
                  bool parallel = true);

} // namespace poster
