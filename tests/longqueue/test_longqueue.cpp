// A long checked run through the real player: every recording plays, in list order, each
// unchecked as it starts, nothing after the last, and the run leaves no memory behind.
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/gstplayer.h"
#include "playback/mediaplayer.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRecordings = 50;

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
#else
constexpr bool kInstrumented = false;
#endif

} // namespace

class TestLongQueue : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QList<TRecording> m_recordings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One spoken second, copied under fifty numbered titles.
        const QString first = m_dir.filePath(QStringLiteral("Lesson 1.mp3"));
        QProcess make;
        make.start(QStringLiteral("bash"),
                   {QStringLiteral(SONDREL_SOURCE_DIR "/tools/recordings/make-mp3.sh"), QStringLiteral("One."), first});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        for (int i = 2; i <= kRecordings; ++i)
            QVERIFY(QFile::copy(first, m_dir.filePath(QStringLiteral("Lesson %1.mp3").arg(i))));
        m_recordings = listRecordings(m_dir.path() + QLatin1Char('/'));
        QCOMPARE(m_recordings.size(), kRecordings);
        QCOMPARE(m_recordings.at(9).title, QString("Lesson 10")); // natural order
    }

    void fiftyCheckedRecordingsPlayInOrder()
    {
        TRecordingList list;
        TGstPlayer player;
        TPlaybackController controller(player, list, &PumpWait);
        QStringList started;
        QStringList checkedAtStart;
        int playing = 0;
        // The controller follows the player itself; this only watches the starts.
        connect(&player, &IMediaPlayer::playStateChange, &controller, [&](IMediaPlayer::PlayState state) {
            if (state == IMediaPlayer::Playing) {
                ++playing;
                started << list.title(list.selectedRow());
                if (list.IsItemChecked(list.selectedRow()))
                    checkedAtStart << list.title(list.selectedRow());
            }
        });

        // Warm the back end up with one recording, so the memory baseline includes it.
        list.setRecordings(m_recordings.mid(0, 1));
        list.selectRow(0);
        controller.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Playing), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Stopped), 10000);
        PumpWait(200);
        const qint64 before = residentKiB();
        started.clear();
        playing = 0;

        list.setRecordings(m_recordings);
        list.setAllChecked(true);
        QueueRun = 0;
        controller.play();
        QTRY_VERIFY_WITH_TIMEOUT(started.size() == kRecordings && player.playState() == IMediaPlayer::Stopped,
                                 kRecordings * 4000);
        // Nothing follows the last one.
        PumpWait(1500);
        QCOMPARE(started.size(), kRecordings);
        QCOMPARE(player.playState(), (IMediaPlayer::Stopped));

        QStringList expected;
        for (const TRecording &r : m_recordings)
            expected << r.title;
        QCOMPARE(started, expected);
        QVERIFY2(checkedAtStart.isEmpty(), qPrintable(checkedAtStart.join(", ")));
        for (int row = 0; row < list.count(); ++row)
            QVERIFY(!list.IsItemChecked(row));

        const qint64 after = residentKiB();
        qInfo("resident memory before the run %lld KiB, after %lld KiB (%+lld KiB)", before, after, after - before);
        if (!kInstrumented) // the sanitizers keep freed memory aside on purpose
            QVERIFY2(after - before < 8 * 1024, qPrintable(QString::number(after - before)));
    }
};

QTEST_GUILESS_MAIN(TestLongQueue)
#include "test_longqueue.moc"
