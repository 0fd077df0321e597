// The real player going from one recording to another of a different sample rate or channel
// count, at a slower, the normal and a faster speed: each recording plays to its end or is
// replaced, and a whole queue of mixed recordings plays through at a changed speed.
#include "core/appstate.h"
#include "playback/gstplayer.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/support/eventwait.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes short mp3 tones of several sample rates and channel counts with sox and lame, plays them
// through the real TGstPlayer and compares everything it reported with an expected line of text.
// TTrace writes that line, one "state:title" entry for each play state change. One test goes from
// a first recording to a second, the other lets TPlaybackController work through a whole list.
// After the last expected stop both wait kQuietMs more, so that a late or repeated event still
// lands in the trace and fails the comparison.
constexpr int kQuietMs = 500;
constexpr int kPlayTimeoutMs = kEventWaitMs;
// Long enough to be heard at any speed, short enough to keep the test quick.
constexpr double kLessonSeconds = 1.5;

// Needs an entry in kFormats to be playable, because only those formats get a file.
struct TFormat
{
    // In Hz; lame is given it in kHz.
    int rate;
    int channels;
};

// For example "tone-44100-1". The same text is the file's base name, the title in the trace and
// the name in the player's status, so the three can be compared directly.
QString formatName(const TFormat &format)
{
    return QStringLiteral("tone-%1-%2").arg(format.rate).arg(format.channels);
}

// Neighbours differ in rate, channel count or both, so the queue test changes format at each step.
const TFormat kFormats[] = {{44100, 1}, {22050, 1}, {48000, 2}, {44100, 2}, {16000, 1}, {22050, 2}};

// Play states and titles in the order the player reported them.
struct TTrace
{
    QStringList events;
    // Counted apart from the text so that the tests can wait for a number of stops.
    int stopped = 0;

    // The connection holds a pointer to this object, so a trace must not be copied or moved once
    // made.
    TTrace(IMediaPlayer &player, QObject *context)
    {
        QObject::connect(
            &player, &IMediaPlayer::playStateChange, context, [this, &player](IMediaPlayer::PlayState state) {
                // The title is taken from the URL at the moment the state is delivered, which
                // shows which recording an event is counted under.
                events << QStringLiteral("%1:%2").arg(int(state)).arg(QFileInfo(player.URL()).completeBaseName());
                if (state == IMediaPlayer::Stopped)
                    ++stopped;
            });
    }
    QString text() const { return events.join(QLatin1Char(' ')); }
};

} // namespace

Q_DECLARE_METATYPE(TFormat)

class TestFormatChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QueueRun is a global and would otherwise carry over from one row to the next.
    void init() { QueueRun = 0; }
    void nextRecordingOfAnotherFormat_data();
    void nextRecordingOfAnotherFormat();
    void mixedQueueAtAChangedSpeed_data();
    void mixedQueueAtAChangedSpeed();

private:
    QString path(const TFormat &format) const { return m_dir.filePath(formatName(format) + QStringLiteral(".mp3")); }

    // Lives as long as the test object, so the tones are made once and shared by all rows; the
    // folder is deleted with it.
    QTemporaryDir m_dir;
};

// If a tool is missing or fails, the check here fails and Qt Test runs none of the test slots.
void TestFormatChange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const TFormat &format : kFormats) {
        const QString wav = m_dir.filePath(formatName(format) + QStringLiteral(".wav"));
        QProcess sox;
        // Without an input file, sox generates a 440 Hz sine of kLessonSeconds at reduced volume.
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(format.rate), QStringLiteral("-c"),
                   QString::number(format.channels), wav, QStringLiteral("synth"), QString::number(kLessonSeconds),
                   QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.3")});
        // The exit code means something only after the process has finished, hence the order of
        // the two conditions.
        QVERIFY2(sox.waitForFinished(60000) && sox.exitCode() == 0, sox.readAllStandardError().constData());
        QProcess lame;
        // The rate is given explicitly, 22050 as 22.05, because lame may otherwise choose another
        // output rate and the file would not have the format its name states.
        lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--resample"),
                                            QString::number(format.rate / 1000.0), wav, path(format)});
        QVERIFY2(lame.waitForFinished(60000) && lame.exitCode() == 0, lame.readAllStandardError().constData());
        QFile::remove(wav);
    }
}

void TestFormatChange::nextRecordingOfAnotherFormat_data()
{
    QTest::addColumn<TFormat>("first");
    QTest::addColumn<TFormat>("second");
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("replaced"); // the first is replaced while it plays, else it ends first

    struct Change
    {
        const char *name;
        TFormat first;
        TFormat second;
    };
    // clang-format off
    const Change changes[] = {
        {"44100 mono to 22050 mono",     {44100, 1}, {22050, 1}},
        {"22050 mono to 44100 mono",     {22050, 1}, {44100, 1}},
        {"44100 mono to 44100 stereo",   {44100, 1}, {44100, 2}},
        {"44100 stereo to 44100 mono",   {44100, 2}, {44100, 1}},
        {"48000 stereo to 16000 mono",   {48000, 2}, {16000, 1}},
        {"16000 mono to 22050 stereo",   {16000, 1}, {22050, 2}},
    };
    // clang-format on
    for (const Change &change : changes) {
        // Six changes, three speeds and two ways to leave the first recording make 36 rows.
        for (const double speed : {0.8, 1.0, 1.5}) {
            for (const bool replaced : {false, true}) {
                const QByteArray tag = QByteArray(change.name) + " at " + QByteArray::number(speed) +
                                       (replaced ? " x, replaced" : " x, to its end");
                QTest::newRow(tag.constData()) << change.first << change.second << speed << replaced;
            }
        }
    }
}

void TestFormatChange::nextRecordingOfAnotherFormat()
{
    QFETCH(TFormat, first);
    QFETCH(TFormat, second);
    QFETCH(double, speed);
    QFETCH(bool, replaced);

    TGstPlayer player;
    TTrace trace(player, this);
    // The speed is set while the first recording plays, as a student slows down mid-lesson.
    player.setURL(path(first));
    // Setting the rate only once Playing is reached makes it a change in a running recording, not
    // a starting value.
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.setRate(speed);
    if (replaced) {
        // The position must have moved on, so the first recording is really under way when it is
        // replaced.
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, kPlayTimeoutMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(trace.stopped, 1, kPlayTimeoutMs);
        QCOMPARE(player.status(), QStringLiteral("Finished ") + formatName(first));
    }
    player.setURL(path(second));
    // A replaced recording reports no stop of its own, so just one is due in total instead of two.
    QTRY_COMPARE_WITH_TIMEOUT(trace.stopped, replaced ? 1 : 2, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(player.status(), QStringLiteral("Finished ") + formatName(second));
    // The player keeps its speed in steps, so the expected value goes through the same rounding.
    // It must also have survived the change of recording.
    QCOMPARE(player.rate(), IMediaPlayer::steppedRate(speed));
    const QString a = formatName(first);
    const QString b = formatName(second);
    // State 1 is the stop. Replaced, the first title has no such entry and the second follows
    // straight on.
    QCOMPARE(trace.text(), replaced ? QStringLiteral("9:%1 3:%1 9:%2 3:%2 1:%2").arg(a, b)
                                    : QStringLiteral("9:%1 3:%1 1:%1 9:%2 3:%2 1:%2").arg(a, b));
}

void TestFormatChange::mixedQueueAtAChangedSpeed_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("slower") << 0.8;
    QTest::newRow("faster") << 1.3;
}

// Here the speed is set before anything is loaded and has to hold for all six recordings.
void TestFormatChange::mixedQueueAtAChangedSpeed()
{
    QFETCH(double, speed);
    TGstPlayer player;
    TTrace trace(player, this);
    TRecordingList list;
    QList<TRecording> recordings;
    QStringList expected;
    for (const TFormat &format : kFormats) {
        recordings.append({formatName(format), path(format)});
        expected << QStringLiteral("9:%1 3:%1 1:%1").arg(formatName(format));
    }
    list.setRecordings(recordings);
    list.setAllChecked(true);
    // Declared after the player and the list it works with, so it is destroyed before them.
    TPlaybackController controller(player, list, &PumpWait);
    player.setRate(speed);

    controller.play();
    const int count = static_cast<int>(recordings.size());
    // Six tones of 1.5 s last 9 s at normal speed and over 11 s at 0.8, so the limit is doubled.
    QTRY_VERIFY_WITH_TIMEOUT(trace.stopped == count, kPlayTimeoutMs * 2);
    QTest::qWait(kQuietMs);
    QCOMPARE(trace.text(), expected.join(QLatin1Char(' ')));
    QCOMPARE(player.status(), QStringLiteral("Finished ") + formatName(kFormats[count - 1]));
    // The selection moves along with the queue and must end on the last row, 5.
    QCOMPARE(list.selectedRow(), count - 1);
}

QTEST_GUILESS_MAIN(TestFormatChange)
#include "test_formatchange.moc"
