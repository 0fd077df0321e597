// Listing an area of 1,000 recordings: the time the main window takes to show the list (which
// also sets its lengths being read), beside the bare list showing the same recordings without
// any length reading; then how long the lengths take to arrive off the user-interface thread,
// how long the event loop is ever held up meanwhile, and the same lengths read on the
// user-interface thread. Each sample is a fresh process.
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/mp3length.h"
#include "playback/recordinglengths.h"
#include "playback/recordinglist.h"
#include "ui/checklistbox.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRecordings = 1000;
const char *const kArea = "Recordings/Glareshield Panel/";

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// 1,000 recordings of 20 s: half with a length header (variable bit rate), half without
// (their frames are counted), as hard links to two files, so the disk holds two.
bool makeArea(const QString &root)
{
    const QString area = root + QLatin1Char('/') + QLatin1String(kArea);
    if (!QDir().mkpath(area))
        return false;
    const QString wav = root + QStringLiteral("/tone.wav");
    const QString tagged = root + QStringLiteral("/tagged.mp3"), plain = root + QStringLiteral("/plain.mp3");
    if (!run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), wav,
                                     QStringLiteral("synth"), QStringLiteral("20"), QStringLiteral("pinknoise")}) ||
        !run(QStringLiteral("lame"),
             {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("5"), wav, tagged}) ||
        !run(QStringLiteral("lame"),
             {QStringLiteral("--quiet"), QStringLiteral("-t"), QStringLiteral("-b"), QStringLiteral("64"), wav, plain}))
        return false;
    for (int i = 1; i <= kRecordings; ++i) {
        const QString name = area + QStringLiteral("Lesson %1.mp3").arg(i);
        if (::link(QFile::encodeName(i % 2 ? tagged : plain).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    return true;
}

// The longest hold-up of the user-interface thread while it runs: a 1-ms beat, and the widest
// gap between two beats from the first one on.
struct TGapMeter
{
    TGapMeter()
    {
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, &beat, [this] {
            if (beating)
                worstMs = std::max(worstMs, gap.nsecsElapsed() / 1e6);
            beating = true;
            gap.restart();
        });
        gap.start();
        beat.start();
    }
    QTimer beat;
    QElapsedTimer gap;
    bool beating = false;
    double worstMs = 0;
};

// Lets the window show and paint its first frame (fonts are loaded then), so that a listing
// meets a window that is up.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// The main window lists the area: the time of the listing (with the list painted), the time
// until every length has arrived, and the longest the event loop was held up in between.
int childWindow(int argc, char **argv, const QString &root)
{
    QApplication app(argc, argv);
    TfrmMain window;
    window.show();
    window.btnAgreeMouseUp();
    AppDir = root + QLatin1Char('/');
    settle();
    auto *lengths = window.findChild<TRecordingLengths *>();
    if (!lengths)
        return 1;
    QElapsedTimer clock;
    clock.start();
    window.btnGlareshieldMouseUp();
    window.checkList()->repaint();
    const double listMs = clock.nsecsElapsed() / 1e6;
    if (window.recordings()->count() != kRecordings)
        return 1;

    TGapMeter gaps;
    double readMs = -1;
    QObject::connect(lengths, &TRecordingLengths::lengthsRead, &app, [&] {
        readMs = clock.nsecsElapsed() / 1e6;
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(1); });
    if (app.exec() != 0 || window.recordings()->length(0) <= 0)
        return 1;
    std::printf("%.3f %.3f %.3f\n", listMs, readMs, gaps.worstMs);
    return 0;
}

// The bare list, the same size as the window's, shows the same recordings with nothing read;
// then the event loop runs idle for a while (its longest hold-up is the machine's own), and the
// lengths are read right there, on the user-interface thread.
int childBareList(int argc, char **argv, const QString &root)
{
    QApplication app(argc, argv);
    QWidget frame;
    frame.setFixedSize(840, 620);
    TRecordingList list;
    auto *view = new TCheckListBox(&list, &frame);
    view->setGeometry(201, 90, 600, 368);
    frame.show();
    settle();
    QElapsedTimer clock;
    clock.start();
    list.clear();
    list.setRecordings(listRecordings(root + QLatin1Char('/') + QLatin1String(kArea)));
    view->repaint();
    const double listMs = clock.nsecsElapsed() / 1e6;
    if (list.count() != kRecordings)
        return 1;

    TGapMeter gaps;
    QTimer::singleShot(100, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    gaps.beat.stop();

    clock.restart();
    for (int row = 0; row < list.count(); ++row)
        if (mp3length::lengthOfFile(list.file(row)) <= 0)
            return 1;
    std::printf("%.3f %.3f %.3f\n", listMs, clock.nsecsElapsed() / 1e6, gaps.worstMs);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child-window") == 0)
        return childWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBareList(argc, argv, QString::fromLocal8Bit(argv[2]));

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !makeArea(dir.path())) {
        std::fprintf(stderr, "could not make the area of %d recordings\n", kRecordings);
        return 1;
    }
    auto sample = [&](const char *mode) -> QList<double> {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), dir.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return {};
        QList<double> values;
        for (const QString &v : QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' ')))
            values << v.trimmed().toDouble();
        return values;
    };
    const int rounds = 11;
    std::vector<double> windowList, windowRead, windowGap, bareList, bareRead, idleGap;
    sample("--child-window"); // warm the caches for both
    sample("--child-bare");
    for (int i = 0; i < rounds; ++i) {
        const QList<double> w = sample("--child-window");
        const QList<double> b = sample("--child-bare");
        if (w.size() != 3 || b.size() != 3) {
            std::fprintf(stderr, "a listing sample failed\n");
            return 1;
        }
        windowList.push_back(w[0]);
        windowRead.push_back(w[1]);
        windowGap.push_back(w[2]);
        bareList.push_back(b[0]);
        bareRead.push_back(b[1]);
        idleGap.push_back(b[2]);
    }
    const double wl = median(windowList), bl = median(bareList);
    std::printf("figure listing.area_1000_window %.1f ms (goal <= %.1f)\n", wl, bl * 1.2 + 2);
    std::printf("figure listing.area_1000_bare_list %.1f ms (reference)\n", bl);
    // A student looks at the list for longer than a second before the first run is ticked.
    std::printf("figure listing.lengths_1000_off_ui_thread %.1f ms (goal <= 1000)\n", median(windowRead));
    // The longest hold-up of each run, as a student would meet it in a typical run; the worst of
    // all runs is shown too (a shared machine adds its own).
    std::printf("figure listing.event_loop_stall_while_reading %.1f ms (goal <= 16)\n", median(windowGap));
    std::printf("figure listing.event_loop_stall_while_reading_worst %.1f ms (reference)\n",
                *std::max_element(windowGap.begin(), windowGap.end()));
    std::printf("figure listing.event_loop_stall_idle %.1f ms (reference)\n", median(idleGap));
    std::printf("figure listing.event_loop_stall_idle_worst %.1f ms (reference)\n",
                *std::max_element(idleGap.begin(), idleGap.end()));
    std::printf("figure listing.lengths_1000_on_ui_thread %.1f ms (reference)\n", median(bareRead));
    return 0;
}
