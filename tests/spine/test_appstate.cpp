#include "appstate.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {
quint32 g_fakeNow = 0;
quint32 g_step = 0;
int g_calls = 0;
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
    void cleanup() { appstate::setTickSource(nullptr); }

    void zeroWaitStillProcessesEvents()
    {
        bool ran = false;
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
        QVERIFY(clock.elapsed() >= 55);
        QCOMPARE(fired, 1);
    }

    // The elapsed time is an unsigned difference, so a wrapping tick counter ends the wait on time.
    void tickCounterWrapEndsTheWait_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("step");
        QTest::addColumn<quint32>("ms");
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
        QVERIFY(g_fakeNow - start >= ms);
    }

    void directoryOfKeepsTheTrailingSeparator()
    {
        QCOMPARE(appstate::directoryOf("/opt/sondrel/bin/sondrel"), QString("/opt/sondrel/bin/"));
        QCOMPARE(appstate::directoryOf("/sondrel"), QString("/"));
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "test_appstate.moc"
