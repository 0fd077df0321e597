// While the platform starts, messages are held back and passed on afterwards, whichever thread
// logged them.
#include "app/terminal.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic, because the handler may be called from several threads at once.
std::atomic<int> g_passedOn{0};

void countingHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_passedOn;
}

} // namespace

class TestTerminal : public QObject
{
    Q_OBJECT
private slots:
    void messagesOfEveryThreadArePassedOn()
    {
        constexpr int kThreads = 4, kEach = 2000;
        // Installed before the check is built, so that the held messages have this handler to be
        // passed on to.
        const QtMessageHandler before = qInstallMessageHandler(&countingHandler);
        g_passedOn = 0;
        {
            TDisplayCheck check;
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([] {
                    for (int i = 0; i < kEach; ++i)
                        qInfo("held %d", i);
                });
            // The threads must end inside the block, so that every message is logged while the
            // check lives.
            for (std::thread &thread : threads)
                thread.join();
            QCOMPARE(g_passedOn.load(), 0); // held while the check lives
        }
        // Leaving the block ends the check, and by then all 4 × 2000 = 8000 messages must have
        // arrived. The count is read before the previous handler is put back.
        const int passedOn = g_passedOn.load();
        qInstallMessageHandler(before);
        QCOMPARE(passedOn, kThreads * kEach);
    }
};

QTEST_GUILESS_MAIN(TestTerminal)
#include "test_terminal.moc"
