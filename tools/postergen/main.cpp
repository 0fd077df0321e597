// sondrel_postergen: paints the demo cockpit study posters into a folder.
#include "tools/postergen/bandrenderer.h"
#include "tools/postergen/jpegstripwriter.h"
#include "tools/postergen/posterpainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kBandHeight = 256;
constexpr int kQuality = 90;

bool paintPoster(const TPosterScene &poster, const QString &folder, double scale, int threads)
{
    QElapsedTimer timer;
    timer.start();
    const TPosterPainter painter(poster);
    // Rounding at a small scale could give 0, so each side is held at 1 or more.
    const QSize size(qMax(1, qRound(poster.size.width() * scale)), qMax(1, qRound(poster.size.height() * scale)));
    const QString path = QDir(folder).filePath(poster.fileName);
    TJpegStripWriter writer;
    // Opened before any painting, so an unwritable target fails early.
    if (!writer.open(path, size.width(), size.height(), kQuality)) {
        std::fprintf(stderr, "sondrel_postergen: %s\n", qPrintable(writer.errorString()));
        return false;
    }
    const TBandRenderer renderer(size, kBandHeight, threads);
    // Painting a band and writing it are separate callbacks. writeRows() appends, so the bands
    // must reach it from top to bottom, whatever order the threads paint them in.
    const bool ok = renderer.run([&](QPainter &p, const QRect &band) { painter.paintScaled(p, band, scale); },
                                 [&](const QImage &band, int) { return writer.writeRows(band); });
    // finish() is skipped once the run has failed: after a failed write it would replace the real
    // error message with the one about no open image. The writer's destructor then drops whatever
    // is still unfinished.
    if (!ok || !writer.finish()) {
        std::fprintf(stderr, "sondrel_postergen: %s\n", qPrintable(writer.errorString()));
        return false;
    }
    // The size is read only now, because the file gets its final name in finish().
    std::printf("%s: %d x %d, %.1f MB, %.2f s\n", qPrintable(poster.fileName), size.width(), size.height(),
                QFileInfo(path).size() / 1e6, timer.elapsed() / 1000.0);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while QGuiApplication is constructed, so the variable has to be set
    // before this line; a value already in the environment wins.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sondrel_postergen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Paints the cockpit study posters as JPEG files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder the posters are written to."));
    const QCommandLineOption threadsOption(QStringLiteral("threads"), QStringLiteral("Painting threads."),
                                           QStringLiteral("n"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Paint at this fraction of full size (previews)."),
                                         QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Paint only the poster whose file name starts with this."),
                                        QStringLiteral("name"));
    parser.addOptions({threadsOption, scaleOption, onlyOption});
    // Exits by itself on --help or an unknown option, so the code below sees only options declared
    // above.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: sondrel_postergen [--threads n] [--scale f] [--only name] <folder>\n");
        return 2;
    }
    const QString folder = args.first();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "sondrel_postergen: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    bool scaleOk = false;
    const double scale = parser.value(scaleOption).toDouble(&scaleOk);
    if (!scaleOk || scale <= 0 || scale > 1) {
        std::fprintf(stderr, "sondrel_postergen: --scale wants a number in (0, 1]\n");
        return 2;
    }
    int threads = QThread::idealThreadCount();
    // Text that is not a number converts to 0 and is raised to 1, as are zero and negative counts.
    if (parser.isSet(threadsOption))
        threads = qMax(1, parser.value(threadsOption).toInt());

    QElapsedTimer total;
    total.start();
    bool ok = true;
    for (const TPosterScene &poster : allPosters()) {
        // A prefix test that ignores case: instr picks Instrument.jpg.
        if (parser.isSet(onlyOption) && !poster.fileName.startsWith(parser.value(onlyOption), Qt::CaseInsensitive))
            continue;
        // paintPoster() stands on the left so that it runs even after an earlier poster failed;
        // with ok first, && would skip it.
        ok = paintPoster(poster, folder, scale, threads) && ok;
    }
    std::printf("all posters: %.2f s on %d painting threads\n", total.elapsed() / 1000.0, threads);
    // Exit code 1 means that the folder or a poster failed, 2 a wrong command line.
    return ok ? 0 : 1;
}
