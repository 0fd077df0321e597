#include "poster/posterloader.h"

#include "core/filekind.h"
#include "poster/jpegdecoder.h"
#include "poster/jpeglayout.h"
#include "poster/jpeglibrary.h"
#include "poster/parallel.h"
#include "poster/posterlog.h"

#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

namespace poster {

namespace {

// The limit `options` set, or else the machine's.
std::size_t memoryLimitOf(const TDecodeOptions &options)
{
    return options.memoryLimit ? options.memoryLimit : posterMemoryLimit();
}

// One TurboJPEG decompressor per thread, kept for the thread's life. After a failure its
// state is undefined, so the next user gets a fresh one.
struct TDecompressor
{
    tjhandle handle = nullptr;
    bool spoilt = false;
    ~TDecompressor()
    {
        if (handle)
            jpegLibrary()->destroy(handle);
    }
};

thread_local TDecompressor t_decompressor;

tjhandle threadDecompressor()
{
    const TJpegLibrary *jpeg = jpegLibrary();
    if (!jpeg)
        return nullptr;
    if (t_decompressor.spoilt || !t_decompressor.handle) {
        if (t_decompressor.handle)
            jpeg->destroy(t_decompressor.handle);
        t_decompressor.handle = jpeg->initDecompress();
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
const QString kDataEndsEarly =
    QStringLiteral("the file is damaged: its picture data ends before the end of the picture");

// Why the picture data ran out: a file that stops early, or one that is whole (it has its end
// marker) but whose picture data is not.
const QString &ranOutReason(const TJpegLayout &layout)
{
    return layout.endMarker ? kDataEndsEarly : kCutShort;
}
const QString kCancelled = QStringLiteral("the decode was given up for another poster");

QString tjMessage(tjhandle handle)
{
    return QString::fromLocal8Bit(jpegLibrary()->errorString(handle)).trimmed();
}

// Says what a file that does not start like a JPEG is, where that is easy to tell.
QString notJpegReason(const uchar *data, qsizetype size)
{
    const TFileKind kind = fileKindOf(reinterpret_cast<const char *>(data), size);
    if (isPictureKind(kind) && kind != TFileKind::Jpeg)
        return QStringLiteral("the file holds a %1 picture, not a JPEG picture").arg(fileKindName(kind));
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

// Faults a fresh poster's memory in from helper threads, front to back, without changing it:
// alongside a decoder that writes into it (which then finds its pages ready instead of stopping
// for each one), or before the strips are decoded, with every worker at once.
class TPrefaulter
{
public:
    TPrefaulter(TPoster &poster, int helpers)
    {
        for (TPosterPlane *plane : poster.memory())
            for (std::size_t offset = 0; offset < plane->byteCount(); offset += kChunk)
                m_chunks.push_back({plane, offset});
        helpers = std::min(helpers, int(m_chunks.size()));
        for (int h = 0; h < helpers; ++h)
            m_helpers.push_back(QtConcurrent::run([this] { run(); }));
    }

    ~TPrefaulter()
    {
        m_stop = true;
        wait();
    }

    // Lends the calling thread to the work and returns when it is all done.
    void finish()
    {
        run();
        wait();
    }

    TPrefaulter(const TPrefaulter &) = delete;
    TPrefaulter &operator=(const TPrefaulter &) = delete;

private:
    static constexpr std::size_t kChunk = std::size_t(4) << 20;

    struct TChunk
    {
        TPosterPlane *plane;
        std::size_t offset;
    };

    void run()
    {
        const int count = int(m_chunks.size());
        for (int i = m_next.fetch_add(1); i < count && !m_stop; i = m_next.fetch_add(1)) {
            const TChunk &chunk = m_chunks[std::size_t(i)];
            if (!chunk.plane->prefault(chunk.offset, kChunk))
                m_stop = true; // not offered by this system: the decoder faults its pages itself
        }
    }

    void wait()
    {
        for (QFuture<void> &helper : m_helpers) {
            helper.cancel(); // one still waiting for a thread need not start
            helper.waitForFinished();
        }
        m_helpers.clear();
    }

    std::vector<TChunk> m_chunks;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stop{false};
    std::vector<QFuture<void>> m_helpers;
};

// Work on bands of a poster's rows that the decoder hands off as it goes (inks turned into
// colours, the smaller levels computed), on the shared pool; wait() before the poster is used.
class TBandWork
{
public:
    ~TBandWork() { wait(); }
    void add(std::function<void()> work) { m_bands.push_back(QtConcurrent::run(std::move(work))); }
    void wait()
    {
        for (QFuture<void> &band : m_bands)
            band.waitForFinished();
        m_bands.clear();
    }

private:
    std::vector<QFuture<void>> m_bands;
};

TPosterLoad failure(const QString &error, std::unique_ptr<TPoster> spare = {})
{
    qCDebug(lcPoster) << "poster not loaded:" << error;
    TPosterLoad load;
    load.error = error;
    load.spare = std::move(spare);
    return load;
}

bool plainUpsampling(TDecodeOptions::TUpsampling upsampling, bool strips)
{
    return upsampling == TDecodeOptions::TUpsampling::Plain ||
           (upsampling == TDecodeOptions::TUpsampling::Automatic && strips);
}

TJpegRowsRequest rowsRequest(const TJpegLayout &layout, const uchar *data, qsizetype size,
                             const TDecodeOptions &options)
{
    TJpegRowsRequest request;
    request.data = data;
    request.size = size;
    request.arithmetic = layout.arithmetic;
    request.dataEnd = layout.dataEnd;
    request.cancel = options.cancel;
    return request;
}

// Points a decode of the rows from `firstRow` on (the start of an MCU row) at the poster's planes.
void aimAtPlanes(TJpegRowsRequest &request, TPoster &poster, int firstRow)
{
    request.raw = true;
    const TPosterShape &shape = poster.shape();
    for (int c = 0; c < poster.planeCount(); ++c) {
        TPosterPlane &plane = poster.plane(c);
        request.planes[c] = plane.scanLine(c == 0 ? firstRow : firstRow / shape.chromaY);
        request.planeStride[c] = plane.stride();
    }
}

// Decodes the strips side by side straight into the poster's full picture, each thread also
// computing the smaller levels of its own strip while its rows are fresh in the cache. A strip
// whose data ends early is damage inside the picture (the next strip starts at its restart
// marker), except the last one, whose data ends where the file's does.
TJpegRowsResult::TOutcome decodeStrips(const TJpegLayout &layout, const uchar *data,
                                       const std::vector<TJpegStrip> &strips, TPoster &poster,
                                       const TDecodeOptions &options, bool cmyk)
{
    using TOutcome = TJpegRowsResult::TOutcome;
    TPosterPlane &full = poster.level(0);
    std::atomic<int> worst{int(TOutcome::Decoded)};
    parallelFor(int(strips.size()), [&](int i) {
        if (worst.load() != int(TOutcome::Decoded))
            return;
        thread_local std::vector<uchar> stripJpeg;
        const TJpegStrip &strip = strips[std::size_t(i)];
        buildStripJpeg(layout, data, strip, stripJpeg);
        TJpegRowsRequest request = rowsRequest(layout, stripJpeg.data(), qsizetype(stripJpeg.size()), options);
        request.endIsTheFilesEnd = i + 1 == int(strips.size());
        request.rows = strip.endRow - strip.firstRow;
        if (poster.isPlanar())
            aimAtPlanes(request, poster, strip.firstRow);
        else {
            request.out = full.scanLine(strip.firstRow);
            request.stride = full.stride();
        }
        request.cmyk = cmyk;
        request.plainUpsampling = plainUpsampling(options.upsampling, true);
        const TJpegRowsResult result = decodeJpegRows(request);
        if (result.outcome != TOutcome::Decoded) {
            int expected = int(TOutcome::Decoded);
            worst.compare_exchange_strong(expected, int(result.outcome));
            return;
        }
        if (cmyk)
            convertCmykRows(full, strip.firstRow, strip.endRow, layout.adobe);
        poster.buildLevelsForRows(strip.firstRow, strip.endRow);
    });
    return TOutcome(worst.load());
}

// What the header says of the picture, or why it cannot be shown. Everything that can refuse a
// file is here, so it is refused before any memory is taken or let go.
struct TPicture
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3; // of the full picture: 4 for inks, which decode as four bytes a pixel
    TPosterShape shape;
    QString error;
};

// How the picture is held: in its planes where they are grey or Y, Cb, Cr with Cb and Cr
// sampled alike at a half or the whole of Y's rate each way; as colours otherwise (inks, RGB,
// unusual samplings).
TPosterShape shapeFor(const TJpegLayout &layout, int width, int height, int colorspace, int bytesPerPixel,
                      const TDecodeOptions &options)
{
    TPosterShape shape;
    shape.width = width;
    shape.height = height;
    shape.bytesPerPixel = bytesPerPixel;
    if (!options.planes || layout.width != width || layout.height != height)
        return shape;
    const int *h = layout.hSampling;
    const int *v = layout.vSampling;
    auto factor = [](int most, int sampling) { return sampling > 0 && most % sampling == 0 ? most / sampling : 0; };
    if (layout.components == 1 && colorspace == TJCS_GRAY) {
        shape.planes = 1;
    } else if (layout.components == 3 && colorspace == TJCS_YCbCr && h[0] == layout.hMax && v[0] == layout.vMax &&
               h[1] == h[2] && v[1] == v[2]) {
        shape.planes = 3;
        shape.chromaX = factor(layout.hMax, h[1]);
        shape.chromaY = factor(layout.vMax, v[1]);
        if (shape.chromaX < 1 || shape.chromaX > 2 || shape.chromaY < 1 || shape.chromaY > 2)
            return shape;
    } else {
        return shape;
    }
    shape.planar = true;
    const int mcuWidth = 8 * layout.hMax, mcuHeight = 8 * layout.vMax;
    shape.storedWidth = (width + mcuWidth - 1) / mcuWidth * mcuWidth;
    shape.storedHeight = (height + mcuHeight - 1) / mcuHeight * mcuHeight;
    shape.bytesPerPixel = 1;
    return shape;
}

TPicture readPicture(tjhandle handle, const TJpegLayout &layout, const uchar *data, qsizetype size, qint64 fileSize,
                     const TDecodeOptions &options)
{
    TPicture picture;
    int subsampling = 0, colorspace = 0;
    if (jpegLibrary()->decompressHeader3(handle, data, static_cast<unsigned long>(size), &picture.width,
                                         &picture.height, &subsampling, &colorspace) != 0) {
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
    picture.shape = shapeFor(layout, width, height, colorspace, picture.bytesPerPixel, options);

    const std::size_t needed = posterBytesFor(width, height, picture.bytesPerPixel);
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
    const qint64 leastBytes = layout.width == width && layout.height == height ? minimumJpegBytes(layout) : 0;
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
    return poster && poster->shape() == picture.shape;
}

} // namespace

void giveBackFreedMemory()
{
    malloc_trim(0);
}

std::size_t posterMemoryLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(2) << 30;
    // Half the machine: the rest is for the system, the program and whatever else runs.
    return std::size_t(pages) * std::size_t(pageSize) / 2;
}

std::size_t posterBytesFor(int width, int height, int bytesPerPixel)
{
    std::size_t total = 0;
    std::size_t perPixel = std::size_t(bytesPerPixel);
    for (const QSize &size : TPoster::levelSizes(width, height)) {
        total += std::size_t(size.width()) * std::size_t(size.height()) * perPixel;
        perPixel = 4;
    }
    return total;
}

qint64 minimumJpegBytes(const TJpegLayout &layout)
{
    if (layout.arithmetic)
        return 0;
    const qint64 bitsPerBlock = layout.progressive ? 1 : 2;
    return (layout.blockCount * bitsPerBlock + 7) / 8;
}

TPosterLoad decodePoster(const uchar *data, qsizetype size, const TDecodeOptions &options,
                         std::unique_ptr<TPoster> reuse)
{
    using TOutcome = TJpegRowsResult::TOutcome;
    if (size <= 0)
        return failure(QStringLiteral("the file is empty"), std::move(reuse));
    TJpegLayout layout = parseJpegLayout(data, size);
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
    // Restart markers at another interval than the file states (an edited file): decoded with
    // the interval the markers stand for, the picture comes out whole instead of run out or
    // scrambled.
    std::vector<uchar> repaired;
    if (const int interval = restartIntervalOfMarkers(layout); interval > 0) {
        repaired = withRestartInterval(layout, data, size, interval);
        data = repaired.data();
        size = qsizetype(repaired.size());
        layout = parseJpegLayout(data, size);
    }

    tjhandle handle = threadDecompressor();
    if (!handle) {
        const QString missing = jpegLibraryFailure();
        return failure(missing.isEmpty() ? QStringLiteral("the JPEG decoder cannot be started") : missing,
                       std::move(reuse));
    }
    const TPicture picture = readPicture(handle, layout, data, size, size, options);
    if (!picture.error.isEmpty())
        return failure(picture.error, std::move(reuse));
    const int width = picture.width;
    const int height = picture.height;
    const int bytesPerPixel = picture.bytesPerPixel;
    const bool cmyk = bytesPerPixel == 4;
    auto undecodable = [](const QString &message) {
        return QStringLiteral("its picture data cannot be decoded (%1)").arg(message);
    };

    // Arithmetic-coded data can be far smaller than any picture it claims, so whether it lasts
    // is checked by decoding it without keeping the rows, before the picture's memory is taken.
    if (layout.arithmetic) {
        TJpegRowsRequest check = rowsRequest(layout, data, size, options);
        check.cmyk = cmyk;
        const TJpegRowsResult checked = decodeJpegRows(check);
        switch (checked.outcome) {
        case TOutcome::Decoded:
            break;
        case TOutcome::CutShort:
            return failure(ranOutReason(layout), std::move(reuse));
        case TOutcome::Cancelled:
            return failure(kCancelled, std::move(reuse));
        case TOutcome::Failed:
            return failure(undecodable(checked.message), std::move(reuse));
        }
    }

    std::unique_ptr<TPoster> poster;
    const bool reused = fits(reuse.get(), picture);
    if (reused) {
        poster = std::move(reuse);
    } else {
        reuse.reset(); // its memory goes back before the new poster's is taken
        poster = TPoster::create(picture.shape);
        if (!poster)
            return failure(
                QStringLiteral("there is not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
    }
    // A failure below leaves the memory to the next load.
    auto failed = [&poster](const QString &error) { return failure(error, std::move(poster)); };

    TPosterLoad load;
    if (options.allowStrips && workerCount() > 1 && layout.width == width && layout.height == height &&
        layout.mcuHeight % 8 == 0) {
        const std::vector<TJpegStrip> strips = planJpegStrips(layout, options.stripRows);
        if (strips.size() > 1) {
            // Fresh memory is faulted in by every worker first: many decoders faulting their
            // own pages at once were measured far slower than this.
            if (!reused)
                TPrefaulter(*poster, workerCount() - 1).finish();
            switch (decodeStrips(layout, data, strips, *poster, options, cmyk)) {
            case TOutcome::Decoded:
                load.poster = std::move(poster);
                load.strips = int(strips.size());
                return load;
            case TOutcome::CutShort:
                return failed(ranOutReason(layout));
            case TOutcome::Cancelled:
                return failed(kCancelled);
            case TOutcome::Failed:
                // A strip that does not decode on its own: the whole picture says what is wrong.
                break;
            }
        }
    }

    // One decoder for the whole picture; the bands it completes get their inks turned into
    // colours and their smaller levels computed on other threads meanwhile.
    TPosterPlane &full = poster->level(0);
    TJpegRowsResult result;
    {
        // Memory already in use has its pages; fresh memory is faulted in ahead of the decoder.
        // A few helpers keep well ahead of one decoder; more would only take memory bandwidth
        // from it.
        std::optional<TPrefaulter> prefaulter;
        if (!reused)
            prefaulter.emplace(*poster, std::min(workerCount() - 1, 2));
        TBandWork bands;
        TJpegRowsRequest request = rowsRequest(layout, data, size, options);
        request.rows = height;
        if (poster->isPlanar())
            aimAtPlanes(request, *poster, 0);
        else {
            request.out = full.bits();
            request.stride = full.stride();
        }
        request.cmyk = cmyk;
        request.plainUpsampling = plainUpsampling(options.upsampling, false);
        TPoster *target = poster.get();
        const bool adobe = layout.adobe;
        request.bandDone = [&bands, target, cmyk, adobe](int firstRow, int endRow) {
            bands.add([target, cmyk, adobe, firstRow, endRow] {
                if (cmyk)
                    convertCmykRows(target->level(0), firstRow, endRow, adobe);
                target->buildLevelsForRows(firstRow, endRow);
            });
        };
        result = decodeJpegRows(request);
        bands.wait();
    }
    switch (result.outcome) {
    case TOutcome::Decoded:
        break;
    case TOutcome::CutShort:
        // The data ran out: what the decoder would make up for the rest is not the picture.
        return failed(ranOutReason(layout));
    case TOutcome::Cancelled:
        return failed(kCancelled);
    case TOutcome::Failed:
        return failed(undecodable(result.message));
    }
    load.poster = std::move(poster);
    load.strips = 1;
    return load;
}

namespace {

// Why a file that is not a regular file is no poster, or an empty string for a regular one.
QString notRegularReason(const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder, not a picture file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("it is a named pipe, not a picture file");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("it is a device, not a picture file");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("it is a socket, not a picture file");
    return QStringLiteral("it is not a regular file");
}

QString cannotRead(int error)
{
    return QStringLiteral("the file cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Closes a file descriptor when it goes.
struct TFileDescriptor
{
    int fd = -1;
    ~TFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TPosterLoad loadPoster(const QString &path, const TDecodeOptions &options, std::unique_ptr<TPoster> reuse)
{
    // Only a regular file is read: a pipe or a device may never answer, or never end. The name
    // is looked at first and the opened file again, in case it was replaced in between; the
    // open itself does not wait for a pipe's writer.
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return failure(QStringLiteral("the file does not exist"), std::move(reuse));
        return failure(cannotRead(errno), std::move(reuse));
    }
    if (const QString reason = notRegularReason(info); !reason.isEmpty())
        return failure(reason, std::move(reuse));
    TFileDescriptor file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return failure(cannotRead(errno), std::move(reuse));
    if (::fstat(file.fd, &info) != 0)
        return failure(cannotRead(errno), std::move(reuse));
    if (const QString reason = notRegularReason(info); !reason.isEmpty())
        return failure(reason, std::move(reuse));
    const qint64 size = info.st_size;
    if (size == 0)
        return failure(QStringLiteral("the file is empty"), std::move(reuse));
    const std::size_t limit = memoryLimitOf(options);
    if (size < 0 || std::size_t(size) > limit)
        return failure(QStringLiteral("the file is too large to read (%1)").arg(formatBytes(std::size_t(size))),
                       std::move(reuse));

    qCDebug(lcPoster) << "reading" << path << size << "bytes";
    // The file's bytes go back to the system as soon as the file has been decoded.
    const TOwnMemory bytes = mapOwnMemory(std::size_t(size));
    if (!bytes)
        return failure(QStringLiteral("there is not enough memory to read the file"), std::move(reuse));
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.fd, bytes.get() + done, std::size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(cannotRead(errno), std::move(reuse));
        if (got == 0)
            break; // the file shrank while being read
        done += got;
        if (options.cancel && options.cancel->load(std::memory_order_relaxed))
            return failure(kCancelled, std::move(reuse));
    }
    return decodePoster(bytes.get(), done, options, std::move(reuse));
}

} // namespace poster
