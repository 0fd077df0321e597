// Start-up time: from creating the application to the first painted frame of the main window,
// beside the same for a bare 840 x 620 window. Each sample is a fresh process.
#include "appstate.h"
#include "artcache.h"
#include "gstplayer.h"
#include "u_imageviewer.h"
#include "u_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reports the time of the window's first paint and ends the process.
class FirstPaintProbe : public QObject
{
public:
    FirstPaintProbe(QElapsedTimer &clock, QWidget *window)
        : m_clock(clock)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's face is painted by its children, so any paint inside the window counts.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!m_done && event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            m_done = true;
            // Measure after the paint has been handled and flushed.
            QTimer::singleShot(0, m_window, [this] {
                std::printf("%.3f\n", m_clock.nsecsElapsed() / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
    QWidget *m_window;
    bool m_done = false;
};

int runChild(int argc, char **argv, bool full)
{
    QElapsedTimer clock;
    clock.start();
    if (full)
        artcache::Preload();
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TfrmImageViewer> viewer;
    if (full) {
        QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
        // The program's own player; the online parts stay off the network (the lookup fails at
        // once, as with no connection), so the figure holds no download.
        TMainParts parts;
        parts.makePlayer = [] { return std::make_unique<TGstPlayer>(); };
        auto *main = new TfrmMain(std::move(parts));
        window.reset(main);
        viewer = std::make_unique<TfrmImageViewer>();
        main->setImageViewer(viewer.get());
        AppDir = QStringLiteral(SONDREL_BIN_DIR "/");
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(840, 620);
    }
    FirstPaintProbe probe(clock, window.get());
    app.installEventFilter(&probe);
    window->show();
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "--child-main") == 0 || qstrcmp(argv[1], "--child-bare") == 0))
        return runChild(argc, argv, qstrcmp(argv[1], "--child-main") == 0);

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = 7;
    std::vector<double> mainTimes, bareTimes;
    auto sample = [](const char *mode) -> double {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return -1;
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
    };
    // Alternate the two so that both see the same machine load and warm caches.
    sample("--child-main");
    sample("--child-bare");
    for (int i = 0; i < rounds; ++i) {
        mainTimes.push_back(sample("--child-main"));
        bareTimes.push_back(sample("--child-bare"));
    }
    if (std::count(mainTimes.begin(), mainTimes.end(), -1) || std::count(bareTimes.begin(), bareTimes.end(), -1)) {
        std::fprintf(stderr, "a start-up sample failed\n");
        return 1;
    }
    const double m = median(mainTimes), b = median(bareTimes);
    std::printf("figure startup.main_window_first_paint %.1f ms (goal <= %.1f)\n", m, b * 1.3);
    std::printf("figure startup.bare_window_first_paint %.1f ms (reference)\n", b);
    std::printf("figure startup.ratio %.2f x (goal <= 1.3)\n", b > 0 ? m / b : 0);
    return 0;
}
