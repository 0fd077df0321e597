/*
 * Tests the waiting function PumpWait and the path functions of appstate. The wait tests run first
 * on real time and then on a fake tick counter, whose globals each data row sets before installing
 * it. The path tests compare strings and, for the data directory, build a small folder tree in a
 * temporary directory and ask which folder wins.
 */
#include "core/appstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
quint32 g_fakeNow = 0;
quint32 g_step = 0;
int g_calls = 0;
// Returns the reading before advancing it, so the first call gives the start value exactly. The
// addition wraps at 32 bits, as a real tick counter does.
quint32 fakeTicks()
{
    ++g_calls;
    const quint32 now = g_fakeNow;
    g_fakeNow += g_step;
    return now;
}
} // namespace

class TestAppState : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row, failed ones included, so fakeTicks
    // never stays installed for a later wait.
    void cleanup() { appstate::setTickSource(nullptr); }

    void zeroWaitStillProcessesEvents()
    {
        bool ran = false;
        // A zero timer fires only when events are processed, so the flag proves that even a wait
        // of 0 ms makes a pass.
        QTimer::singleShot(0, this, [&] { ran = true; });
        PumpWait(0);
        QVERIFY(ran);
    }

    void waitRunsHandlersAndLastsItsTime()
    {
        int fired = 0;
        QTimer::singleShot(20, this, [&] { ++fired; });
        QElapsedTimer clock;
        clock.start();
        PumpWait(60);
        // The bound is a little under 60 to allow for clock granularity.
        QVERIFY(clock.elapsed() >= 55);
        QCOMPARE(fired, 1);
    }

    // The elapsed time is an unsigned difference, so a wrapping tick counter ends the wait on time.
    void tickCounterWrapEndsTheWait_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("step");
        QTest::addColumn<quint32>("ms");
        // The start is 16 ticks below the wrap, so the readings run 0xFFFFFFF0, 0xFFFFFFF8, 0, 8,
        // 16, 24. The last is 40 ticks after the first, although it is the smaller number.
        QTest::newRow("wrap during the wait") << 0xFFFFFFF0u << 8u << 40u;
        QTest::newRow("start at the top") << 0xFFFFFFFFu << 10u << 30u;
        QTest::newRow("no wrap") << 1000u << 10u << 30u;
    }
    void tickCounterWrapEndsTheWait()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, step);
        QFETCH(quint32, ms);
        g_fakeNow = start;
        g_step = step;
        g_calls = 0;
        appstate::setTickSource(&fakeTicks);
        PumpWait(ms);
        // One reading at the start, then one per round until the fake clock has moved ms on.
        QVERIFY2(g_calls <= int(ms / step) + 2, qPrintable(QString::number(g_calls)));
        // Both operands are quint32, so the subtraction stays correct across the wrap.
        QVERIFY(g_fakeNow - start >= ms);
    }

    void directoryOfKeepsTheTrailingSeparator()
    {
        QCOMPARE(appstate::directoryOf("/opt/sondrel/bin/sondrel"), QString("/opt/sondrel/bin/"));
        QCOMPARE(appstate::directoryOf("/sondrel"), QString("/"));
    }

    // Which data directory an executable in <tree>/bin/ uses, given the folders that exist.
    // `installed` is the installed data directory (installedDataPath() from bin/); "bin/" is
    // the executable's own directory.
    void dataDirectoryPrefersDataBesideTheProgram_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("recordings beside") << QStringList{"bin/Recordings"} << "bin/";
        QTest::newRow("posters beside") << QStringList{"bin/Panel Graphics"} << "bin/";
        QTest::newRow("installed tree") << QStringList{"installed/Recordings", "installed/Panel Graphics"}
                                        << "installed/";
        QTest::newRow("installed, nothing in it yet") << QStringList{"installed/"} << "installed/";
        QTest::newRow("both: beside wins") << QStringList{"bin/Recordings", "installed/Recordings"} << "bin/";
        // The bin folder itself is created for each row, so here it exists but holds no data.
        QTest::newRow("neither") << QStringList{} << "bin/";
        // Only folders count as data: a stray file of that name does not.
        QTest::newRow("a file named like the data")
            << QStringList{"installed/Recordings", "@bin/Recordings"} << "installed/";
    }
    void dataDirectoryPrefersDataBesideTheProgram()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QString bin = tree.path() + "/bin/";
        // cleanPath resolves any ".." steps, so the prefix check below compares real locations,
        // and it drops a trailing slash, which is put back.
        const QString installed = QDir::cleanPath(bin + appstate::installedDataPath()) + "/";
        QVERIFY(installed.startsWith(tree.path() + "/"));
        // The name is taken by value because QString::replace changes the string in place.
        auto resolve = [&](QString name) { return name.replace("installed/", installed).replace("bin/", bin); };
        QVERIFY(QDir().mkpath(bin));
        for (const QString &folder : folders) {
            // A leading "@" marks an entry to create as a plain file. Its parent folder must
            // already exist, as bin does by now.
            if (folder.startsWith('@')) {
                QFile file(resolve(folder.mid(1)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QDir().mkpath(resolve(folder)));
            }
        }
        QCOMPARE(appstate::dataDirectoryOf(bin + "sondrel"), resolve(expected));
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "test_appstate.moc"
