// GStreamer's start-up, asked for at once from several threads: it runs once, and every caller
// gets its answer, as a player started while it runs does.
#include "playback/gstplayer.h"
#include "playback/gststartup.h"

#include <QTest>

#include <thread>
#include <vector>

class TestGstStartup : public QObject
{
    Q_OBJECT
private slots:
    void askedAtOnceWhileItRuns()
    {
        constexpr int kThreads = 4;
        const char *outputs[kThreads] = {};
        QString failures[kThreads];
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&outputs, &failures, i] {
                failures[i] = gststartup::failure();
                outputs[i] = gststartup::audioOutput();
            });
        for (std::thread &thread : threads)
            thread.join();
        for (int i = 0; i < kThreads; ++i) {
            QCOMPARE(failures[i], QString());
            QCOMPARE(QByteArray(outputs[i]), QByteArray(outputs[0]));
        }
        const QString expected = *outputs[0] ? QString::fromLatin1(outputs[0]) : QStringLiteral("fakesink");
        QCOMPARE(TGstPlayer::outputElement(), expected);
        // A player made now finds GStreamer started and its output chosen.
        TGstPlayer player;
        QCOMPARE(player.playState(), IMediaPlayer::Undefined);
    }
};

QTEST_GUILESS_MAIN(TestGstStartup)
#include "test_gststartup.moc"
