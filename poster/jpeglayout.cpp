/*
 * Maps the marker structure of a JPEG file and uses that map to cut its one scan into smaller JPEG
 * files. The parser makes a single pass and fills a layout whose file offsets hold only for the
 * very bytes it was given; the other functions work from that layout. When the restart markers
 * disagree with the stated interval, the interval is worked out from them and written into a copy
 * of the file, which needs parsing afresh. Strips are then planned from the interval starts, and
 * each is built from the shared header and its own range of the data.
 */
#include "poster/jpeglayout.h"

#include <algorithm>
#include <cstring>

namespace poster {

namespace {

// Reads a big-endian 16-bit value, so the bytes 03 E8 give 1000. The caller must have checked that
// both bytes are there.
int be16(const uchar *p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

// C4, C8 and CC lie in the range of the frame markers but stand for Huffman tables, a reserved
// marker and arithmetic conditioning.
bool isFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments a decoder needs for the picture itself; other application data and comments are
// left out of the strip headers.
bool isKeptSegment(int marker)
{
    // APP0 carries JFIF and APP14 the Adobe segment, which tells a decoder which colour transform
    // the components went through.
    if (marker >= 0xE0 && marker <= 0xEF)
        return marker == 0xE0 || marker == 0xEE;
    return marker != 0xFE;
}

// Takes the layout by value and hands it back, so whatever was read before the problem stays
// filled in.
TJpegLayout damaged(TJpegLayout layout, const QString &problem)
{
    layout.status = TJpegLayout::TStatus::Damaged;
    layout.problem = problem;
    return layout;
}

TJpegLayout truncated(TJpegLayout layout)
{
    layout.status = TJpegLayout::TStatus::Truncated;
    return layout;
}

} // namespace

// Checks the conditions under which a cut at a restart marker is sound, then compares the number
// of intervals found with the number the frame calls for. A lost or surplus marker would shift
// every later interval to the wrong place in the picture.
bool TJpegLayout::canSplit() const
{
    if (status != TStatus::Ok || scanCount != 1 || (frameType != 0xC0 && frameType != 0xC1))
        return false;
    if (restartInterval <= 0 || !restartsInOrder || scanComponents != components || heightOffset < 0)
        return false;
    if (height <= 0 || mcusPerRow <= 0 || mcuRows <= 0)
        return false;
    const qint64 mcus = qint64(mcusPerRow) * mcuRows;
    // Rounded up, since the last interval may be short: 100 MCUs per row and 75 rows make 7500
    // MCUs, which at an interval of 200 need 38 intervals.
    const qint64 intervals = (mcus + restartInterval - 1) / restartInterval;
    return qint64(intervalStarts.size()) == intervals;
}

// Walks the segments from marker to marker. A scan header starts an inner loop over the
// entropy-coded data, which leaves `pos` on the next real marker for the outer loop to read.
TJpegLayout parseJpegLayout(const uchar *data, qsizetype size)
{
    TJpegLayout layout;
    // The size is tested first, so the two bytes are read only when present; the status is still
    // NotJpeg here.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return layout;
    layout.status = TJpegLayout::TStatus::Ok;
    layout.header.append(reinterpret_cast<const char *>(data), 2);

    int hMax = 1;
    int vMax = 1;
    bool seenFrame = false;
    qsizetype pos = 2;
    for (;;) {
        // Between segments: a marker, possibly after fill bytes.
        while (pos < size && data[pos] != 0xFF)
            ++pos; // stray bytes; decoders skip them too
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        // Once a scan has been seen, a missing end marker is tolerated and the layout stays Ok
        // with `endMarker` false.
        if (pos >= size)
            return layout.scanCount > 0 ? layout : truncated(layout);
        const int marker = data[pos++];
        if (marker == 0xD9) {
            if (layout.scanCount == 0)
                return damaged(layout, QStringLiteral("the file holds no picture data"));
            layout.endMarker = true;
            return layout;
        }
        // Restart markers and TEM stand alone without a length, so the bytes after them must not
        // be read as one.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (marker == 0xD8 || marker == 0x00)
            return damaged(layout, QStringLiteral("the JPEG markers are out of order"));
        if (pos + 2 > size)
            return truncated(layout);
        const int length = be16(data + pos);
        // The length counts its own two bytes, so anything below 2 would make `body` negative.
        if (length < 2)
            return damaged(layout, QStringLiteral("a JPEG header segment has an impossible length"));
        if (pos + length > size)
            return truncated(layout);
        const uchar *segment = data + pos + 2; // after the length
        const int body = length - 2;
        // Taken before `scanCount` goes up, so it remains true while the first scan's own header
        // and data are handled.
        const bool beforeFirstScan = layout.scanCount == 0;

        if (beforeFirstScan && isKeptSegment(marker)) {
            // Must be worked out before the append: the height follows the marker (2 bytes), the
            // length (2) and the sample precision (1). With only SOI in the header so far, the
            // offset is 2 + 5 = 7.
            if (isFrameMarker(marker))
                layout.heightOffset = int(layout.header.size()) + 5;
            layout.header.append(char(0xFF));
            layout.header.append(char(marker));
            layout.header.append(reinterpret_cast<const char *>(data + pos), length);
        }

        if (isFrameMarker(marker)) {
            if (seenFrame)
                return damaged(layout, QStringLiteral("the file holds more than one picture frame"));
            if (body < 6)
                return damaged(layout, QStringLiteral("the picture frame header is too short"));
            seenFrame = true;
            layout.frameType = marker;
            layout.height = be16(segment + 1);
            layout.width = be16(segment + 3);
            layout.components = segment[5];
            // Each component takes three bytes after the six fixed ones, so three components need
            // a body of at least 15 bytes. The loops below rely on this check to stay inside the
            // segment.
            if (layout.components < 1 || body < 6 + 3 * layout.components)
                return damaged(layout, QStringLiteral("the picture frame header is damaged"));
            for (int c = 0; c < layout.components; ++c) {
                const int sampling = segment[6 + 3 * c + 1];
                hMax = std::max(hMax, sampling >> 4);
                vMax = std::max(vMax, sampling & 15);
                if (c < 3) {
                    layout.hSampling[c] = sampling >> 4;
                    layout.vSampling[c] = sampling & 15;
                }
            }
            layout.hMax = hMax;
            layout.vMax = vMax;
            // Of the frame markers, those from C9 on are the arithmetic ones.
            layout.arithmetic = marker >= 0xC9;
            layout.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            // A second loop, because a component's size depends on the largest factors of all
            // components. At a width of 1000, a component sampled 1 against a maximum of 2 has 500
            // columns, hence 63 blocks across. A sampling factor of 0 counts as 1.
            for (int c = 0; c < layout.components; ++c) {
                const int sampling = segment[6 + 3 * c + 1];
                const qint64 columns = (qint64(layout.width) * std::max(1, sampling >> 4) + hMax - 1) / hMax;
                const qint64 rows = (qint64(layout.height) * std::max(1, sampling & 15) + vMax - 1) / vMax;
                layout.blockCount += ((columns + 7) / 8) * ((rows + 7) / 8);
            }
        } else if (marker == 0xDD) {
            if (body < 2)
                return damaged(layout, QStringLiteral("the restart interval segment is too short"));
            // Only an interval stated ahead of the first scan applies to it; if there are several,
            // the last one wins.
            if (beforeFirstScan) {
                layout.restartInterval = be16(segment);
                layout.restartValueOffset = pos + 2;
            }
        } else if (marker == 0xEE) {
            if (body >= 5 && std::memcmp(segment, "Adobe", 5) == 0)
                layout.adobe = true;
        } else if (marker == 0xDA) {
            if (!seenFrame)
                return damaged(layout, QStringLiteral("the picture data comes before the frame header"));
            if (body < 1)
                return damaged(layout, QStringLiteral("a scan header is too short"));
            ++layout.scanCount;
            // Now at the first byte of entropy-coded data.
            pos += length;
            if (beforeFirstScan) {
                layout.scanComponents = segment[0];
                if (layout.scanComponents == 1) {
                    // A scan of one component has one block per MCU.
                    layout.mcuWidth = 8;
                    layout.mcuHeight = 8;
                } else {
                    layout.mcuWidth = 8 * hMax;
                    layout.mcuHeight = 8 * vMax;
                }
                // Partial MCUs at the right and bottom edges count as whole ones: 1000 pixels at
                // an MCU width of 16 give 63 per row.
                layout.mcusPerRow = (layout.width + layout.mcuWidth - 1) / layout.mcuWidth;
                layout.mcuRows = (layout.height + layout.mcuHeight - 1) / layout.mcuHeight;
                layout.scanBegin = pos;
                // The first interval has no restart marker in front of it, so its start is entered
                // here. Starts are collected for the first scan even if more scans follow, which
                // is why users of the list also check `scanCount`.
                layout.intervalStarts.push_back(pos);
            }
            // The entropy-coded data runs to the next marker other than a restart marker, or
            // to the end of a file that stops without its end marker (whether the data is all
            // there only the decoder can tell).
            int expectedRestart = 0;
            for (;;) {
                const void *hit = std::memchr(data + pos, 0xFF, std::size_t(size - pos));
                const qsizetype at = hit ? static_cast<const uchar *>(hit) - data : size;
                qsizetype next = at + 1;
                while (next < size && data[next] == 0xFF)
                    ++next;
                // Either no FF is left, and `at` is the file's size, or the file stops after FF
                // bytes, which are then not counted as data.
                if (next >= size) {
                    if (beforeFirstScan)
                        layout.scanEnd = at;
                    layout.dataEnd = at;
                    return layout;
                }
                const int code = data[next];
                // A zero after FF marks a data byte of value FF, not a marker.
                if (code == 0x00) {
                    pos = next + 1;
                    continue;
                }
                if (code >= 0xD0 && code <= 0xD7) {
                    if (beforeFirstScan) {
                        // The numbers run D0 to D7 and start over. One missing or swapped marker
                        // clears the flag for good.
                        if (code - 0xD0 != expectedRestart)
                            layout.restartsInOrder = false;
                        expectedRestart = (expectedRestart + 1) & 7;
                        // The interval begins just past the marker, so the marker's FF is at the
                        // start minus 2 and its code at the start minus 1; buildStripJpeg counts
                        // on this.
                        layout.intervalStarts.push_back(next + 1);
                    }
                    pos = next + 1;
                    continue;
                }
                if (beforeFirstScan)
                    layout.scanEnd = at;
                layout.dataEnd = at;
                // Back to the FF, so that the outer loop reads this marker as the start of a
                // segment.
                pos = at;
                break;
            }
            continue;
        }
        pos += length;
    }
}

// Searches for intervals that split the frame's MCUs into exactly as many parts as there are
// markers for. The number of parts never grows with the interval, so the search can start at the
// smallest candidate and stop at the first mismatch.
int restartIntervalOfMarkers(const TJpegLayout &layout)
{
    if (layout.status != TJpegLayout::TStatus::Ok || layout.scanCount != 1 || layout.progressive ||
        !layout.restartsInOrder || layout.mcusPerRow <= 0 || layout.mcuRows <= 0)
        return 0;
    const qint64 intervals = qint64(layout.intervalStarts.size());
    const qint64 mcus = qint64(layout.mcusPerRow) * layout.mcuRows;
    auto intervalsFor = [mcus](qint64 interval) { return (mcus + interval - 1) / interval; };
    if (intervals < 2 || intervals > mcus ||
        (layout.restartInterval > 0 && intervalsFor(layout.restartInterval) == intervals))
        return 0;
    constexpr qint64 kLargest = 0xFFFF; // the most a file can state
    const qint64 smallest = intervalsFor(intervals); // ceil(mcus / intervals)
    qint64 chosen = 0;
    // With 10 MCUs per row, 7 rows and 4 intervals, the search starts at 18. Both 18 and 19 fit,
    // but 20 fits too and covers two whole rows, so 20 is chosen. With 10 MCUs and 6 intervals it
    // starts at 2, which gives 5 parts, and the result is 0.
    for (qint64 interval = smallest; interval <= kLargest && intervalsFor(interval) == intervals; ++interval) {
        if (chosen == 0)
            chosen = interval;
        if (interval % layout.mcusPerRow == 0 || layout.mcusPerRow % interval == 0) {
            chosen = interval;
            break;
        }
    }
    return int(chosen);
}

// Needs the bytes `layout` was parsed from and an interval of at most 65535, as only its low 16
// bits are written.
std::vector<uchar> withRestartInterval(const TJpegLayout &layout, const uchar *data, qsizetype size, int interval)
{
    const uchar segment[6] = {0xFF, 0xDD, 0x00, 0x04, uchar(interval >> 8), uchar(interval)};
    std::vector<uchar> out;
    if (layout.restartValueOffset >= 0) {
        out.resize(std::size_t(size));
        std::memcpy(out.data(), data, std::size_t(size));
        std::memcpy(out.data() + layout.restartValueOffset, segment + 4, 2);
        return out;
    }
    // A restart interval segment may stand anywhere before the scan: right after the start.
    out.resize(std::size_t(size) + sizeof segment);
    std::memcpy(out.data(), data, 2);
    std::memcpy(out.data() + 2, segment, sizeof segment);
    std::memcpy(out.data() + 2 + sizeof segment, data + 2, std::size_t(size) - 2);
    return out;
}

// Walks the interval starts and cuts at those that fall on the first MCU of a row, once enough
// rows have gathered. The strips follow each other without gaps, and the last takes whatever is
// left.
std::vector<TJpegStrip> planJpegStrips(const TJpegLayout &layout, int targetRows)
{
    std::vector<TJpegStrip> strips;
    const int intervals = int(layout.intervalStarts.size());
    if (!layout.canSplit()) {
        strips.push_back(TJpegStrip{0, intervals, 0, layout.height});
        return strips;
    }
    // Rounded up to whole MCU rows: 100 pixel rows at an MCU height of 16 become 7 MCU rows, or
    // 112 pixel rows.
    const int targetMcuRows = std::max(1, (targetRows + layout.mcuHeight - 1) / layout.mcuHeight);
    const qint64 interval = layout.restartInterval;
    TJpegStrip current{0, 0, 0, 0};
    int currentMcuRow = 0;
    for (int j = 1; j < intervals; ++j) {
        const qint64 mcu = qint64(j) * interval;
        // An interval that begins in the middle of a row cannot start a picture. With 100 MCUs per
        // row and an interval of 50, only every second one passes.
        if (mcu % layout.mcusPerRow != 0)
            continue;
        const int mcuRow = int(mcu / layout.mcusPerRow);
        if (mcuRow - currentMcuRow < targetMcuRows)
            continue;
        current.endInterval = j;
        current.endRow = mcuRow * layout.mcuHeight;
        strips.push_back(current);
        current = TJpegStrip{j, 0, current.endRow, 0};
        currentMcuRow = mcuRow;
    }
    current.endInterval = intervals;
    // The true height rather than a multiple of the MCU height, since the bottom MCU row may be
    // partly outside the picture.
    current.endRow = layout.height;
    strips.push_back(current);
    return strips;
}

// Expects a strip planned from a layout that can be split. The stated restart interval in the
// copied header stays valid, because a strip keeps its intervals whole.
void buildStripJpeg(const TJpegLayout &layout, const uchar *data, const TJpegStrip &strip, std::vector<uchar> &out)
{
    const auto &starts = layout.intervalStarts;
    const qsizetype begin = starts[std::size_t(strip.firstInterval)];
    // The restart marker that ends the strip is replaced by EOI; fill bytes before it may stay.
    const qsizetype end =
        strip.endInterval < int(starts.size()) ? starts[std::size_t(strip.endInterval)] - 2 : layout.scanEnd;
    const std::size_t headerSize = std::size_t(layout.header.size());
    out.resize(headerSize + std::size_t(end - begin) + 2);
    uchar *p = out.data();
    std::memcpy(p, layout.header.constData(), headerSize);
    // The frame's height is patched in the copy, high byte first, so `layout.header` can serve
    // several threads at once.
    const int rows = strip.endRow - strip.firstRow;
    p[layout.heightOffset] = uchar(rows >> 8);
    p[layout.heightOffset + 1] = uchar(rows);
    std::memcpy(p + headerSize, data + begin, std::size_t(end - begin));
    // A decoder expects the first marker of a scan to be D0. In a strip that begins at interval
    // 14, the marker before interval 15 was D6 in the file and becomes D0 here.
    for (int j = strip.firstInterval + 1; j < strip.endInterval; ++j) {
        const qsizetype markerCode = starts[std::size_t(j)] - 1 - begin;
        p[headerSize + std::size_t(markerCode)] = uchar(0xD0 + ((j - strip.firstInterval - 1) & 7));
    }
    p[out.size() - 2] = 0xFF;
    p[out.size() - 1] = 0xD9;
}

} // namespace poster
