#include "posterloader.h"

#include "filekind.h"
#include "jpeglayout.h"
#include "parallel.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

namespace poster {

namespace {

// The limit `options` set, or else the machine's.
std::size_t memoryLimitOf(const TDecodeOptions &options)
{
    return options.memoryLimit ? options.memoryLimit : PosterMemoryLimit();
}

// One TurboJPEG decompressor per thread, kept for the thread's life. After a failure its
// state is undefined, so the next user gets a fresh one.
struct TDecompressor
{
    tjhandle handle = tjInitDecompress();
    bool spoilt = false;
    ~TDecompressor()
    {
        if (handle)
            tjDestroy(handle);
    }
};

thread_local TDecompressor t_decompressor;

tjhandle threadDecompressor()
{
    if (t_decompressor.spoilt || !t_decompressor.handle) {
        if (t_decompressor.handle)
            tjDestroy(t_decompressor.handle);
        t_decompressor.handle = tjInitDecompress();
        t_decompressor.spoilt = false;
    }
    return t_decompressor.handle;
}

// Marks this thread's decompressor as failed (call after reading its error message).
void spoilThreadDecompressor()
{
    t_decompressor.spoilt = true;
}

QString formatBytes(std::size_t bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    if (mb >= 1024.0)
        return QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 1);
    if (mb >= 1.0)
        return QStringLiteral("%1 MB").arg(mb, 0, 'f', mb < 10.0 ? 1 : 0);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 0);
    return QStringLiteral("%1 bytes").arg(bytes);
}

const QString kCutShort = QStringLiteral("the file is cut short: it ends before the end of the picture");

// The decoder's first warning says the data ran out before the picture was complete (it then
// makes up the rest, grey).
bool endedEarly(const QString &decoderMessage)
{
    return decoderMessage.contains(QLatin1String("premature end"), Qt::CaseInsensitive);
}

QString tjMessage(tjhandle handle)
{
    return QString::fromLocal8Bit(tjGetErrorStr2(handle)).trimmed();
}

// Says what a file that does not start like a JPEG is, where that is easy to tell.
QString notJpegReason(const uchar *data, qsizetype size)
{
    const TFileKind kind = FileKindOf(reinterpret_cast<const char *>(data), size);
    if (IsPictureKind(kind) && kind != TFileKind::Jpeg)
        return QStringLiteral("the file holds a %1 picture, not a JPEG picture").arg(FileKindName(kind));
    return QStringLiteral("the file is not a JPEG picture");
}

// Turns CMYK pixels into B, G, R, X in place. Adobe files store the inks inverted (255 = none).
void convertCmykRows(TPosterPlane &plane, int firstRow, int endRow, bool inverted)
{
    for (int y = firstRow; y < endRow; ++y) {
        uchar *p = plane.scanLine(y);
        for (int x = 0; x < plane.width(); ++x, p += 4) {
            int c = p[0], m = p[1], yellow = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            // (a * b + 127) / 255, exact for 0..255 operands.
            auto mul = [](int a, int b) {
                const int t = a * b + 128;
                return (t + (t >> 8)) >> 8;
            };
            p[0] = uchar(mul(yellow, k));
            p[1] = uchar(mul(m, k));
            p[2] = uchar(mul(c, k));
            p[3] = 0xFF;
        }
    }
}

void convertCmyk(TPosterPlane &plane, bool inverted)
{
    constexpr int kBand = 64;
    ParallelFor((plane.height() + kBand - 1) / kBand, [&](int band) {
        convertCmykRows(plane, band * kBand, std::min(plane.height(), (band + 1) * kBand), inverted);
    });
}

// Faults a fresh plane in from helper threads, front to back, while the calling thread decodes
// into it; the decoder then finds its pages ready instead of stopping for each one.
class TPrefaulter
{
public:
    explicit TPrefaulter(TPosterPlane &plane)
        : m_shared(std::make_shared<TShared>())
    {
        m_shared->plane = &plane;
        m_shared->chunks = int((plane.byteCount() + kChunk - 1) / kChunk);
        const int helpers = std::min({WorkerCount() - 1, m_shared->chunks, kHelpers});
        for (int h = 0; h < helpers; ++h) {
            {
                std::lock_guard lock(m_shared->mutex);
                ++m_shared->running;
            }
            if (!QThreadPool::globalInstance()->tryStart([shared = m_shared] { shared->run(); })) {
                std::lock_guard lock(m_shared->mutex);
                --m_shared->running;
                break;
            }
        }
    }

    ~TPrefaulter()
    {
        m_shared->stop = true;
        std::unique_lock lock(m_shared->mutex);
        m_shared->finished.wait(lock, [this] { return m_shared->running == 0; });
    }

private:
    static constexpr std::size_t kChunk = std::size_t(4) << 20;
    // A few helpers keep well ahead of one decoder; more would only take memory bandwidth
    // from it.
    static constexpr int kHelpers = 2;

    struct TShared
    {
        TPosterPlane *plane = nullptr;
        int chunks = 0;
        std::atomic<int> next{0};
        std::atomic<bool> stop{false};
        int running = 0;
        std::mutex mutex;
        std::condition_variable finished;

        void run()
        {
            for (int i = next.fetch_add(1); i < chunks && !stop; i = next.fetch_add(1)) {
                if (!plane->prefault(std::size_t(i) * kChunk, kChunk))
                    stop = true; // not offered by this system: the decoder faults its pages itself
            }
            std::lock_guard lock(mutex);
            if (--running == 0)
                finished.notify_all();
        }
    };
    std::shared_ptr<TShared> m_shared;
};

TPosterLoad failure(const QString &error, std::unique_ptr<TPoster> spare = {})
{
    TPosterLoad load;
    load.error = error;
    load.spare = std::move(spare);
    return load;
}

int decodeFlags(TDecodeOptions::TUpsampling upsampling, bool strips)
{
    const bool plain = upsampling == TDecodeOptions::TUpsampling::Plain ||
                       (upsampling == TDecodeOptions::TUpsampling::Automatic && strips);
    return plain ? TJFLAG_FASTUPSAMPLE : 0;
}

// Decodes the strips side by side straight into the poster's full picture, each thread also
// computing the smaller levels of its own strip while its rows are fresh in the cache.
enum class TStripOutcome {
    Decoded,
    CutShort,
    Failed
};

TStripOutcome decodeStrips(const TJpegLayout &layout, const uchar *data, const std::vector<TJpegStrip> &strips,
                           TPoster &poster, int pixelFormat, int flags, bool cmyk)
{
    TPosterPlane &full = poster.level(0);
    std::atomic<bool> failed{false};
    std::atomic<bool> cutShort{false};
    ParallelFor(int(strips.size()), [&](int i) {
        if (failed)
            return;
        thread_local std::vector<uchar> stripJpeg;
        const TJpegStrip &strip = strips[std::size_t(i)];
        BuildStripJpeg(layout, data, strip, stripJpeg);
        tjhandle handle = threadDecompressor();
        const int rows = strip.endRow - strip.firstRow;
        const int result =
            tjDecompress2(handle, stripJpeg.data(), static_cast<unsigned long>(stripJpeg.size()),
                          full.scanLine(strip.firstRow), full.width(), int(full.stride()), rows, pixelFormat, flags);
        if (result != 0) {
            const bool warning = tjGetErrorCode(handle) == TJERR_WARNING;
            const bool short_ = warning && endedEarly(tjMessage(handle));
            spoilThreadDecompressor();
            if (!warning || short_) {
                (short_ ? cutShort : failed) = true;
                return;
            }
        }
        if (cmyk)
            convertCmykRows(full, strip.firstRow, strip.endRow, layout.adobe);
        poster.buildLevelsForRows(strip.firstRow, strip.endRow);
    });
    if (cutShort)
        return TStripOutcome::CutShort;
    return failed ? TStripOutcome::Failed : TStripOutcome::Decoded;
}

// What the header says of the picture, or why it cannot be shown. Everything that can refuse a
// file is here, so it is refused before any memory is taken or let go.
struct TPicture
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3; // of the full picture: 4 for inks, which decode as four bytes a pixel
    QString error;
};

TPicture readPicture(tjhandle handle, const TJpegLayout &layout, const uchar *data, qsizetype size, qint64 fileSize,
                     const TDecodeOptions &options)
{
    TPicture picture;
    int subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &picture.width, &picture.height,
                            &subsampling, &colorspace) != 0) {
        picture.error = QStringLiteral("its JPEG header cannot be read (%1)").arg(tjMessage(handle));
        spoilThreadDecompressor();
        return picture;
    }
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0) {
        picture.error = QStringLiteral("the picture has no size");
        return picture;
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        picture.bytesPerPixel = 4;

    const std::size_t needed = PosterBytesFor(width, height, picture.bytesPerPixel);
    const std::size_t limit = memoryLimitOf(options);
    if (needed > limit) {
        picture.error = QStringLiteral("the picture is %1 x %2 pixels and would need %3 of memory to show, "
                                       "more than this computer can spare (%4)")
                            .arg(width)
                            .arg(height)
                            .arg(formatBytes(needed), formatBytes(limit));
        return picture;
    }
    // A header may claim any size; the data for it has to be there too.
    const qint64 leastBytes = layout.width == width && layout.height == height ? MinimumJpegBytes(layout) : 0;
    if (fileSize < leastBytes)
        picture.error = QStringLiteral("the file is too small for the picture it describes: %1 x %2 pixels need "
                                       "at least %3 of picture data, and the whole file is %4")
                            .arg(width)
                            .arg(height)
                            .arg(formatBytes(std::size_t(leastBytes)), formatBytes(std::size_t(fileSize)));
    return picture;
}

bool fits(const TPoster *poster, const TPicture &picture)
{
    return poster && poster->width() == picture.width && poster->height() == picture.height &&
           poster->level(0).bytesPerPixel() == picture.bytesPerPixel;
}

} // namespace

std::size_t PosterMemoryLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(2) << 30;
    // Half the machine: the rest is for the system, the program and whatever else runs.
    return std::size_t(pages) * std::size_t(pageSize) / 2;
}

std::size_t PosterBytesFor(int width, int height, int bytesPerPixel)
{
    std::size_t total = 0;
    std::size_t perPixel = std::size_t(bytesPerPixel);
    for (const QSize &size : TPoster::levelSizes(width, height)) {
        total += std::size_t(size.width()) * std::size_t(size.height()) * perPixel;
        perPixel = 4;
    }
    return total;
}

qint64 MinimumJpegBytes(const TJpegLayout &layout)
{
    if (layout.arithmetic)
        return 0;
    const qint64 bitsPerBlock = layout.progressive ? 1 : 2;
    return (layout.blockCount * bitsPerBlock + 7) / 8;
}

TPosterLoad DecodePoster(const uchar *data, qsizetype size, const TDecodeOptions &options,
                         std::unique_ptr<TPoster> reuse)
{
    if (size <= 0)
        return failure(QStringLiteral("the file is empty"), std::move(reuse));
    const TJpegLayout layout = ParseJpegLayout(data, size);
    switch (layout.status) {
    case TJpegLayout::TStatus::NotJpeg:
        return failure(notJpegReason(data, size), std::move(reuse));
    case TJpegLayout::TStatus::Truncated:
        return failure(kCutShort, std::move(reuse));
    case TJpegLayout::TStatus::Damaged:
        return failure(QStringLiteral("the file is damaged: %1").arg(layout.problem), std::move(reuse));
    case TJpegLayout::TStatus::Ok:
        break;
    }

    tjhandle handle = threadDecompressor();
    if (!handle)
        return failure(QStringLiteral("the JPEG decoder cannot be started"), std::move(reuse));
    const TPicture picture = readPicture(handle, layout, data, size, size, options);
    if (!picture.error.isEmpty())
        return failure(picture.error, std::move(reuse));
    const int width = picture.width;
    const int height = picture.height;
    const int bytesPerPixel = picture.bytesPerPixel;
    const bool cmyk = bytesPerPixel == 4;
    const int pixelFormat = cmyk ? TJPF_CMYK : TJPF_BGR;

    std::unique_ptr<TPoster> poster;
    const bool reused = fits(reuse.get(), picture);
    if (reused) {
        poster = std::move(reuse);
    } else {
        reuse.reset(); // its memory goes back before the new poster's is taken
        poster = TPoster::create(TPosterPlane::allocate(width, height, bytesPerPixel));
        if (!poster)
            return failure(
                QStringLiteral("there is not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
    }
    // A failure below leaves the memory to the next load.
    auto failed = [&poster](const QString &error) { return failure(error, std::move(poster)); };

    TPosterLoad load;
    if (options.allowStrips && WorkerCount() > 1 && layout.width == width && layout.height == height &&
        layout.mcuHeight % 8 == 0) {
        const std::vector<TJpegStrip> strips = PlanJpegStrips(layout, options.stripRows);
        if (strips.size() > 1) {
            switch (
                decodeStrips(layout, data, strips, *poster, pixelFormat, decodeFlags(options.upsampling, true), cmyk)) {
            case TStripOutcome::Decoded:
                load.poster = std::move(poster);
                load.strips = int(strips.size());
                return load;
            case TStripOutcome::CutShort:
                return failed(kCutShort);
            case TStripOutcome::Failed:
                // A strip that does not decode on its own: the whole picture says what is wrong.
                break;
            }
        }
    }

    TPosterPlane &full = poster->level(0);
    int result = 0;
    {
        // Memory already in use has its pages; fresh memory is faulted in ahead of the decoder.
        std::optional<TPrefaulter> prefaulter;
        if (!reused)
            prefaulter.emplace(full);
        result = tjDecompress2(handle, data, static_cast<unsigned long>(size), full.bits(), width, int(full.stride()),
                               height, pixelFormat, decodeFlags(options.upsampling, false));
    }
    if (result != 0) {
        const bool warning = tjGetErrorCode(handle) == TJERR_WARNING;
        const QString message = tjMessage(handle);
        spoilThreadDecompressor();
        // The data ran out: what the decoder made up for the rest is not the picture.
        if (warning && endedEarly(message))
            return failed(kCutShort);
        // Another warning (for instance stray bytes between markers) still leaves a whole picture.
        if (!warning)
            return failed(QStringLiteral("its picture data cannot be decoded (%1)").arg(message));
    }
    if (cmyk)
        convertCmyk(full, layout.adobe);
    poster->buildLevels();
    load.poster = std::move(poster);
    load.strips = 1;
    return load;
}

TPosterLoad LoadPoster(const QString &path, const TDecodeOptions &options, std::unique_ptr<TPoster> reuse)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("the file does not exist"), std::move(reuse));
    if (info.isDir())
        return failure(QStringLiteral("it is a folder, not a picture file"), std::move(reuse));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()), std::move(reuse));
    const qint64 size = file.size();
    if (size == 0)
        return failure(QStringLiteral("the file is empty"), std::move(reuse));
    const std::size_t limit = memoryLimitOf(options);
    if (size < 0 || std::size_t(size) > limit)
        return failure(QStringLiteral("the file is too large to read (%1)").arg(formatBytes(std::size_t(size))),
                       std::move(reuse));

    std::unique_ptr<uchar[]> bytes(new (std::nothrow) uchar[std::size_t(size)]);
    if (!bytes)
        return failure(QStringLiteral("there is not enough memory to read the file"), std::move(reuse));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char *>(bytes.get()) + done, size - done);
        if (got < 0)
            return failure(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()), std::move(reuse));
        if (got == 0)
            break; // the file shrank while being read
        done += got;
    }
    return DecodePoster(bytes.get(), done, options, std::move(reuse));
}

} // namespace poster

namespace poster {

std::unique_ptr<TPoster> PreparePosterMemory(const QString &path, std::unique_ptr<TPoster> reuse,
                                             const TDecodeOptions &options)
{
    // The header segments come first; a poster's fit in far less than this.
    constexpr qint64 kHead = 256 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reuse;
    const QByteArray head = file.read(kHead);
    const auto *data = reinterpret_cast<const uchar *>(head.constData());
    const TJpegLayout layout = ParseJpegLayout(data, head.size());
    tjhandle handle = threadDecompressor();
    if (layout.width <= 0 || !handle)
        return reuse;
    const TPicture picture = readPicture(handle, layout, data, head.size(), file.size(), options);
    if (!picture.error.isEmpty() || fits(reuse.get(), picture))
        return reuse;
    reuse.reset(); // its memory goes back before the new poster's is taken
    std::unique_ptr<TPoster> poster =
        TPoster::create(TPosterPlane::allocate(picture.width, picture.height, picture.bytesPerPixel));
    if (!poster)
        return nullptr;
    for (int n = 0; n < poster->levelCount(); ++n) {
        TPosterPlane &plane = poster->level(n);
        constexpr std::size_t kChunk = std::size_t(4) << 20;
        ParallelFor(int((plane.byteCount() + kChunk - 1) / kChunk),
                    [&plane](int i) { plane.prefault(std::size_t(i) * kChunk, kChunk); });
    }
    return poster;
}

} // namespace poster
