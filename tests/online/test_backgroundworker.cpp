// The worker that runs the address lookup: result and completion on the owner's thread, and
// the running state the deferred close relies on.
#include "online/backgroundworker.h"
#include "tests/support/eventwait.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

// The cases drive a real worker from the test thread and watch it through its two signals and
// isRunning(), the same things an owner has to go by.
class TestBackgroundWorker : public QObject
{
    Q_OBJECT
private slots:
    void completionComesOnTheOwnersThreadInOrder()
    {
        TBackgroundWorker worker;
        QSemaphore gate;
        // Written inside the work and read on the test thread, so it has to be atomic.
        std::atomic<Qt::HANDLE> workThread{nullptr};
        QStringList events;
        connect(&worker, &TBackgroundWorker::workComplete, this, [&](const QString &result) {
            QCOMPARE(QThread::currentThread(), thread());
            events << QStringLiteral("complete %1 running=%2").arg(result, worker.isRunning() ? "true" : "false");
        });
        connect(&worker, &TBackgroundWorker::stopped, this,
                [&] { events << QStringLiteral("stopped running=%1").arg(worker.isRunning() ? "true" : "false"); });

        // The gate starts with no permits, so the work blocks in acquire() until the test releases
        // it; the checks in between are certain to see work in progress.
        QVERIFY(worker.start([&] {
            workThread = QThread::currentThreadId();
            gate.acquire();
            return QStringLiteral("198.51.100.1");
        }));
        QVERIFY(worker.isRunning());
        QVERIFY(!worker.start([] { return QString(); })); // one at a time
        // Runs the event loop for a moment, so a completion sent too early would be delivered and
        // show up in events.
        QTest::qWait(20);
        QVERIFY(worker.isRunning());
        QVERIFY(events.isEmpty());

        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, kEventWaitMs);
        // The result has to arrive while the worker still counts as running, and stopped once it
        // no longer does; swapping the two would change both strings.
        QCOMPARE(events, (QStringList{"complete 198.51.100.1 running=true", "stopped running=false"}));
        QVERIFY(workThread != QThread::currentThreadId());
        QVERIFY(!worker.isRunning());

        // Done work can be followed by new work.
        QVERIFY(worker.start([] { return QStringLiteral("again"); }));
        // The list keeps the first run's two entries, so the second run brings it to four and its
        // completion is at index 2.
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, kEventWaitMs);
        QCOMPARE(events.at(2), QStringLiteral("complete again running=true"));
    }

    void destroyingWaitsForRunningWork()
    {
        // Declared outside the inner scope so that it outlives the worker. The 100 ms sleep keeps
        // the work busy while the destructor runs; a destructor that returned early would leave
        // this false.
        std::atomic<bool> finished{false};
        {
            TBackgroundWorker worker;
            worker.start([&] {
                QThread::msleep(100);
                finished = true;
                return QString();
            });
        }
        QVERIFY(finished);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWorker)
#include "test_backgroundworker.moc"
