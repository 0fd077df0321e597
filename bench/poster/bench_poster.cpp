// Measures the poster viewer side by side with its references in one run:
//  1. opening a poster (file to a picture ready to draw, fresh memory) against single-threaded
//     TurboJPEG tjDecompress2 into a freshly allocated buffer, for the demo posters (restart
//     markers) and for a plain baseline JPEG of the same size without them;
//  2. the worst Lanczos frame of 620 x 595 over the zooms 0.1 ... 2.0 of a 96-megapixel
//     poster, and how that worst frame grows from a 24- to a 192-megapixel poster;
//  3. the worst nearest-neighbour frame while dragging;
//  4. peak memory while a 96-megapixel poster is shown, against its decoded RGBA size.
// Usage: bench_poster [poster folder]   (default: the build's bin/Panel Graphics)
#include "jpegwriter.h"
#include "posterloader.h"
#include "posterplane.h"
#include "posterview.h"
#include "resampler.h"
#include "parallel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace poster;

namespace {

constexpr QSize kViewport(620, 595);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void figure(const char *name, double value, const char *unit, const char *op, double goal)
{
    std::printf("figure %s %.3g %s (goal %s %g)\n", name, value, unit, op, goal);
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("# %s\n", qPrintable(text));
    std::fflush(stdout);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The reference: the whole file decoded on one thread into a freshly allocated buffer.
double referenceOpenMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray jpeg = readFile(path);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace);
    auto *pixels = static_cast<unsigned char *>(std::malloc(std::size_t(width) * std::size_t(height) * 4));
    tjDecompress2(handle, data, size, pixels, width, width * 4, height, TJPF_BGRX, 0);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::free(pixels);
    tjDestroy(handle);
    return ms;
}

double ourOpenMs(const QString &path, int *strips)
{
    QElapsedTimer timer;
    timer.start();
    TPosterLoad load = LoadPoster(path);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!load.ok()) {
        note(QStringLiteral("cannot open %1: %2").arg(path, load.error));
        std::exit(1);
    }
    *strips = load.strips;
    return ms;
}

// The zooms the viewer can reach, stepped as it steps them.
std::vector<double> viewerZooms()
{
    std::vector<double> zooms;
    float scale = 1.0f;
    for (int i = 0; i < 9; ++i)
        scale = static_cast<float>(static_cast<double>(scale) - 0.1);
    for (int i = 0; i < 20; ++i) {
        zooms.push_back(scale);
        scale = static_cast<float>(static_cast<double>(scale) + 0.1);
    }
    return zooms;
}

// One frame as the view draws it: the visible part (the middle of the poster) rendered, then
// drawn into a window-sized picture standing in for the window.
double frameMs(const TPoster &poster, double zoom, TFilter filter, QImage &window, QImage &frame, int repeats)
{
    const double contentW = poster.width() * zoom;
    const double contentH = poster.height() * zoom;
    const QSize visible(std::min(kViewport.width(), int(contentW)), std::min(kViewport.height(), int(contentH)));
    const QPointF origin(std::max(0.0, std::floor(contentW / 2 - kViewport.width() / 2.0)),
                         std::max(0.0, std::floor(contentH / 2 - kViewport.height() / 2.0)));
    if (frame.size() != visible)
        frame = QImage(visible, QImage::Format_RGB32);
    std::vector<double> times;
    for (int r = 0; r < repeats + 1; ++r) {
        QElapsedTimer timer;
        timer.start();
        RenderPoster(poster, frame, TPlacement{zoom, origin + QPointF(r % 2, 0)}, filter);
        {
            QPainter painter(&window);
            painter.drawImage(0, 0, frame);
        }
        if (r > 0) // the first one warms the caches and threads
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

double worstFrameMs(const TPoster &poster, TFilter filter, double *worstZoom = nullptr)
{
    QImage window(kViewport, QImage::Format_RGB32);
    QImage frame;
    double worst = 0;
    for (const double zoom : viewerZooms()) {
        const double ms = frameMs(poster, zoom, filter, window, frame, 9);
        if (ms > worst) {
            worst = ms;
            if (worstZoom)
                *worstZoom = zoom;
        }
    }
    return worst;
}

// A poster of any size without a file: a pattern with fine detail, levels built.
std::unique_ptr<TPoster> syntheticPoster(int width, int height)
{
    std::unique_ptr<TPoster> poster = TPoster::create(TPosterPlane::allocate(width, height));
    if (!poster)
        return nullptr;
    TPosterPlane &full = poster->level(0);
    ParallelFor((height + 63) / 64, [&](int band) {
        for (int y = band * 64; y < std::min(height, band * 64 + 64); ++y) {
            auto *line = reinterpret_cast<quint32 *>(full.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = 0xFF000000u | quint32(((x ^ y) & 0xFF) << 16) | quint32((x * 7 & 0xFF) << 8) | quint32(y & 0xFF);
        }
    });
    poster->buildLevels();
    return poster;
}

// A stand-in for a demo poster when the build has not painted them: panels, lettering and fine
// print, at the demo posters' size, with a restart marker every MCU row.
bool writeStandInPoster(const QString &path, int index)
{
    constexpr int kWidth = 12000, kHeight = 8000, kTile = 500;
    QImage tile(kTile, kTile, QImage::Format_RGB32);
    TPosterPlane picture = TPosterPlane::allocate(kWidth, kHeight);
    if (picture.isNull())
        return false;
    for (int ty = 0; ty < kHeight / kTile; ++ty)
        for (int tx = 0; tx < kWidth / kTile; ++tx) {
            tile.fill(QColor(0x30 + 8 * index, 0x38, 0x40));
            QPainter p(&tile);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xD0, 0xD0, 0xC8), 3));
            p.setBrush(QColor(0x22, 0x26, 0x2A));
            p.drawRoundedRect(20, 20, kTile - 40, kTile - 40, 18, 18);
            for (int k = 0; k < 6; ++k) {
                p.setBrush(QColor::fromHsv((tx * 40 + ty * 17 + k * 60) % 360, 160, 220));
                p.drawEllipse(QPoint(80 + (k % 3) * 170, 140 + (k / 3) * 180), 45, 45);
            }
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
            p.drawText(QRect(30, 30, kTile - 60, 40), Qt::AlignCenter,
                       QStringLiteral("PANEL %1-%2").arg(tx).arg(ty));
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 5));
            p.drawText(QRect(40, 430, kTile - 80, 40), Qt::AlignCenter | Qt::TextWordWrap,
                       QStringLiteral("CHECK PRESSURE BEFORE SELECTING. DO NOT OPERATE ABOVE LIMIT %1").arg(tx * ty));
            p.end();
            for (int y = 0; y < kTile; ++y)
                std::memcpy(picture.scanLine(ty * kTile + y) + std::size_t(tx) * kTile * 4, tile.constScanLine(y),
                            std::size_t(kTile) * 4);
        }
    TJpegWriteOptions options;
    options.restartRows = 1;
    const QByteArray jpeg = EncodeJpeg(picture.bits(), kWidth, kHeight, picture.stride(), options);
    QFile file(path);
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

// In a process of its own so nothing else the benchmark holds counts: opens the poster into a
// shown view, draws it at 1.0 and 0.1, and prints peak memory over decoded RGBA size.
int memoryChild(const QString &path)
{
    TPosterView view;
    view.resize(620, 595);
    view.show();
    {
        // Threads, fonts and libraries are part of the program, not of the poster.
        const QImage small(64, 64, QImage::Format_RGB32);
        const QByteArray jpeg = EncodeJpeg(small, {});
        DecodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
        view.grab();
    }
    const long baseKb = statusKb("VmRSS:");
    TPosterLoad load = LoadPoster(path);
    if (!load.ok())
        return 1;
    const double rgba = double(load.poster->width()) * load.poster->height() * 4;
    view.setPoster(std::move(load.poster));
    view.grab();
    view.setScale(0.1);
    view.grab();
    view.setScale(2.0);
    view.grab();
    const long peakKb = statusKb("VmHWM:");
    std::printf("%.4f\n", double(peakKb - baseKb) * 1024.0 / rgba);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--memory-child"))
        return memoryChild(args[2]);

    const QString folder = args.size() > 1 ? args[1] : QString::fromUtf8(SONDREL_POSTER_DIR);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        note(QStringLiteral("no temporary folder"));
        return 1;
    }
    std::printf("cores %d\n", QThread::idealThreadCount());

    QStringList posters;
    for (const char *name : {"Overhead.jpg", "Instrument.jpg", "Center Console.jpg"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path))
            posters << path;
    }
    if (posters.size() < 3) {
        note(QStringLiteral("the demo posters are not in %1: making stand-ins of the same kind").arg(folder));
        posters.clear();
        for (int i = 0; i < 3; ++i) {
            const QString path = scratch.filePath(QStringLiteral("standin%1.jpg").arg(i));
            if (!writeStandInPoster(path, i)) {
                note(QStringLiteral("cannot make a stand-in poster"));
                return 1;
            }
            posters << path;
        }
    }

    // The plain reference file: the first poster's picture again, without restart markers.
    TPosterLoad first = LoadPoster(posters.front());
    if (!first.ok()) {
        note(QStringLiteral("cannot open %1: %2").arg(posters.front(), first.error));
        return 1;
    }
    const QString plainPath = scratch.filePath(QStringLiteral("plain.jpg"));
    {
        const TPosterPlane &full = first.poster->level(0);
        TJpegWriteOptions options; // baseline, quality 90, 4:2:0, no restart markers
        const QByteArray plain = EncodeJpeg(full.bits(), full.width(), full.height(), full.stride(), options);
        QFile file(plainPath);
        if (plain.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(plain) != plain.size()) {
            note(QStringLiteral("cannot write the plain reference JPEG"));
            return 1;
        }
    }
    note(QStringLiteral("poster %1 x %2").arg(first.poster->width()).arg(first.poster->height()));

    // 1. Opening, ours and the reference taking turns.
    auto openRatio = [](const QString &path) {
        std::vector<double> ours, reference;
        int strips = 0;
        for (int r = 0; r < 5; ++r) {
            reference.push_back(referenceOpenMs(path));
            ours.push_back(ourOpenMs(path, &strips));
        }
        const double ratio = median(ours) / median(reference);
        note(QStringLiteral("open %1: %2 ms in %3 strips, reference %4 ms, ratio %5")
                 .arg(QFileInfo(path).fileName())
                 .arg(median(ours), 0, 'f', 1)
                 .arg(strips)
                 .arg(median(reference), 0, 'f', 1)
                 .arg(ratio, 0, 'f', 3));
        return ratio;
    };
    const double plainRatio = openRatio(plainPath);
    double restartRatio = 0;
    for (const QString &path : posters)
        restartRatio = std::max(restartRatio, openRatio(path));
    figure("poster.open.plain_ratio", plainRatio, "x", "<=", 0.75);
    figure("poster.open.restart_ratio", restartRatio, "x", "<=", 0.2);
    if (QThread::idealThreadCount() < 8)
        note(QStringLiteral("the restart-marker goal is for machines with 8 or more cores"));

    // 2. and 3. Frames from the 96-megapixel poster, then from a small and a huge one.
    double worstZoom = 0;
    const double lanczos = worstFrameMs(*first.poster, TFilter::Lanczos, &worstZoom);
    figure("poster.render.lanczos_worst", lanczos, "ms", "<=", 16);
    note(QStringLiteral("worst Lanczos frame at zoom %1").arg(worstZoom, 0, 'f', 1));
    const double nearest = worstFrameMs(*first.poster, TFilter::Nearest, &worstZoom);
    figure("poster.render.nearest_drag", nearest, "ms", "<=", 4);
    first.poster.reset();

    double small = 0, large = 0;
    {
        std::unique_ptr<TPoster> poster = syntheticPoster(6000, 4000);
        small = worstFrameMs(*poster, TFilter::Lanczos);
    }
    {
        std::unique_ptr<TPoster> poster = syntheticPoster(16000, 12000);
        if (!poster) {
            note(QStringLiteral("not enough memory for a 192-megapixel poster"));
            return 1;
        }
        large = worstFrameMs(*poster, TFilter::Lanczos);
    }
    note(QStringLiteral("worst Lanczos frame: 24 megapixels %1 ms, 192 megapixels %2 ms")
             .arg(small, 0, 'f', 2)
             .arg(large, 0, 'f', 2));
    figure("poster.render.size_ratio", large / small, "x", "<=", 1.5);

    // 4. Memory, in a process of its own.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child"), posters.front()});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        note(QStringLiteral("the memory measurement failed"));
        return 1;
    }
    const double peak = child.readAllStandardOutput().trimmed().toDouble();
    figure("poster.memory.peak_ratio", peak, "x", "<=", 1.5);
    return 0;
}
