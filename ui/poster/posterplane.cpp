/*
 * Holds a poster as a stack of 32-bit planes, each half the size of the one above (rounded up), in
 * memory mapped from the kernel. TPoster::create allocates the planes down to 1 x 1 or kMaxLevels
 * but leaves the smaller ones unfilled. Once the full-size rows are written, buildLevels or
 * buildLevelsForRows fills the rest through DownsampleRows, from the largest level down, since
 * each is averaged from the one above.
 */
#include "posterplane.h"

#include "parallel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifndef MADV_POPULATE_WRITE
// For headers that lack the flag; a kernel that does not know it makes prefault return false.
#define MADV_POPULATE_WRITE 23
#endif

namespace poster {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

void TPlaneRelease::operator()(uchar *bits) const
{
    if (bits)
        munmap(bits, mapped);
}

TPosterPlane TPosterPlane::allocate(int width, int height)
{
    TPosterPlane plane;
    if (width <= 0 || height <= 0)
        return plane;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Planes of 8 MiB and more are aligned to huge pages. For 2000 x 1100 pixels, 8,800,000 bytes
    // round up to 10 MiB and 12 MiB are requested; if the mapping starts 1 MiB past a 2 MiB
    // boundary, head and tail are 1 MiB each and are unmapped.
    const bool huge = bytes >= 4 * kHugePage;
    const std::size_t align = huge ? kHugePage : pageSize();
    const std::size_t mapped = (bytes + align - 1) / align * align;
    // Map one alignment unit more and trim, so the huge pages line up with the buffer.
    const std::size_t request = huge ? mapped + kHugePage : mapped;
    void *raw = mmap(nullptr, request, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return plane;
    auto *start = static_cast<uchar *>(raw);
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
        if (head)
            munmap(start, head);
        const std::size_t tail = request - head - mapped;
        if (tail)
            munmap(start + head + mapped, tail);
        start += head;
        madvise(start, mapped, MADV_HUGEPAGE);
    }
    plane.m_bits = std::unique_ptr<uchar, TPlaneRelease>(start, TPlaneRelease{mapped});
    plane.m_width = width;
    plane.m_height = height;
    plane.m_bytes = bytes;
    return plane;
}

// madvise needs a page-aligned start, so the range grows to whole pages: with 4096-byte pages,
// offset 5000 and length 100 become 4096 to 8192. An empty plane or an offset past the end counts
// as done.
bool TPosterPlane::prefault(std::size_t offset, std::size_t length)
{
    if (!m_bits || offset >= m_bytes)
        return true;
    length = std::min(length, m_bytes - offset);
    const std::size_t page = pageSize();
    const std::size_t begin = offset / page * page;
    const std::size_t end = std::min(m_bits.get_deleter().mapped, (offset + length + page - 1) / page * page);
    return madvise(m_bits.get() + begin, end - begin, MADV_POPULATE_WRITE) == 0;
}

// Wraps the plane's own memory without copying, so the QImage must not outlive the plane.
QImage TPosterPlane::image() const
{
    if (!m_bits)
        return {};
    return QImage(m_bits.get(), m_width, m_height, stride(), QImage::Format_RGB32);
}

// Each output channel is the rounded mean of a 2 x 2 block: 10, 11, 12 and 14 give (47 + 2) >> 2 =
// 12. With an odd width or height the last column or row is counted twice.
void DownsampleRows(const TPosterPlane &full, TPosterPlane &half, int firstRow, int endRow)
{
    const int fullWidth = full.width();
    const int lastRow = full.height() - 1;
    const int lastColumn = fullWidth - 1;
    const int pairs = fullWidth / 2; // output pixels that have two input columns
    for (int y = firstRow; y < endRow; ++y) {
        const uchar *a = full.scanLine(std::min(2 * y, lastRow));
        const uchar *b = full.scanLine(std::min(2 * y + 1, lastRow));
        uchar *out = half.scanLine(y);
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i two = _mm_set1_epi16(2);
        // Makes two output pixels from four input columns. Four bytes add up to at most 1020, so
        // 16-bit sums hold them; the limit of pairs keeps the 16-byte loads inside the row.
        for (; x + 2 <= pairs; x += 2) {
            const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 8 * x));
            const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 8 * x));
            const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
            const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
            const __m128i first = _mm_add_epi16(low, _mm_srli_si128(low, 8));
            const __m128i second = _mm_add_epi16(high, _mm_srli_si128(high, 8));
            __m128i sum = _mm_unpacklo_epi64(first, second);
            sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 4 * x), _mm_packus_epi16(sum, sum));
        }
#endif
        for (; x < half.width(); ++x) {
            const int left = std::min(2 * x, lastColumn) * 4;
            const int right = std::min(2 * x + 1, lastColumn) * 4;
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = uchar((a[left + c] + a[right + c] + b[left + c] + b[right + c] + 2) >> 2);
        }
    }
}

std::unique_ptr<TPoster> TPoster::create(TPosterPlane full)
{
    if (full.isNull())
        return nullptr;
    std::unique_ptr<TPoster> poster(new TPoster);
    poster->m_levels.push_back(std::move(full));
    while (poster->levelCount() < kMaxLevels) {
        const TPosterPlane &above = poster->m_levels.back();
        if (above.width() <= 1 && above.height() <= 1)
            break;
        TPosterPlane next = TPosterPlane::allocate((above.width() + 1) / 2, (above.height() + 1) / 2);
        // One level that cannot be allocated gives up the whole poster.
        if (next.isNull())
            return nullptr;
        poster->m_levels.push_back(std::move(next));
    }
    return poster;
}

// Inner boundaries must be multiples of 2^(levels - 1), or a row would be averaged from input that
// another call has yet to write. At height 100, rows 64 to 100 become 32 to 50, 16 to 25, then 8
// to 13; rounding up keeps an odd last row.
void TPoster::buildLevelsForRows(int firstRow, int endRow)
{
    for (int n = 1; n < levelCount(); ++n) {
        firstRow = (firstRow + 1) / 2;
        endRow = (endRow + 1) / 2;
        DownsampleRows(m_levels[std::size_t(n - 1)], m_levels[std::size_t(n)], firstRow, endRow);
    }
}

void TPoster::buildLevels()
{
    if (levelCount() < 2)
        return;
    constexpr int kBandRows = 64; // a multiple of 2^(kMaxLevels-1)
    const int bands = (height() + kBandRows - 1) / kBandRows;
    // A band reads and writes only its own rows at each level, so the bands need no order among
    // them.
    ParallelFor(bands, [this](int band) {
        buildLevelsForRows(band * kBandRows, std::min(height(), (band + 1) * kBandRows));
    });
}

std::size_t TPoster::byteCount() const
{
    std::size_t total = 0;
    for (const TPosterPlane &plane : m_levels)
        total += plane.byteCount();
    return total;
}

} // namespace poster
