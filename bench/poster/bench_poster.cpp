// Measures the poster viewer side by side with its references in one run:
//  1. opening a poster (file to a picture ready to draw) in this process, taking turns with
//     single-threaded TurboJPEG tjDecompress2 into a freshly allocated buffer, for the demo
//     posters (restart markers), a plain baseline JPEG of the same size without them and a
//     192-megapixel poster;
//  2. the open a user meets: in a fresh process after 3 s of sleep, and after a previous poster
//     was shown and dropped, against the reference in a fresh process of its own; and from the
//     click to the poster on screen, pause included, against feh from its start to its first
//     full frame on the X display (when there is one and feh is installed), for posters with
//     and without restart markers of 24, 96, 192 and 400 megapixels, with the peak memory of
//     each side;
//  3. the worst Lanczos frame of 620 x 595 over the zooms 0.1 ... 2.0 of the 96- and the
//     192-megapixel poster, and the worst nearest-neighbour frame while dragging;
//  4. the picture against ImageMagick's Lanczos at zooms 0.1 to 2.0 (PSNR, and rows where the
//     decoder's strips and the levels' bands meet against all rows);
//  5. peak memory of a process showing a 96-megapixel poster (then the next one) in the viewer
//     window, against feh's; and what the process holds once the viewer has been closed for
//     longer than it keeps a poster, against what it held before the first poster.
// Usage: bench_poster [poster folder [folder to keep the made posters in]]
//        (default: the build's bin/Panel Graphics, made posters removed)
#include "core/appstate.h"
#include "poster/parallel.h"
#include "poster/posterloader.h"
#include "poster/posterplane.h"
#include "poster/resampler.h"
#include "tools/jpegwriter/jpegwriter.h"
#include "ui/posterview.h"
#include "ui/u_imageviewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
    TPosterLoad load = loadPoster(path);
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
        renderPoster(poster, frame, TPlacement{zoom, origin + QPointF(r % 2, 0)}, filter);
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
            p.drawText(QRect(30, 30, kTile - 60, 40), Qt::AlignCenter, QStringLiteral("PANEL %1-%2").arg(tx).arg(ty));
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
    const QByteArray jpeg = encodeJpeg(picture.bits(), kWidth, kHeight, picture.stride(), options);
    QFile file(path);
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

// Writes the full picture of `poster` as a JPEG file of width x height pixels, repeating it
// across and down where the file is larger.
bool writePoster(const TPoster &poster, const QString &path, const TJpegWriteOptions &options, int width = 0,
                 int height = 0)
{
    width = width ? width : poster.width();
    height = height ? height : poster.height();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    TJpegEncoder encoder;
    if (!encoder.start(&file, width, height, options))
        return false;
    constexpr int kRows = 64;
    std::vector<quint32> rows(std::size_t(width) * kRows);
    for (int y0 = 0; y0 < height; y0 += kRows) {
        const int count = std::min(kRows, height - y0);
        parallelFor(count, [&](int r) {
            const QImage in = poster.image(0, QRect(0, (y0 + r) % poster.height(), poster.width(), 1));
            const auto *pixels = reinterpret_cast<const quint32 *>(in.constScanLine(0));
            quint32 *out = rows.data() + std::size_t(r) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                out[x] = pixels[x % poster.width()];
        });
        if (!encoder.writeRows(reinterpret_cast<const uchar *>(rows.data()), qsizetype(width) * 4, count))
            return false;
    }
    return encoder.finish();
}

long statusKb(qint64 pid, const char *field)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

// The viewer's pause between showing its window and showing the poster.
constexpr double kPauseMs = 200;

// The idle time before a cold open: long enough for the system to take back freed memory.
constexpr unsigned long kIdleMs = 3200;

// A small JPEG poster, 64 x 64 pixels.
QByteArray smallJpeg()
{
    return encodeJpeg(QImage(64, 64, QImage::Format_RGB32), {});
}

// Threads, fonts and libraries are part of the program, not of the poster: one small poster
// decoded and drawn before anything is measured.
void warmUp(TPosterView &view)
{
    const QByteArray jpeg = smallJpeg();
    decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
    view.grab();
}

// Shows the small poster in the viewer from a folder of its own, as the window's first showing
// (native window, style, fonts), which is not a poster's open. False if it cannot be written.
bool showSmallPoster(TfrmImageViewer &viewer)
{
    QTemporaryDir small;
    const QByteArray jpeg = smallJpeg();
    QFile file(small.filePath(QStringLiteral("small.jpg")));
    if (!small.isValid() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return false;
    file.close();
    AppDir = small.path() + QLatin1Char('/');
    viewer.ShowPanelPoster(QStringLiteral("small.jpg"));
    viewer.viewer()->viewport()->repaint();
    return true;
}

// Opens `path` into the view as the viewer does: the grey picture's memory taken for it, then
// the first frame painted on the screen.
bool openInto(TPosterView &view, const QString &path)
{
    TPosterLoad load = loadPoster(path, {}, view.takeMemory());
    if (!load.ok()) {
        note(QStringLiteral("cannot open %1: %2").arg(path, load.error));
        return false;
    }
    view.setPoster(std::move(load.poster));
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    return true;
}

// A fresh process: after a sleep, opens `path` the way the viewer window does and prints the
// milliseconds from the click to the first frame of the poster on the screen, the window's
// 200 ms pause included (the decode runs during it). With `previous`, that poster is shown
// first and the next click drops it, as when the user changes posters. With `plain`, the
// poster is decoded straight into a view instead, without the pause.
int coldOpenChild(const QString &path, const QString &previous, bool plain)
{
    TfrmImageViewer viewer;
    bool failed = false;
    viewer.setErrorReport([&failed](const QString &message) {
        note(message);
        failed = true;
    });
    viewer.resize(kViewport + QSize(0, 25));
    warmUp(*viewer.viewer());
    // The window has been shown once, with a small poster, and closed again.
    if (!showSmallPoster(viewer))
        return 1;
    viewer.close();
    AppDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (!previous.isEmpty()) {
        viewer.ShowPanelPoster(QFileInfo(previous).fileName());
        viewer.viewer()->viewport()->repaint();
    }
    QThread::msleep(kIdleMs);
    QElapsedTimer timer;
    timer.start();
    if (plain) {
        if (!openInto(*viewer.viewer(), path))
            return 1;
    } else {
        viewer.ShowPanelPoster(QFileInfo(path).fileName());
        viewer.viewer()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (failed || viewer.viewer()->poster() == nullptr)
        return 1;
    std::printf("%.2f\n", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

// The reference in a fresh process of its own: after the same sleep, the file read and decoded
// on one thread into a freshly allocated buffer.
int referenceChild(const QString &path)
{
    QThread::msleep(kIdleMs);
    std::printf("%.2f\n", referenceOpenMs(path));
    return 0;
}

// A process showing a poster in the viewer window, drawn at 1.0, 0.1 and 2.0, then the next
// poster in its place as the user changes posters: prints its peak resident memory in KB.
int memoryChild(const QString &path, const QString &next)
{
    TfrmImageViewer viewer;
    viewer.setErrorReport([](const QString &message) { note(message); });
    warmUp(*viewer.viewer());
    AppDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    for (const QString &poster : {path, next}) {
        if (poster.isEmpty())
            continue;
        viewer.ShowPanelPoster(QFileInfo(poster).fileName());
        if (!viewer.viewer()->poster())
            return 1;
        viewer.viewer()->viewport()->repaint();
        for (int i = 0; i < 9; ++i)
            viewer.btnImageZoomOutClick();
        viewer.viewer()->viewport()->repaint();
        for (int i = 0; i < 19; ++i)
            viewer.btnImageZoomInClick();
        viewer.viewer()->viewport()->repaint();
        viewer.btnImageZoomResetClick();
        viewer.viewer()->viewport()->repaint();
    }
    std::printf("%ld\n", statusKb(0, "VmHWM:"));
    return 0;
}

// Resident memory of a process with the viewer window shown once with a small poster (its
// idle size), then after a poster was shown and the window closed for longer than it keeps a
// poster: prints the second as a multiple of the first.
int releaseChild(const QString &path)
{
    TfrmImageViewer viewer;
    viewer.setErrorReport([](const QString &message) { note(message); });
    warmUp(*viewer.viewer());
    if (!showSmallPoster(viewer))
        return 1;
    QThread::msleep(300);
    QCoreApplication::processEvents();
    const long idleKb = statusKb(0, "VmRSS:");
    AppDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    viewer.ShowPanelPoster(QFileInfo(path).fileName());
    if (!viewer.viewer()->poster())
        return 1;
    viewer.viewer()->viewport()->repaint();
    const long shownKb = statusKb(0, "VmRSS:");
    viewer.close();
    QElapsedTimer hidden;
    hidden.start();
    while (hidden.elapsed() < TfrmImageViewer::kReleaseDelayMs + 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        QThread::msleep(50);
    }
    const long closedKb = statusKb(0, "VmRSS:");
    note(QStringLiteral("resident memory: %1 MB idle, %2 MB showing the poster, %3 MB after the viewer was "
                        "closed for %4 s")
             .arg(idleKb / 1024.0, 0, 'f', 0)
             .arg(shownKb / 1024.0, 0, 'f', 0)
             .arg(closedKb / 1024.0, 0, 'f', 0)
             .arg((TfrmImageViewer::kReleaseDelayMs + 1000) / 1000));
    std::printf("%.3f\n", double(closedKb) / double(idleKb));
    return 0;
}

// Runs this program in `mode` in a fresh process and reads the number it prints.
double runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), environment.value(QStringLiteral("DISPLAY")).isEmpty()
                                                              ? QStringLiteral("offscreen")
                                                              : QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    // The number is the last line; notes may come before it.
    const double value = child.readAllStandardOutput().trimmed().split('\n').last().trimmed().toDouble(&ok);
    return ok ? value : -1;
}

// feh on the X display: milliseconds from its start to its first full frame, and its peak
// resident memory in KB once that frame is up. Nothing when there is no display or no feh.
struct TFehRun
{
    double ms = -1;
    long peakKb = -1;
};

TFehRun runFeh(const QString &path)
{
    TFehRun run;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return run;
    const Window root = DefaultRootWindow(display);
    QProcess feh;
    QElapsedTimer timer;
    timer.start();
    feh.start(QStringLiteral("feh"), {QStringLiteral("--geometry"), QStringLiteral("620x595+0+0"), path});
    if (!feh.waitForStarted(5000)) {
        XCloseDisplay(display);
        return run;
    }
    // feh maps its window when the picture is decoded and draws it at once; its window is
    // black until then. Looks for a window of class "feh" with picture pixels in its middle.
    while (timer.elapsed() < 60000 && feh.state() == QProcess::Running) {
        Window rootReturn, parent;
        Window *children = nullptr;
        unsigned int count = 0;
        bool drawn = false;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !drawn; ++i) {
                XClassHint hint{};
                if (!XGetClassHint(display, children[i], &hint))
                    continue;
                const bool isFeh = hint.res_class && std::strcmp(hint.res_class, "feh") == 0;
                XFree(hint.res_name);
                XFree(hint.res_class);
                XWindowAttributes attributes;
                if (!isFeh || !XGetWindowAttributes(display, children[i], &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                XImage *block = XGetImage(display, children[i], attributes.width / 2 - 32, attributes.height / 2 - 32,
                                          64, 64, AllPlanes, ZPixmap);
                if (!block)
                    continue;
                for (int y = 0; y < 64 && !drawn; ++y)
                    for (int x = 0; x < 64 && !drawn; ++x)
                        drawn = (XGetPixel(block, x, y) & 0xFFFFFF) != 0;
                XDestroyImage(block);
            }
            if (children)
                XFree(children);
        }
        if (drawn) {
            run.ms = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::usleep(500);
    }
    if (run.ms > 0) {
        QThread::msleep(300); // anything feh does after its first frame counts too
        run.peakKb = statusKb(feh.processId(), "VmHWM:");
    }
    feh.kill();
    feh.waitForFinished(5000);
    XCloseDisplay(display);
    return run;
}

// PSNR of `a` against `b` (both Format_RGB32, same size) over the rows `useRow` accepts and
// the columns [margin, width - margin).
double psnr(const QImage &a, const QImage &b, int margin, const std::function<bool(int)> &useRow)
{
    double total = 0;
    qint64 samples = 0;
    for (int y = margin; y < a.height() - margin; ++y) {
        if (!useRow(y))
            continue;
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        for (int x = margin * 4; x < (a.width() - margin) * 4; ++x)
            if (x % 4 != 3) {
                const double d = double(pa[x]) - double(pb[x]);
                total += d * d;
                ++samples;
            }
    }
    if (samples == 0)
        return 0;
    const double mse = total / double(samples);
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The viewer's drawing of a part of the poster against ImageMagick's Lanczos of the same part of
// the full picture, at each zoom: the worst PSNR over the zooms, and the most by which rows
// where strips and bands meet (every 64 rows of the full picture) fall below all rows.
bool compareWithImageMagick(const TPoster &poster, const QString &scratch, double *worstPsnr, double *worstSeam)
{
    constexpr int kLeft = 4800, kTop = 3200, kWidth = 2400, kHeight = 1600;
    if (poster.width() < kLeft + kWidth || poster.height() < kTop + kHeight)
        return false;
    const QString crop = QDir(scratch).filePath(QStringLiteral("crop.png"));
    poster.image(0, QRect(kLeft, kTop, kWidth, kHeight)).save(crop);
    *worstPsnr = 99;
    *worstSeam = 0;
    for (const double zoom : {0.1, 0.3, 0.5, 1.0, 2.0}) {
        const QString out = QDir(scratch).filePath(QStringLiteral("magick.png"));
        QProcess magick;
        magick.start(QStringLiteral("convert"),
                     {crop, QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"),
                      QStringLiteral("%1%").arg(zoom * 100), QStringLiteral("-depth"), QStringLiteral("8"), out});
        if (!magick.waitForFinished(120000) || magick.exitCode() != 0)
            return false;
        const QImage expected = QImage(out).convertToFormat(QImage::Format_RGB32);
        const QSize size(int(std::lround(kWidth * zoom)), int(std::lround(kHeight * zoom)));
        if (expected.size() != size)
            return false;
        QImage ours(size, QImage::Format_RGB32);
        renderPoster(poster, ours, TPlacement{zoom, QPointF(kLeft * zoom, kTop * zoom)}, TFilter::Lanczos);
        // ImageMagick sees only the part: the kernel's reach at its edges is left out.
        const int margin = int(std::ceil(3.0 / std::min(zoom, 1.0) * zoom)) + 2;
        const double all = psnr(ours, expected, margin, [](int) { return true; });
        const double step = 1.0 / zoom;
        const double seams = psnr(ours, expected, margin, [&](int y) {
            const double source = kTop + (y + 0.5) * step;
            const double fromSeam = std::fmod(source, 64.0);
            return std::min(fromSeam, 64.0 - fromSeam) <= std::max(1.0, step);
        });
        note(QStringLiteral("zoom %1: PSNR %2 dB, at the rows where strips meet %3 dB")
                 .arg(zoom, 0, 'f', 1)
                 .arg(all, 0, 'f', 1)
                 .arg(seams, 0, 'f', 1));
        *worstPsnr = std::min(*worstPsnr, all);
        *worstSeam = std::max(*worstSeam, all - seams);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The main process measures without windows; the children it starts draw on the X display
    // when there is one, like the program (runChild tells them which platform to use).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--cold-open"))
        return coldOpenChild(args[2], args.value(3), false);
    if (args.size() == 3 && args[1] == QLatin1String("--cold-decode"))
        return coldOpenChild(args[2], {}, true);
    if (args.size() == 3 && args[1] == QLatin1String("--reference"))
        return referenceChild(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("--memory"))
        return memoryChild(args[2], args.value(3));
    if (args.size() == 3 && args[1] == QLatin1String("--release"))
        return releaseChild(args[2]);

    const QString folder = args.size() > 1 ? args[1] : QString::fromUtf8(SONDREL_POSTER_DIR);
    // A second argument keeps the posters made for the run in that folder, to measure other
    // builds on the same files.
    QTemporaryDir scratch =
        args.size() > 2 ? QTemporaryDir(args[2] + QStringLiteral("/bench_poster-XXXXXX")) : QTemporaryDir();
    scratch.setAutoRemove(args.size() <= 2);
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

    TPosterLoad first = loadPoster(posters.front());
    if (!first.ok()) {
        note(QStringLiteral("cannot open %1: %2").arg(posters.front(), first.error));
        return 1;
    }
    // The plain reference file: the first poster's picture again, without restart markers; and
    // a 192-megapixel poster made of it, with them.
    const QString plainPath = scratch.filePath(QStringLiteral("plain.jpg"));
    const QString hugePath = scratch.filePath(QStringLiteral("huge.jpg"));
    {
        TJpegWriteOptions restarts;
        restarts.restartRows = 1;
        if (!writePoster(*first.poster, plainPath, {}) ||
            !writePoster(*first.poster, hugePath, restarts, 16000, 12000)) {
            note(QStringLiteral("cannot write the reference JPEG files"));
            return 1;
        }
    }
    // Posters of the sizes a user may meet, made of the first poster's picture, each with and
    // without restart markers.
    struct TSized
    {
        int megapixels;
        bool restarts;
        QString path;
    };
    std::vector<TSized> sized;
    for (const auto &[megapixels, size] : {std::pair{24, QSize(6000, 4000)}, std::pair{96, QSize(12000, 8000)},
                                           std::pair{192, QSize(16000, 12000)}, std::pair{400, QSize(25000, 16000)}}) {
        for (const bool restarts : {false, true}) {
            TJpegWriteOptions options;
            options.restartRows = restarts ? 1 : 0;
            const QString path =
                scratch.filePath(QStringLiteral("%1mp-%2.jpg").arg(megapixels).arg(restarts ? "restarts" : "plain"));
            if (!writePoster(*first.poster, path, options, size.width(), size.height())) {
                note(QStringLiteral("cannot write %1").arg(path));
                return 1;
            }
            sized.push_back({megapixels, restarts, path});
        }
    }
    const TPoster &shown = *first.poster;
    std::size_t fullBytes = 0;
    for (int c = 0; c < std::max(1, shown.planeCount()); ++c)
        fullBytes += shown.isPlanar() ? shown.plane(c).byteCount() : shown.level(0).byteCount();
    note(QStringLiteral("poster %1 x %2, full picture %3 bytes a pixel%4, all levels %5 MB")
             .arg(shown.width())
             .arg(shown.height())
             .arg(double(fullBytes) / (double(shown.width()) * shown.height()), 0, 'f', 2)
             .arg(shown.isPlanar() ? QStringLiteral(" in its JPEG planes") : QString())
             .arg(double(first.poster->byteCount()) / 1e6, 0, 'f', 0));

    // 1. Opening in this process, ours and the reference taking turns.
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
    const double hugeRatio = openRatio(hugePath);
    figure("poster.open.plain_ratio", plainRatio, "x", "<=", 0.75);
    figure("poster.open.restart_ratio", restartRatio, "x", "<=", 0.2);
    figure("poster.open.restart_ratio_192mp", hugeRatio, "x", "<=", 0.2);
    if (QThread::idealThreadCount() < 8)
        note(QStringLiteral("the restart-marker goals are for machines with 8 or more cores"));

    // 3. Frames from the 96-megapixel poster, then from the 192-megapixel one.
    double worstZoom = 0;
    const double lanczos = worstFrameMs(*first.poster, TFilter::Lanczos, &worstZoom);
    figure("poster.render.lanczos_worst", lanczos, "ms", "<=", 16);
    note(QStringLiteral("worst Lanczos frame at zoom %1").arg(worstZoom, 0, 'f', 1));
    const double nearest = worstFrameMs(*first.poster, TFilter::Nearest, &worstZoom);
    figure("poster.render.nearest_drag", nearest, "ms", "<=", 4);

    // 4. The picture against ImageMagick.
    double worstPsnr = 0, worstSeam = 0;
    if (compareWithImageMagick(*first.poster, scratch.path(), &worstPsnr, &worstSeam)) {
        figure("poster.quality.psnr_vs_imagemagick", worstPsnr, "dB", ">=", 38);
        figure("poster.quality.seam_rows_loss", worstSeam, "dB", "<=", 1);
    } else {
        note(QStringLiteral("ImageMagick's convert could not be run: no quality figures"));
    }
    first.poster.reset();

    {
        TPosterLoad huge = loadPoster(hugePath);
        if (!huge.ok()) {
            note(QStringLiteral("cannot open the 192-megapixel poster: %1").arg(huge.error));
            return 1;
        }
        const double hugeLanczos = worstFrameMs(*huge.poster, TFilter::Lanczos);
        const double hugeNearest = worstFrameMs(*huge.poster, TFilter::Nearest);
        note(QStringLiteral("192 megapixels: worst Lanczos frame %1 ms, worst drag frame %2 ms")
                 .arg(hugeLanczos, 0, 'f', 2)
                 .arg(hugeNearest, 0, 'f', 2));
        figure("poster.render.size_ratio", hugeLanczos / lanczos, "x", "<=", 1.5);
        figure("poster.render.nearest_drag_192mp", hugeNearest, "ms", "<=", 4);
    }

    // 2. The open a user meets, each in a fresh process, taking turns.
    const bool withFeh = !qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable("feh").isEmpty();
    if (!withFeh)
        note(QStringLiteral("no X display or no feh: feh is not measured"));
    std::vector<double> cold, decode, reopen, reference, fehMs;
    std::vector<double> fehPeak;
    for (int r = 0; r < 3; ++r) {
        const QString &poster = posters[std::size_t(r) % 3];
        const QString &previous = posters[std::size_t(r + 1) % 3];
        cold.push_back(runChild({QStringLiteral("--cold-open"), poster}));
        decode.push_back(runChild({QStringLiteral("--cold-decode"), poster}));
        reference.push_back(runChild({QStringLiteral("--reference"), poster}));
        reopen.push_back(runChild({QStringLiteral("--cold-open"), poster, previous}));
        if (withFeh) {
            QThread::msleep(kIdleMs);
            const TFehRun feh = runFeh(poster);
            if (feh.ms > 0) {
                fehMs.push_back(feh.ms);
                fehPeak.push_back(double(feh.peakKb));
            }
        }
        note(QStringLiteral("cold open %1: %2 ms (decoded without the pause: %3 ms), after a dropped poster "
                            "%4 ms, reference %5 ms, feh %6 ms")
                 .arg(QFileInfo(poster).fileName())
                 .arg(cold.back(), 0, 'f', 1)
                 .arg(decode.back(), 0, 'f', 1)
                 .arg(reopen.back(), 0, 'f', 1)
                 .arg(reference.back(), 0, 'f', 1)
                 .arg(fehMs.empty() ? -1.0 : fehMs.back(), 0, 'f', 1));
    }
    if (*std::min_element(cold.begin(), cold.end()) < 0 || *std::min_element(reopen.begin(), reopen.end()) < 0 ||
        *std::min_element(reference.begin(), reference.end()) < 0) {
        note(QStringLiteral("a cold-open process failed"));
        return 1;
    }
    // These two are what the user waits beyond the window's fixed 200 ms pause.
    const double referenceMs = median(reference);
    const double coldBeyond = std::max(0.0, median(cold) - kPauseMs);
    const double reopenBeyond = std::max(0.0, median(reopen) - kPauseMs);
    figure("poster.open.cold_ratio", coldBeyond / referenceMs, "x", "<=", 0.25);
    figure("poster.open.cold_ms", coldBeyond, "ms", "<=", 0.25 * referenceMs);
    figure("poster.open.after_drop_ratio", reopenBeyond / referenceMs, "x", "<=", 0.25);
    figure("poster.open.after_drop_ms", reopenBeyond, "ms", "<=", 0.25 * referenceMs);
    if (!fehMs.empty())
        figure("poster.open.cold_vs_feh", median(cold) / median(fehMs), "x", "<=", 1);

    // From the click to the poster on screen beside feh, for every size, each side in a fresh
    // process after the same idle time, taking turns; and each side's peak memory.
    if (withFeh) {
        double worst = 0;
        for (const TSized &poster : sized) {
            std::vector<double> ours, theirs, fehPeaks;
            for (int r = 0; r < 3; ++r) {
                ours.push_back(runChild({QStringLiteral("--cold-open"), poster.path}));
                QThread::msleep(kIdleMs);
                const TFehRun feh = runFeh(poster.path);
                if (feh.ms > 0) {
                    theirs.push_back(feh.ms);
                    fehPeaks.push_back(double(feh.peakKb));
                }
            }
            const double peakKb = runChild({QStringLiteral("--memory"), poster.path});
            if (*std::min_element(ours.begin(), ours.end()) < 0 || theirs.empty() || peakKb < 0) {
                note(QStringLiteral("the open of %1 could not be measured").arg(poster.path));
                return 1;
            }
            const QByteArray kind = poster.restarts ? "restarts" : "plain";
            const double ratio = median(ours) / median(theirs);
            worst = std::max(worst, ratio);
            note(QStringLiteral("%1 MP %2: click to picture %3 ms (%4 .. %5), feh %6 ms (%7 .. %8); peak memory "
                                "%9 MB, feh %10 MB")
                     .arg(poster.megapixels)
                     .arg(QString::fromLatin1(kind))
                     .arg(median(ours), 0, 'f', 0)
                     .arg(*std::min_element(ours.begin(), ours.end()), 0, 'f', 0)
                     .arg(*std::max_element(ours.begin(), ours.end()), 0, 'f', 0)
                     .arg(median(theirs), 0, 'f', 0)
                     .arg(*std::min_element(theirs.begin(), theirs.end()), 0, 'f', 0)
                     .arg(*std::max_element(theirs.begin(), theirs.end()), 0, 'f', 0)
                     .arg(peakKb / 1024.0, 0, 'f', 0)
                     .arg(median(fehPeaks) / 1024.0, 0, 'f', 0));
            const QByteArray size = QByteArray::number(poster.megapixels) + "mp";
            // A plain 400-megapixel poster does not decode within the pause anywhere.
            const bool hugePlain = !poster.restarts && poster.megapixels >= 400;
            figure(QByteArray("poster.open.e2e_vs_feh_" + kind + "_" + size).constData(), ratio, "x",
                   "<=", hugePlain ? 0.35 : 0.5);
            // What the user waits beyond the window's fixed pause, where the decode fits in it.
            figure(QByteArray("poster.open.e2e_over_pause_" + kind + "_" + size).constData(), median(ours) - kPauseMs,
                   "ms", "<=", 15);
            const double memoryGoal = poster.megapixels >= 96 ? 0.6 : 1.0;
            figure(QByteArray("poster.memory.peak_vs_feh_" + size + (poster.restarts ? "" : "_plain")).constData(),
                   peakKb / median(fehPeaks), "x", "<=", memoryGoal);
        }
        figure("poster.open.e2e_vs_feh", worst, "x", "<=", 0.5);
    }

    // 5. Memory, each in a process of its own.
    const double peakKb = runChild({QStringLiteral("--memory"), posters[0], posters[1]});
    if (peakKb < 0) {
        note(QStringLiteral("the memory measurement failed"));
        return 1;
    }
    note(QStringLiteral("peak memory showing two posters in turn: %1 MB").arg(peakKb / 1024.0, 0, 'f', 0));
    if (!fehPeak.empty()) {
        note(QStringLiteral("feh's peak memory: %1 MB").arg(median(fehPeak) / 1024.0, 0, 'f', 0));
        figure("poster.memory.peak_vs_feh", peakKb / median(fehPeak), "x", "<=", 1.2);
    }
    const double released = runChild({QStringLiteral("--release"), posters[0]});
    if (released < 0) {
        note(QStringLiteral("the memory after closing could not be measured"));
        return 1;
    }
    figure("poster.memory.closed_vs_idle", released, "x", "<=", 1.2);
    return 0;
}
