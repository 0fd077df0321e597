#include "playback/mp3length.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mp3length {

namespace {

// Reads a file (or a buffer) by offset, through a window, so that a walk over thousands of
// frame headers costs a few large reads.
class TSource
{
public:
    virtual ~TSource() = default;
    virtual qint64 size() const = 0;
    // Copies up to `n` bytes at `offset` into `to`; returns how many there were.
    virtual qint64 readAt(qint64 offset, char *to, qint64 n) = 0;
};

class TDataSource : public TSource
{
public:
    explicit TDataSource(const QByteArray &data)
        : m_data(data)
    {
    }
    qint64 size() const override { return m_data.size(); }
    qint64 readAt(qint64 offset, char *to, qint64 n) override
    {
        if (offset < 0 || offset >= m_data.size())
            return 0;
        n = std::min(n, m_data.size() - offset);
        std::memcpy(to, m_data.constData() + offset, size_t(n));
        return n;
    }

private:
    const QByteArray &m_data;
};

class TFileSource : public TSource
{
public:
    TFileSource(int fd, qint64 size)
        : m_fd(fd)
        , m_size(size)
    {
    }
    qint64 size() const override { return m_size; }
    qint64 readAt(qint64 offset, char *to, qint64 n) override
    {
        if (offset < 0 || offset >= m_size)
            return 0;
        n = std::min(n, m_size - offset);
        // Served from the window when it holds the bytes; otherwise the window moves there.
        if (offset < m_windowStart || offset + n > m_windowStart + m_windowLength) {
            m_windowStart = offset;
            m_windowLength = 0;
            while (m_windowLength < qint64(m_window.size())) {
                const ssize_t got = ::pread(m_fd, m_window.data() + m_windowLength, m_window.size() - m_windowLength,
                                            m_windowStart + m_windowLength);
                if (got <= 0)
                    break;
                m_windowLength += got;
            }
            n = std::min(n, m_windowLength);
        }
        std::memcpy(to, m_window.data() + (offset - m_windowStart), size_t(n));
        return n;
    }

private:
    int m_fd;
    qint64 m_size;
    std::array<char, 256 * 1024> m_window{};
    qint64 m_windowStart = 0;
    qint64 m_windowLength = 0;
};

// One MPEG audio frame header, decoded.
struct TFrame
{
    int version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0; // 1, 2 or 3
    int sampleRate = 0;
    int samples = 0; // per frame
    int length = 0; // bytes, header included
    bool mono = false;
    bool crc = false;

    bool sameStream(const TFrame &o) const
    {
        return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
    }
};

constexpr int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}, // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}, // MPEG-2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}, // MPEG-2/2.5 layers II, III
};
constexpr int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

std::optional<TFrame> parseHeader(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    TFrame f;
    f.version = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Reserved values, and the free format, whose frame length no header tells.
    if (f.version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    f.layer = 4 - layerBits;
    f.crc = (h[1] & 1) == 0;
    f.mono = (h[3] >> 6) == 3;
    f.sampleRate = kSampleRates[f.version][rateIndex];
    const bool v1 = f.version == 3;
    const int table = v1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
    const int bitrate = kBitrates[table][bitrateIndex] * 1000;
    const int padding = (h[2] >> 1) & 1;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = (12 * bitrate / f.sampleRate + padding) * 4;
    } else if (f.layer == 2 || v1) {
        f.samples = 1152;
        f.length = 144 * bitrate / f.sampleRate + padding;
    } else {
        f.samples = 576;
        f.length = 72 * bitrate / f.sampleRate + padding;
    }
    return f.length >= 4 ? std::optional<TFrame>(f) : std::nullopt;
}

quint32 bigEndian32(const unsigned char *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// Where the audio begins: after any ID3v2 tags (there may be several, one after the other).
qint64 audioStart(TSource &src)
{
    qint64 at = 0;
    unsigned char h[10];
    while (src.readAt(at, reinterpret_cast<char *>(h), 10) == 10 && std::memcmp(h, "ID3", 3) == 0 && h[3] != 0xFF &&
           h[4] != 0xFF && !((h[6] | h[7] | h[8] | h[9]) & 0x80)) {
        const qint64 body = qint64(h[6]) << 21 | qint64(h[7]) << 14 | qint64(h[8]) << 7 | qint64(h[9]);
        at += 10 + body + ((h[5] & 0x10) ? 10 : 0);
    }
    return at;
}

// Where the audio ends: before an ID3v1 tag and an APE tag at the end of the file.
qint64 audioEnd(TSource &src, qint64 start)
{
    qint64 end = src.size();
    char tag[32];
    if (end - start >= 128 && src.readAt(end - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
        end -= 128;
    if (end - start >= 32 && src.readAt(end - 32, tag, 32) == 32 && std::memcmp(tag, "APETAGEX", 8) == 0) {
        const auto *u = reinterpret_cast<const unsigned char *>(tag);
        const qint64 size = qint64(u[12]) | qint64(u[13]) << 8 | qint64(u[14]) << 16 | qint64(u[15]) << 24;
        const bool hasHeader = u[23] & 0x80;
        end -= std::min(end - start, size + (hasHeader ? 32 : 0));
    }
    return end;
}

// The frame at `at` if one starts there and, unless it ends the audio, another of the same
// stream follows it: a chance 0xFF in a tag or in damaged data is not taken for a frame.
std::optional<TFrame> frameAt(TSource &src, qint64 at, qint64 end, const TFrame *stream)
{
    unsigned char h[4];
    if (at + 4 > end || src.readAt(at, reinterpret_cast<char *>(h), 4) != 4)
        return std::nullopt;
    const std::optional<TFrame> f = parseHeader(h);
    if (!f || (stream && !f->sameStream(*stream)) || at + f->length > end)
        return std::nullopt;
    if (stream || at + f->length >= end)
        return f;
    unsigned char n[4];
    if (src.readAt(at + f->length, reinterpret_cast<char *>(n), 4) != 4)
        return f;
    const std::optional<TFrame> next = parseHeader(n);
    return next && next->sameStream(*f) ? f : std::nullopt;
}

// The first frame within `window` bytes from `from`, and where it starts.
std::optional<std::pair<qint64, TFrame>> findFrame(TSource &src, qint64 from, qint64 end, qint64 window,
                                                   const TFrame *stream)
{
    const qint64 last = std::min(end - 4, from + window);
    for (qint64 at = from; at <= last; ++at) {
        char b;
        if (src.readAt(at, &b, 1) != 1)
            return std::nullopt;
        if (static_cast<unsigned char>(b) != 0xFF)
            continue;
        if (const std::optional<TFrame> f = frameAt(src, at, end, stream))
            return std::make_pair(at, *f);
    }
    return std::nullopt;
}

qint64 toMs(qint64 samples, int sampleRate)
{
    return samples <= 0 ? 0 : (samples * 1000 + sampleRate / 2) / sampleRate;
}

// The length told by a Xing/Info or VBRI header in the first frame, or nothing.
std::optional<qint64> headerLength(TSource &src, qint64 at, const TFrame &f)
{
    unsigned char frame[256] = {};
    const qint64 got = src.readAt(at, reinterpret_cast<char *>(frame), std::min<qint64>(f.length, sizeof frame));
    if (f.layer == 3) {
        const int sideInfo = f.version == 3 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
        const int x = 4 + (f.crc ? 2 : 0) + sideInfo;
        if (x + 8 <= got && (std::memcmp(frame + x, "Xing", 4) == 0 || std::memcmp(frame + x, "Info", 4) == 0)) {
            const quint32 flags = bigEndian32(frame + x + 4);
            if (!(flags & 1) || x + 12 > got)
                return std::nullopt; // no frame count: the frames are counted instead
            const qint64 frames = bigEndian32(frame + x + 8);
            qint64 samples = frames * f.samples;
            // LAME (and libavcodec) add the encoder's delay and padding to the first and last
            // frames; their tag says how much, so the length is that of the sound itself.
            const int lame = x + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            if (lame + 24 <= got &&
                (std::memcmp(frame + lame, "LAME", 4) == 0 || std::memcmp(frame + lame, "Lavc", 4) == 0 ||
                 std::memcmp(frame + lame, "Lavf", 4) == 0)) {
                const unsigned char *d = frame + lame + 21;
                const int delay = d[0] << 4 | d[1] >> 4;
                const int padding = (d[1] & 0x0F) << 8 | d[2];
                if (delay + padding < samples)
                    samples -= delay + padding;
            }
            return toMs(samples, f.sampleRate);
        }
    }
    const int v = 4 + 32;
    if (v + 18 <= got && std::memcmp(frame + v, "VBRI", 4) == 0)
        return toMs(qint64(bigEndian32(frame + v + 14)) * f.samples, f.sampleRate);
    return std::nullopt;
}

qint64 lengthOf(TSource &src)
{
    const qint64 start = audioStart(src);
    const qint64 end = audioEnd(src, start);
    if (start >= end)
        return 0;
    // The first frame lies near the start of the audio; a file that shows none there holds no
    // MPEG audio this reader can count.
    constexpr qint64 kFirstFrameWindow = 64 * 1024;
    const auto first = findFrame(src, start, end, kFirstFrameWindow, nullptr);
    if (!first)
        return 0;
    const auto &[firstAt, stream] = *first;
    if (const std::optional<qint64> told = headerLength(src, firstAt, stream))
        return *told;

    // No header says: every frame is counted. Over damage, the walk picks the stream up again
    // where the next frame of it begins, as a decoder does.
    constexpr qint64 kResyncWindow = 16 * 1024;
    qint64 samples = 0;
    qint64 at = firstAt;
    while (at < end) {
        if (const std::optional<TFrame> f = frameAt(src, at, end, &stream)) {
            samples += f->samples;
            at += f->length;
            continue;
        }
        const auto again = findFrame(src, at + 1, end, kResyncWindow, &stream);
        if (!again)
            break;
        at = again->first;
    }
    return toMs(samples, stream.sampleRate);
}

} // namespace

qint64 lengthOfData(const QByteArray &data)
{
    TDataSource src(data);
    return lengthOf(src);
}

qint64 lengthOfFile(const QByteArray &nativePath)
{
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info
    {
    };
    qint64 length = 0;
    // A fifo or a device is never read: it might never end.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        TFileSource src(fd, info.st_size);
        length = lengthOf(src);
    }
    ::close(fd);
    return length;
}

} // namespace mp3length
