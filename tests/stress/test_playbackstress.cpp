// A few thousand recording starts in four player processes side by side, each replacing the one
// before 5 to 200 ms after it began, with Stop, Play and Pause in between and a damaged file
// every tenth: every start is made, and no user-interface thread hangs.
#include "playback/gstplayer.h"
#include "tests/stress/stressloop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {
constexpr int kStarts = 3000;
constexpr int kProcesses = 4;
} // namespace

class TestPlaybackStress : public QObject
{
    Q_OBJECT
private slots:
    void startsReplacingEachOtherNeverHang()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString failure = stress::makeFixtures(QStringLiteral(SONDREL_SOURCE_DIR), dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        stress::TRunOptions options;
        options.program = QCoreApplication::applicationFilePath();
        options.processes = kProcesses;
        options.starts = kStarts;
        // Instrumented builds run several times slower; a hang is still a thread silent for seconds.
        options.hangMs = 10000;
        options.timeLimitSeconds = 540;
        const stress::TRunResult result = stress::run(options, dir.path());
        qInfo("%d starts in %.0f s, worst stall %.1f ms", result.starts, result.seconds, result.stallWorstMs);
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1String("; "))));
        QCOMPARE(result.hangs, 0);
        QCOMPARE(result.starts, kStarts);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], stress::kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return stress::runChild(QCoreApplication::arguments().mid(2), [] { return std::make_unique<TGstPlayer>(); });
    }
    QCoreApplication app(argc, argv);
    TestPlaybackStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_playbackstress.moc"
