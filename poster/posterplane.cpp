/*
 * Keeps a decoded picture in page-aligned mappings, derives reduced copies from it and hands out
 * parts of it as images. TPoster::create allocates the full picture, the reduced levels and any
 * chroma planes before a pixel is written. Once the full picture is filled, buildLevels, or
 * buildLevelsForRows band by band, makes the quarter level from it and the next level from the
 * quarter. Packed pictures are halved twice on the way, planar ones are averaged per plane and
 * then coloured, so reduced levels hold 4-byte pixels either way. A failed mapping becomes a null
 * plane and then a null poster.
 */
#include "poster/posterplane.h"

#include "poster/parallel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifndef MADV_POPULATE_WRITE
// Linux's own number for this advice, for C library headers that lack it. A kernel that does not
// know it makes madvise fail, which prefault reports as false.
#define MADV_POPULATE_WRITE 23
#endif

namespace poster {

namespace {

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

// munmap needs the length of the mapping, so the deleter carries it; prefault reads the same
// number as its upper bound.
void TMemoryRelease::operator()(uchar *bits) const
{
    if (bits)
        munmap(bits, mapped);
}

// The system hands anonymous pages over zeroed and backs them only when first touched. On failure
// the result is empty, which allocate passes on as a null plane.
TOwnMemory mapOwnMemory(std::size_t bytes)
{
    // Plain pages, no huge ones: a poster's memory is kept for the next poster, so it is faulted
    // in once; fresh huge pages were measured faulting in two to four times slower than plain
    // ones after the machine had been idle, while decoding and drawing were as fast in either.
    void *raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    return TOwnMemory(static_cast<uchar *>(raw), TMemoryRelease{bytes});
}

// storedWidth and storedHeight let rows and columns past the visible picture be kept; values below
// the visible size are raised to it. The size fields are set only after the mapping succeeded, so
// a failed call leaves them at their defaults.
TPosterPlane TPosterPlane::allocate(int width, int height, int bytesPerPixel, int storedWidth, int storedHeight)
{
    TPosterPlane plane;
    if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4))
        return plane;
    storedWidth = std::max(width, storedWidth);
    storedHeight = std::max(height, storedHeight);
    const std::size_t bytes = std::size_t(storedWidth) * std::size_t(storedHeight) * std::size_t(bytesPerPixel);
    // Room for reading the last 3-byte pixel as 4 bytes.
    const std::size_t mapped = (bytes + 4 + pageSize() - 1) / pageSize() * pageSize();
    plane.m_bits = mapOwnMemory(mapped);
    if (!plane.m_bits)
        return plane;
    plane.m_width = width;
    plane.m_height = height;
    plane.m_bytesPerPixel = bytesPerPixel;
    plane.m_stride = qsizetype(storedWidth) * bytesPerPixel;
    plane.m_storedHeight = storedHeight;
    plane.m_bytes = bytes;
    return plane;
}

// Backs a byte range with writable pages ahead of use, leaving its contents alone. A range that
// starts past the pixels, or a null plane, counts as done. After false the memory is still usable:
// pages are then faulted in as they are touched.
bool TPosterPlane::prefault(std::size_t offset, std::size_t length)
{
    if (!m_bits || offset >= m_bytes)
        return true;
    length = std::min(length, m_bytes - offset);
    const std::size_t page = pageSize();
    // madvise wants a page-aligned start, so the range grows outwards to whole pages. With
    // 4096-byte pages, offset 5000 and length 100 become bytes 4096 to 8192.
    const std::size_t begin = offset / page * page;
    const std::size_t end = std::min(m_bits.get_deleter().mapped, (offset + length + page - 1) / page * page);
    return madvise(m_bits.get() + begin, end - begin, MADV_POPULATE_WRITE) == 0;
}

// Wraps the plane's memory without copying a pixel, so the image must not outlive the plane. The
// stride is passed along because stored rows can be longer than the visible width.
QImage TPosterPlane::image() const
{
    if (!m_bits)
        return {};
    const QImage::Format format = m_bytesPerPixel == 1   ? QImage::Format_Grayscale8
                                  : m_bytesPerPixel == 3 ? QImage::Format_BGR888
                                                         : QImage::Format_RGB32;
    return QImage(m_bits.get(), m_width, m_height, stride(), format);
}

namespace {

// One row of a half-size level (4-byte pixels, `outWidth` of them) from two rows of the level
// above (`inWidth` pixels of `inBytes` bytes).
void halveRow(const uchar *a, const uchar *b, int inWidth, int inBytes, uchar *out, int outWidth)
{
    // Columns past the edge repeat the last one: 5 input columns give 3 outputs, and the third
    // reads column 4 twice.
    const int lastColumn = inWidth - 1;
    int x = 0;
    if (inBytes == 4) {
#if defined(__SSE2__)
        const int pairs = inWidth / 2; // output pixels that have two input columns
        const __m128i zero = _mm_setzero_si128();
        const __m128i two = _mm_set1_epi16(2);
        // Two output pixels a turn. The bound keeps the 16-byte loads inside the row: x + 2 <=
        // pairs means that input pixels 2x to 2x + 3 exist. An odd last column is left to the
        // plain loop below.
        for (; x + 2 <= pairs; x += 2) {
            const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 8 * x));
            const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 8 * x));
            // Bytes are widened to 16 bits before adding, since four of them plus the rounding 2
            // reach 1022.
            const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
            const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
            // Shifting by 8 bytes brings the right-hand pixel of a pair over the left one, so the
            // lower half of the result holds the sum of all four pixels.
            const __m128i first = _mm_add_epi16(low, _mm_srli_si128(low, 8));
            const __m128i second = _mm_add_epi16(high, _mm_srli_si128(high, 8));
            __m128i sum = _mm_unpacklo_epi64(first, second);
            sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 4 * x), _mm_packus_epi16(sum, sum));
        }
#endif
        // Finishes what the vector loop left, or does the whole row without SSE2, with the same
        // rounding: 10, 11, 11, 11 add up to 43, and (43 + 2) >> 2 is 11.
        for (; x < outWidth; ++x) {
            const int left = std::min(2 * x, lastColumn) * 4;
            const int right = std::min(2 * x + 1, lastColumn) * 4;
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = uchar((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) >> 2);
        }
        return;
    }
    // Any inBytes other than 4 is read as 3-byte pixels. The output still has 4 bytes a pixel, so
    // the last one is filled in here.
    for (; x < outWidth; ++x) {
        const int left = std::min(2 * x, lastColumn) * 3;
        const int right = std::min(2 * x + 1, lastColumn) * 3;
        for (int c = 0; c < 3; ++c)
            out[4 * x + c] = uchar((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) >> 2);
        out[4 * x + 3] = 0xFF;
    }
}

} // namespace

// firstRow and endRow count rows of `half`, with endRow excluded. With an odd height the last row
// stands in for the missing one: of 5 rows, output row 2 reads row 4 twice.
void downsampleRows(const TPosterPlane &full, TPosterPlane &half, int firstRow, int endRow)
{
    const int lastRow = full.height() - 1;
    for (int y = firstRow; y < endRow; ++y)
        halveRow(full.scanLine(std::min(2 * y, lastRow)), full.scanLine(std::min(2 * y + 1, lastRow)), full.width(),
                 full.bytesPerPixel(), half.scanLine(y), half.width());
}

// Full size first, then a quarter and, as far as kMaxLevels allows, further halvings, all rounded
// up: 1000 x 700 is followed by 250 x 175 and 125 x 88. A 1 x 1 picture has no smaller level, so
// callers check levelCount() before touching m_levels[1].
std::vector<QSize> TPoster::levelSizes(int width, int height)
{
    std::vector<QSize> sizes;
    if (width <= 0 || height <= 0)
        return sizes;
    sizes.emplace_back(width, height);
    // The quarter level is the half level halved: ceil(ceil(n / 2) / 2) = ceil(n / 4).
    while (int(sizes.size()) < kMaxLevels && (sizes.back().width() > 1 || sizes.back().height() > 1)) {
        const int divisor = sizes.size() == 1 ? 4 : 2;
        sizes.emplace_back((sizes.back().width() + divisor - 1) / divisor,
                           (sizes.back().height() + divisor - 1) / divisor);
    }
    return sizes;
}

namespace {

// JPEG's colour conversion (JFIF, full range) in 16-bit fixed point, as tables of the
// chroma's share in each channel.
struct TYCbCrTables
{
    int crRed[256];
    int cbBlue[256];
    int crGreen[256]; // scaled by 2^16
    int cbGreen[256];
    TYCbCrTables()
    {
        constexpr double kOne = 65536.0;
        for (int i = 0; i < 256; ++i) {
            const double c = i - 128;
            // Red and blue each depend on one chroma sample, so their shares can be rounded to
            // whole numbers here. Green adds two shares, which stay in fixed point until they are
            // summed.
            crRed[i] = int(std::lround(1.402 * c));
            cbBlue[i] = int(std::lround(1.772 * c));
            crGreen[i] = int(std::lround(-0.714136 * kOne * c));
            // The half that rounds the green sum sits in this table alone, so that it is added
            // once. For Cb 128 and Cr 255 the share is about -90.7; with the half added, the
            // shift, which rounds down, gives -91.
            cbGreen[i] = int(std::lround(-0.344136 * kOne * c)) + int(kOne / 2);
        }
    }
};

const TYCbCrTables &ycbcrTables()
{
    // Built on first use; the language guarantees a single initialisation even when several
    // threads arrive together.
    static const TYCbCrTables tables;
    return tables;
}

uchar clampByte(int v)
{
    return uchar(std::clamp(v, 0, 255));
}

} // namespace

// Writes blue, green, red and 0xFF for each pixel. A null `cb` marks a grey row, and `cr` is then
// not read. Sums are clamped because they can leave the byte range: luma 100 with Cr 255 gives red
// 100 + 178 = 278, stored as 255.
void convertYCbCrRow(const uchar *y, const uchar *cb, const uchar *cr, int count, uchar *bgrx)
{
    if (!cb) {
        for (int x = 0; x < count; ++x, bgrx += 4) {
            bgrx[0] = bgrx[1] = bgrx[2] = y[x];
            bgrx[3] = 0xFF;
        }
        return;
    }
    const TYCbCrTables &t = ycbcrTables();
    for (int x = 0; x < count; ++x, bgrx += 4) {
        const int luma = y[x];
        bgrx[0] = clampByte(luma + t.cbBlue[cb[x]]);
        bgrx[1] = clampByte(luma + ((t.cbGreen[cb[x]] + t.crGreen[cr[x]]) >> 16));
        bgrx[2] = clampByte(luma + t.crRed[cr[x]]);
        bgrx[3] = 0xFF;
    }
}

std::unique_ptr<TPoster> TPoster::create(const TPosterShape &shape)
{
    if (!shape.planar) {
        std::unique_ptr<TPoster> poster =
            create(TPosterPlane::allocate(shape.width, shape.height, shape.bytesPerPixel));
        // Replaces the shape that the inner create derived from the plane's size alone with the
        // full one.
        if (poster)
            poster->m_shape = shape;
        return poster;
    }
    std::unique_ptr<TPoster> poster =
        create(TPosterPlane::allocate(shape.width, shape.height, 1, shape.storedWidth, shape.storedHeight));
    if (!poster)
        return nullptr;
    poster->m_shape = shape;
    // Chroma sizes round up so that an odd last column or row has a sample: 1001 columns at
    // chromaX 2 need 501. If one plane fails, returning drops the poster and frees what was
    // already mapped.
    for (int c = 1; c < shape.planes; ++c) {
        TPosterPlane chroma = TPosterPlane::allocate(
            (shape.width + shape.chromaX - 1) / shape.chromaX, (shape.height + shape.chromaY - 1) / shape.chromaY, 1,
            shape.storedWidth / shape.chromaX, shape.storedHeight / shape.chromaY);
        if (chroma.isNull())
            return nullptr;
        poster->m_chroma.push_back(std::move(chroma));
    }
    return poster;
}

// The pointers refer to elements of the poster's own vectors, so they last only as long as the
// poster does.
std::vector<TPosterPlane *> TPoster::memory()
{
    std::vector<TPosterPlane *> planes;
    for (TPosterPlane &level : m_levels)
        planes.push_back(&level);
    for (TPosterPlane &chroma : m_chroma)
        planes.push_back(&chroma);
    return planes;
}

// A null `area` means the whole level; otherwise it is in that level's pixels and must lie inside
// it. The result owns its pixels and does not depend on the poster afterwards.
QImage TPoster::image(int level, QRect area) const
{
    const TPosterPlane &source = m_levels[std::size_t(level)];
    if (area.isNull())
        area = QRect(QPoint(), source.size());
    // Only the full level of a planar poster is stored as separate planes; the others already hold
    // colours, and copy() detaches them from the plane's memory.
    if (level > 0 || !m_shape.planar)
        return source.image().copy(area).convertToFormat(QImage::Format_RGB32);
    QImage out(area.size(), QImage::Format_RGB32);
    std::vector<uchar> cb(std::size_t(area.width())), cr(std::size_t(area.width()));
    for (int y = 0; y < area.height(); ++y) {
        const int row = area.y() + y;
        const uchar *luma = source.scanLine(row) + area.x();
        if (m_shape.planes == 3) {
            const uchar *b = plane(1).scanLine(row / m_shape.chromaY);
            const uchar *r = plane(2).scanLine(row / m_shape.chromaY);
            for (int x = 0; x < area.width(); ++x) {
                // Chroma is picked by position in the picture, not in the area, so an area may
                // start on an odd column: from x = 5 at chromaX 2, the pixels use samples 2, 3, 3,
                // 4.
                cb[std::size_t(x)] = b[(area.x() + x) / m_shape.chromaX];
                cr[std::size_t(x)] = r[(area.x() + x) / m_shape.chromaX];
            }
        }
        convertYCbCrRow(luma, m_shape.planes == 3 ? cb.data() : nullptr, cr.data(), area.width(), out.scanLine(y));
    }
    return out;
}

namespace {

// Means of N x M samples of a plane for `outputs` pixels of a reduced row, from the rows
// `rows` (N of them, each readable over M * `outputs` samples or up to `lastColumn`, which
// stands in for the columns past the picture's edge). N and M are fixed at compile time (2 or
// 4), so both loops vectorise and the rounded mean is a shift.
template <int N, int M>
void boxMeans(const uchar *const *rows, int lastColumn, int outputs, uchar *out)
{
    static_assert((N == 2 || N == 4) && (M == 2 || M == 4));
    // Base-2 logarithm of N * M: 4 for 4 x 4 samples, 3 for 4 x 2, 2 for 2 x 2.
    constexpr int kShift = (N == 4 ? 2 : 1) + (M == 4 ? 2 : 1);
    // One buffer per thread, reused from row to row, so bands running side by side do not share
    // it. A column sum is at most 4 * 255 = 1020 and fits 16 bits.
    thread_local std::vector<uint16_t> sums;
    const int columns = std::min(lastColumn + 1, M * outputs);
    sums.resize(std::size_t(M * outputs));
    uint16_t *column = sums.data();
    // Rows added first, column by column.
    for (int x = 0; x < columns; ++x) {
        int sum = 0;
        for (int i = 0; i < N; ++i)
            sum += rows[i][x];
        column[x] = uint16_t(sum);
    }
    // Repeats the last real column up to a full box: 10 columns reduced by 4 give 3 outputs, and
    // columns 10 and 11 take the sum of column 9.
    for (int x = columns; x < M * outputs; ++x)
        column[x] = column[columns - 1];
    for (int x = 0; x < outputs; ++x) {
        int sum = 0;
        for (int j = 0; j < M; ++j)
            sum += column[M * x + j];
        out[x] = uchar((sum + (1 << (kShift - 1))) >> kShift);
    }
}

// Turns the run-time box size into one of the compiled ones. A value other than 4 is treated as 2,
// so chromaX and chromaY have to be 1 or 2.
void boxMeans(const uchar *const *rows, int n, int m, int lastColumn, int outputs, uchar *out)
{
    if (n == 4 && m == 4)
        boxMeans<4, 4>(rows, lastColumn, outputs, out);
    else if (n == 4)
        boxMeans<4, 2>(rows, lastColumn, outputs, out);
    else if (m == 4)
        boxMeans<2, 4>(rows, lastColumn, outputs, out);
    else
        boxMeans<2, 2>(rows, lastColumn, outputs, out);
}

} // namespace

void TPoster::buildPlanarLevelRows(int firstRow, int endRow)
{
    // The quarter level straight from the planes: each pixel the mean of the 4 x 4 pixels it
    // covers (the chroma's share of them), then turned into colours.
    const TPosterShape &s = m_shape;
    TPosterPlane &quarter = m_levels[1];
    const int qw = quarter.width();
    thread_local std::vector<uchar> samples;
    samples.resize(std::size_t(qw) * 3);
    uchar *out[3] = {samples.data(), samples.data() + qw, samples.data() + 2 * qw};
    // Takes the quarter rows whose first source row, 4q, lies in the range: rows 64 to 128 give q
    // 16 to 31. Neighbouring ranges thus never write the same row, but a range ending off a
    // multiple of 4 would read source rows beyond its end.
    for (int q = (firstRow + 3) / 4; q < (endRow + 3) / 4; ++q) {
        for (int c = 0; c < s.planes; ++c) {
            const TPosterPlane &source = plane(c);
            // A subsampled plane needs fewer samples for the same 4 x 4 pixels: at chromaX and
            // chromaY 2, its box is 2 x 2.
            const int n = c == 0 ? 4 : 4 / s.chromaY;
            const int m = c == 0 ? 4 : 4 / s.chromaX;
            const uchar *rows[4];
            for (int i = 0; i < n; ++i)
                rows[i] = source.scanLine(std::min(q * n + i, source.height() - 1));
            boxMeans(rows, n, m, source.width() - 1, qw, out[c]);
        }
        convertYCbCrRow(out[0], s.planes == 3 ? out[1] : nullptr, out[2], qw, quarter.scanLine(q));
    }
}

std::unique_ptr<TPoster> TPoster::create(TPosterPlane full)
{
    if (full.isNull())
        return nullptr;
    // The sizes are read before `full` is moved into the poster.
    const std::vector<QSize> sizes = levelSizes(full.width(), full.height());
    std::unique_ptr<TPoster> poster(new TPoster);
    poster->m_shape.width = full.width();
    poster->m_shape.height = full.height();
    poster->m_shape.bytesPerPixel = full.bytesPerPixel();
    poster->m_levels.push_back(std::move(full));
    for (std::size_t n = 1; n < sizes.size(); ++n) {
        TPosterPlane next = TPosterPlane::allocate(sizes[n].width(), sizes[n].height());
        if (next.isNull())
            return nullptr;
        poster->m_levels.push_back(std::move(next));
    }
    return poster;
}

// Rows firstRow up to, not including, endRow of the full picture must already hold their pixels,
// chroma included. Start on a multiple of 8 and end on one or at the picture's height; otherwise a
// reduced row would be averaged from rows that belong to another call.
void TPoster::buildLevelsForRows(int firstRow, int endRow)
{
    if (levelCount() < 2)
        return;
    if (m_shape.planar) {
        buildPlanarLevelRows(firstRow, endRow);
        // Runs after the quarter rows because it reads them: rows 64 to 128 fill quarter rows 16
        // to 31, from which rows 8 to 15 of this level are made.
        if (levelCount() > 2)
            downsampleRows(m_levels[1], m_levels[2], (firstRow + 7) / 8, (endRow + 7) / 8);
        return;
    }
    const TPosterPlane &full = m_levels[0];
    TPosterPlane &quarter = m_levels[1];
    // The half-size rows exist only on the way, two at a time.
    const int halfWidth = (full.width() + 1) / 2;
    const int halfHeight = (full.height() + 1) / 2;
    thread_local std::vector<uchar> halves;
    halves.resize(std::size_t(halfWidth) * 8);
    uchar *halfRows[2] = {halves.data(), halves.data() + std::size_t(halfWidth) * 4};
    const int lastRow = full.height() - 1;
    for (int q = (firstRow + 3) / 4; q < (endRow + 3) / 4; ++q) {
        for (int i = 0; i < 2; ++i) {
            // Both clamps repeat the last row at the bottom edge: with 5 full rows there are 3
            // half rows, and quarter row 1 is made from half row 2 twice, itself row 4 twice.
            const int h = std::min(2 * q + i, halfHeight - 1);
            halveRow(full.scanLine(std::min(2 * h, lastRow)), full.scanLine(std::min(2 * h + 1, lastRow)), full.width(),
                     full.bytesPerPixel(), halfRows[i], halfWidth);
        }
        halveRow(halfRows[0], halfRows[1], halfWidth, 4, quarter.scanLine(q), quarter.width());
    }
    if (levelCount() > 2)
        downsampleRows(quarter, m_levels[2], (firstRow + 7) / 8, (endRow + 7) / 8);
}

void TPoster::buildLevels()
{
    if (levelCount() < 2)
        return;
    // Bands on multiples of 8 let each one build its rows of both smaller levels from its own
    // pixels. A height of 150 gives 3 bands, the last covering rows 128 to 150.
    constexpr int kBandRows = 64; // a multiple of 8
    const int bands = (height() + kBandRows - 1) / kBandRows;
    parallelFor(bands,
                [this](int band) { buildLevelsForRows(band * kBandRows, std::min(height(), (band + 1) * kBandRows)); });
}

std::size_t TPoster::byteCount() const
{
    std::size_t total = 0;
    for (const TPosterPlane &plane : m_levels)
        total += plane.byteCount();
    // A planar poster's first level holds one plane only, so its chroma is added separately.
    for (const TPosterPlane &plane : m_chroma)
        total += plane.byteCount();
    return total;
}

} // namespace poster
