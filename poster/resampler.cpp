/*
 * Draws a poster at a given scale and origin into a 32-bit image, by Lanczos filtering or by
 * picking the nearest pixel. renderPoster() chooses a stored level and sends planar full pictures
 * to resamplePlanes() and everything else to resample(). Either way the column and row tables are
 * worked out first and then only read, while bands of output rows, which never overlap, are drawn
 * on one thread or several. In the Lanczos paths each output row is made in two steps: weighted
 * source rows become one line of int16 values, and that line is then weighted across into pixels.
 */
#include "poster/resampler.h"

#include "poster/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace poster {

namespace {

// Weights are fixed-point with 1.0 = 16384, so a weight of exactly 1 still fits an int16. The
// shifts and rounding terms of both passes depend on this: 14 bits come in with each set of
// weights, 8 leave in the vertical pass and the remaining 20 in the horizontal one.
constexpr int kWeightBits = 14;
constexpr int kLobes = 3;
// Rows handed to one thread at a time.
constexpr int kBandRows = 8;

// Vertical pass of one output row: `span` source pixels from column `firstColumn` of each tap
// row, weighted, kept at 64 times their value (int16, room for the kernel's overshoot), one
// value per source byte.
void verticalPass(const TPixels &source, const TTaps &taps, int row, int firstColumn, int span, int16_t *out)
{
    const int first = taps.first[std::size_t(row)];
    const int count = taps.count[std::size_t(row)];
    const int16_t *w = taps.weights.data() + std::size_t(row) * std::size_t(taps.stride);
    const int bpp = source.bytesPerPixel;
    const int bytes = span * bpp;
    const qsizetype firstByte = qsizetype(firstColumn) * bpp;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << 7);
    // Counts bytes, not pixels, since every channel gets the same row weights. Whole blocks run
    // only while 16 bytes remain, so no load reaches beyond the span; the plain loop below
    // finishes the rest.
    for (; i + 16 <= bytes; i += 16) {
        __m128i acc0 = _mm_setzero_si128(), acc1 = acc0, acc2 = acc0, acc3 = acc0;
        for (int t = 0; t < count; t += 2) {
            const uchar *rowA = source.bits + qsizetype(first + t) * source.stride + firstByte + i;
            const bool pair = t + 1 < count;
            // With an odd number of taps the last one has no partner: its own row is read twice
            // and the second copy weighs 0, so no row beyond the taps is touched.
            const uchar *rowB = pair ? rowA + source.stride : rowA;
            const int weightB = pair ? w[t + 1] : 0;
            // Each 32-bit lane holds w[t] in its low half and the partner's weight in its high
            // half, matching the order in which the unpacks below place bytes of row A and row B.
            // The casts through uint16_t keep a negative weight's sign bits out of the other half.
            const __m128i weights = _mm_set1_epi32(int((uint32_t(uint16_t(weightB)) << 16) | uint16_t(w[t])));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rowA));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rowB));
            const __m128i low = _mm_unpacklo_epi8(a, b);
            const __m128i high = _mm_unpackhi_epi8(a, b);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
        }
        // Adds half of 256 and drops 8 of the 14 weight bits, leaving 64 times the value: a flat
        // 255 gives 255 * 16384 / 256 = 16320, about half of the int16 range.
        acc0 = _mm_srai_epi32(_mm_add_epi32(acc0, round), 8);
        acc1 = _mm_srai_epi32(_mm_add_epi32(acc1, round), 8);
        acc2 = _mm_srai_epi32(_mm_add_epi32(acc2, round), 8);
        acc3 = _mm_srai_epi32(_mm_add_epi32(acc3, round), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(acc0, acc1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_packs_epi32(acc2, acc3));
    }
#endif
    for (; i < bytes; ++i) {
        int acc = 0;
        for (int t = 0; t < count; ++t)
            acc += int(w[t]) * source.bits[qsizetype(first + t) * source.stride + firstByte + i];
        // The clamp does what the saturating pack does in the block above, so a byte comes out the
        // same whichever loop handles it.
        out[i] = int16_t(std::clamp((acc + (1 << 7)) >> 8, -32768, 32767));
    }
}

// Horizontal pass: output pixels from the vertical pass's row of `Bpp` values a pixel (which
// starts at source column `firstColumn` and has spare zero values at its end).
template <int Bpp>
void horizontalPass(const int16_t *in, const TTaps &taps, int firstColumn, int outputs, uchar *out)
{
    for (int x = 0; x < outputs; ++x) {
        const int first = taps.first[std::size_t(x)] - firstColumn;
        const int count = taps.count[std::size_t(x)];
        const int16_t *w = taps.weights.data() + std::size_t(x) * std::size_t(taps.stride);
        // The line begins at firstColumn, not at source column 0, hence the subtraction above;
        // firstColumn must be the one the vertical pass was given.
        const int16_t *p = in + first * Bpp;
#if defined(__SSE2__)
        __m128i acc = _mm_setzero_si128();
        for (int t = 0; t < count; t += 2) {
            const int weightB = t + 1 < count ? w[t + 1] : 0;
            const __m128i weights = _mm_set1_epi32(int((uint32_t(uint16_t(weightB)) << 16) | uint16_t(w[t])));
            // Pixel t and pixel t + 1, channel by channel side by side (the fourth lane of a
            // 3-byte pixel is left over and replaced below).
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + t * Bpp));
            // Shifting by 2 * Bpp bytes brings pixel t + 1 to the front, and interleaving puts
            // each channel next to its neighbour's, so one multiply-add weighs both pixels and
            // leaves one sum per channel.
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 2 * Bpp)), weights));
        }
        // The values carry 6 extra bits and the weights 14, so 20 bits go, with half of that step
        // added first to round.
        acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << 19)), 20);
        // The packs clamp to 0..255, which catches the kernel's undershoot and overshoot at sharp
        // edges.
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(acc, acc), _mm_setzero_si128());
        const uint32_t pixel = uint32_t(_mm_cvtsi128_si32(packed)) | 0xFF000000u;
        std::memcpy(out + 4 * x, &pixel, 4);
#else
        int acc[3] = {0, 0, 0};
        for (int t = 0; t < count; ++t)
            for (int c = 0; c < 3; ++c)
                acc[c] += int(w[t]) * p[t * Bpp + c];
        for (int c = 0; c < 3; ++c)
            out[4 * x + c] = uchar(std::clamp((acc[c] + (1 << 19)) >> 20, 0, 255));
        out[4 * x + 3] = 0xFF;
#endif
    }
}

// Horizontal pass for one value a pixel, into 8-bit samples.
void horizontalPlanePass(const int16_t *in, const TTaps &taps, int firstColumn, int outputs, uchar *out)
{
    for (int x = 0; x < outputs; ++x) {
        const int first = taps.first[std::size_t(x)] - firstColumn;
        const int count = taps.count[std::size_t(x)];
        const int16_t *w = taps.weights.data() + std::size_t(x) * std::size_t(taps.stride);
        const int16_t *p = in + first;
        int acc = 0;
#if defined(__SSE2__)
        // The weights past `count` are zero and the row has spare values at its end, so whole
        // groups of 8 are weighed.
        __m128i sum = _mm_setzero_si128();
        // May read up to 7 weights past the count, which stay inside this output's own group
        // because the stride is a multiple of 8 and the count never exceeds it.
        for (int t = 0; t < count; t += 8)
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + t)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + t))));
        // Folds the four partial sums into the lowest lane: first the upper two onto the lower
        // two, then the second onto the first.
        sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 8));
        sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 4));
        acc = _mm_cvtsi128_si32(sum);
#else
        for (int t = 0; t < count; ++t)
            acc += int(w[t]) * p[t];
#endif
        out[x] = uchar(std::clamp((acc + (1 << 19)) >> 20, 0, 255));
    }
}

// One plane of a planar poster as the resampler reads it, and its taps for a frame.
struct TPlaneTaps
{
    TPixels source;
    TTaps columns;
    TTaps rows;
    // Filled only for the nearest filter, just as the taps above and the column range below are
    // filled only for Lanczos.
    std::vector<int> nearestColumns;
    std::vector<int> nearestRows;
    // The source columns that some output pixel needs, as a start and a length; the vertical pass
    // computes nothing outside them.
    int firstColumn = 0;
    int span = 0;
};

// Draws a planar poster's full picture: each plane resampled on its own (Cb and Cr drawn at
// the scale that covers the picture with their fewer pixels, which keeps them centred where
// JPEG places them), then the frame's pixels turned into colours.
void resamplePlanes(const TPoster &poster, QImage &target, const TPlacement &placement, TFilter filter, bool parallel)
{
    const int outW = target.width();
    const int outH = target.height();
    const TPosterShape &shape = poster.shape();
    const int planes = poster.planeCount();
    std::vector<TPlaneTaps> taps(static_cast<std::size_t>(planes));
    for (int c = 0; c < planes; ++c) {
        TPlaneTaps &plane = taps[std::size_t(c)];
        plane.source = TPixels::of(poster.plane(c));
        // A plane with half the columns needs twice the scale to cover the same frame: at a
        // placement scale of 0.5, 4:2:0 chroma is drawn at 1.0. The origin stays as it is because
        // it counts output pixels.
        const double scaleX = placement.scale * (c == 0 ? 1 : shape.chromaX);
        const double scaleY = placement.scale * (c == 0 ? 1 : shape.chromaY);
        if (filter == TFilter::Nearest) {
            plane.nearestColumns = nearestIndices(plane.source.width, outW, scaleX, placement.origin.x());
            plane.nearestRows = nearestIndices(plane.source.height, outH, scaleY, placement.origin.y());
            continue;
        }
        plane.columns = lanczosTaps(plane.source.width, outW, scaleX, placement.origin.x());
        plane.rows = lanczosTaps(plane.source.height, outH, scaleY, placement.origin.y());
        plane.firstColumn = plane.columns.first.front();
        // The first source column and the end of the taps do not move left from one output to the
        // next, so the first and last outputs bound all that is read.
        plane.span = plane.columns.first.back() + plane.columns.count.back() - plane.firstColumn;
    }
    const int bands = (outH + kBandRows - 1) / kBandRows;
    auto band = [&](int b) {
        // One buffer per thread, kept between bands to avoid allocating for each; nothing in it
        // carries over from one row to the next.
        thread_local std::vector<int16_t> line;
        thread_local std::vector<uchar> samples;
        samples.resize(std::size_t(outW) * 3);
        uchar *out[3] = {samples.data(), samples.data() + outW, samples.data() + 2 * outW};
        for (int y = b * kBandRows; y < std::min(outH, (b + 1) * kBandRows); ++y) {
            for (int c = 0; c < planes; ++c) {
                const TPlaneTaps &plane = taps[std::size_t(c)];
                if (filter == TFilter::Nearest) {
                    const uchar *in =
                        plane.source.bits + qsizetype(plane.nearestRows[std::size_t(y)]) * plane.source.stride;
                    for (int x = 0; x < outW; ++x)
                        out[c][x] = in[plane.nearestColumns[std::size_t(x)]];
                    continue;
                }
                // Sized anew for each plane, since luma and reduced chroma have different spans;
                // the 8 extra values cover the groups of 8 read in the horizontal pass.
                line.assign(std::size_t(plane.span) + 8, 0);
                verticalPass(plane.source, plane.rows, y, plane.firstColumn, plane.span, line.data());
                horizontalPlanePass(line.data(), plane.columns, plane.firstColumn, outW, out[c]);
            }
            // A grey poster fills only the first row of samples, and the null cb tells the
            // conversion to ignore the others.
            convertYCbCrRow(out[0], planes == 3 ? out[1] : nullptr, out[2], outW, target.scanLine(y));
        }
    };
    if (parallel)
        parallelFor(bands, band);
    else
        for (int b = 0; b < bands; ++b)
            band(b);
}

// Lanczos drawing of interleaved pixels of 3 or 4 bytes. Needs a non-empty target and source,
// which resample() checks, because the ends of the tap tables are read without a test.
void resampleLanczos(const TPixels &source, QImage &target, const TPlacement &placement, bool parallel)
{
    const int outW = target.width();
    const int outH = target.height();
    const TTaps columns = lanczosTaps(source.width, outW, placement.scale, placement.origin.x());
    const TTaps rows = lanczosTaps(source.height, outH, placement.scale, placement.origin.y());
    const int firstColumn = columns.first.front();
    const int endColumn = columns.first.back() + columns.count.back();
    const int span = endColumn - firstColumn;
    // Rounded up, so 1081 rows make 136 bands, the last holding a single row.
    const int bands = (outH + kBandRows - 1) / kBandRows;
    const int bpp = source.bytesPerPixel;
    auto band = [&](int b) {
        thread_local std::vector<int16_t> line;
        // Spare values for the pairwise horizontal taps, which read eight at a time.
        line.assign(std::size_t(span) * std::size_t(bpp) + 8, 0);
        for (int y = b * kBandRows; y < std::min(outH, (b + 1) * kBandRows); ++y) {
            verticalPass(source, rows, y, firstColumn, span, line.data());
            if (bpp == 3)
                horizontalPass<3>(line.data(), columns, firstColumn, outW, target.scanLine(y));
            else
                horizontalPass<4>(line.data(), columns, firstColumn, outW, target.scanLine(y));
        }
    };
    if (parallel)
        parallelFor(bands, band);
    else
        for (int b = 0; b < bands; ++b)
            band(b);
}

void resampleNearest(const TPixels &source, QImage &target, const TPlacement &placement, bool parallel)
{
    const int outW = target.width();
    const int outH = target.height();
    const std::vector<int> columns = nearestIndices(source.width, outW, placement.scale, placement.origin.x());
    const std::vector<int> rows = nearestIndices(source.height, outH, placement.scale, placement.origin.y());
    const int bands = (outH + kBandRows - 1) / kBandRows;
    const int bpp = source.bytesPerPixel;
    auto band = [&](int b) {
        for (int y = b * kBandRows; y < std::min(outH, (b + 1) * kBandRows); ++y) {
            const uchar *in = source.bits + qsizetype(rows[std::size_t(y)]) * source.stride;
            auto *out = reinterpret_cast<uint32_t *>(target.scanLine(y));
            if (bpp == 4) {
                const auto *pixels = reinterpret_cast<const uint32_t *>(in);
                for (int x = 0; x < outW; ++x)
                    out[x] = pixels[columns[std::size_t(x)]] | 0xFF000000u;
            } else {
                for (int x = 0; x < outW; ++x) {
                    const uchar *p = in + qsizetype(columns[std::size_t(x)]) * 3;
                    // Puts B in the lowest byte and 0xFF in the highest, the same value a 4-byte
                    // pixel has when read as a 32-bit word on a little-endian machine.
                    out[x] = 0xFF000000u | uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
                }
            }
        }
    };
    if (parallel)
        parallelFor(bands, band);
    else
        for (int b = 0; b < bands; ++b)
            band(b);
}

} // namespace

// The Lanczos kernel with three lobes: 1 at the centre, 0 at the other whole numbers and beyond 3,
// negative in between in places, e.g. about -0.135 at 1.5. Zero needs its own answer because the
// formula would divide 0 by 0 there.
double lanczos3(double x)
{
    if (x == 0.0)
        return 1.0;
    if (x <= -kLobes || x >= kLobes)
        return 0.0;
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// Works out, for each output pixel along one axis, the first source pixel, the number of pixels
// and their weights. Each output's weights add up to exactly 16384, so flat areas keep their
// value. The scale must be above 0 and the source length at least 1.
TTaps lanczosTaps(int sourceLength, int outputs, double scale, double origin)
{
    TTaps taps;
    const double reduction = std::min(scale, 1.0);
    // When reducing, the kernel is stretched to cover all source pixels that merge into one: at
    // scale 0.5 it reaches 6 pixels each way and the stride becomes 16. When enlarging it stays at
    // 3, with a stride of 8.
    const double support = kLobes / reduction;
    // Rounded up to whole groups of 8, zero beyond each pixel's taps, for passes that weigh
    // 8 taps at a time.
    taps.stride = (int(std::ceil(2.0 * support)) + 1 + 7) / 8 * 8;
    taps.first.resize(std::size_t(outputs));
    taps.count.resize(std::size_t(outputs));
    taps.weights.assign(std::size_t(outputs) * std::size_t(taps.stride), 0);
    std::vector<double> exact(std::size_t(taps.stride));
    for (int d = 0; d < outputs; ++d) {
        // Maps the middle of the output pixel to source coordinates in which pixel i has its
        // centre at i: at scale 0.5 and origin 0, output 0 lands at 0.5, midway between source
        // pixels 0 and 1.
        const double centre = (origin + d + 0.5) / scale - 0.5;
        // Takes only pixels strictly inside the support, where the kernel is not zero, and cuts
        // them off at the picture's edges. For the centre 0.5 with support 6 that is -5 to 6, cut
        // to 0 to 6.
        const int lowest = std::max(0, int(std::floor(centre - support)) + 1);
        const int highest = std::min(sourceLength - 1, int(std::ceil(centre + support)) - 1);
        int16_t *w = taps.weights.data() + std::size_t(d) * std::size_t(taps.stride);
        double sum = 0.0;
        int count = 0;
        for (int i = lowest; i <= highest && count < taps.stride; ++i, ++count) {
            exact[std::size_t(count)] = lanczos3((i - centre) * reduction);
            sum += exact[std::size_t(count)];
        }
        // Also keeps the division by the sum below away from zero.
        if (count == 0 || std::abs(sum) < 1e-9) {
            // Far outside the source (never for visible pixels): take the nearest edge pixel.
            taps.first[std::size_t(d)] = std::clamp(int(std::lround(centre)), 0, sourceLength - 1);
            taps.count[std::size_t(d)] = 1;
            w[0] = int16_t(1 << kWeightBits);
            continue;
        }
        int total = 0;
        int largest = 0;
        for (int t = 0; t < count; ++t) {
            // Dividing by the sum makes up for taps cut off at an edge, which would otherwise
            // darken the border.
            w[t] = int16_t(std::lround(exact[std::size_t(t)] / sum * (1 << kWeightBits)));
            total += w[t];
            if (w[t] > w[largest])
                largest = t;
        }
        // Rounding each weight can leave the total a little off 16384; the largest weight takes
        // the difference, where it matters least in proportion.
        w[largest] = int16_t(w[largest] + ((1 << kWeightBits) - total));
        taps.first[std::size_t(d)] = lowest;
        taps.count[std::size_t(d)] = count;
    }
    return taps;
}

// For each output pixel, the source pixel under its centre, held within the source: at scale 2 and
// origin 0, outputs 0 to 3 give 0, 0, 1, 1.
std::vector<int> nearestIndices(int sourceLength, int outputs, double scale, double origin)
{
    std::vector<int> indices(static_cast<std::size_t>(outputs));
    for (int d = 0; d < outputs; ++d)
        indices[std::size_t(d)] = std::clamp(int(std::floor((origin + d + 0.5) / scale)), 0, sourceLength - 1);
    return indices;
}

void resample(const TPixels &source, QImage &target, const TPlacement &placement, TFilter filter, bool parallel)
{
    // Leaves the target untouched when there is nothing to draw; the functions below rely on these
    // checks.
    if (target.isNull() || !source.bits || source.width <= 0 || source.height <= 0 || placement.scale <= 0.0)
        return;
    if (filter == TFilter::Nearest)
        resampleNearest(source, target, placement, parallel);
    else
        resampleLanczos(source, target, placement, parallel);
}

// Picks the smallest level that still has at least as many pixels as the view needs, so a stored
// level is not enlarged: 0.3 stays on the full picture, 0.2 uses the quarter level and 0.1 the
// eighth.
int levelForScale(const TPoster &poster, double scale)
{
    int level = 0;
    // A little slack so a scale of 0.25 held as a 32-bit float still uses the quarter level.
    while (level + 1 < poster.levelCount() && std::ldexp(1.0, -TPoster::levelShift(level + 1)) >= scale * (1.0 - 1e-5))
        ++level;
    return level;
}

void renderPoster(const TPoster &poster, QImage &target, const TPlacement &placement, TFilter filter, bool parallel)
{
    const int level = levelForScale(poster, placement.scale);
    // Only the full picture is kept in planes; the smaller levels of a planar poster are ordinary
    // colours and take the common path. This branch bypasses resample(), so it makes its own
    // checks of target and scale.
    if (level == 0 && poster.isPlanar()) {
        if (!target.isNull() && placement.scale > 0.0)
            resamplePlanes(poster, target, placement, filter, parallel);
        return;
    }
    TPlacement atLevel = placement;
    // Makes the scale relative to the chosen level: 0.2 on the quarter level becomes 0.8. The
    // origin is in output pixels and so holds for every level.
    atLevel.scale = std::ldexp(placement.scale, TPoster::levelShift(level));
    resample(TPixels::of(poster.level(level)), target, atLevel, filter, parallel);
}

} // namespace poster
