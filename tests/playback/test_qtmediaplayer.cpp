// The real player on Qt Multimedia with short spoken MP3s made for the test: a queued run
// through the controller, pause, replacing and stopping, and files that cannot be played.
#include "appstate.h"
#include "playbackcontroller.h"
#include "qtmediaplayer.h"
#include "recordinglist.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <unistd.h>

namespace {

// Long enough for any report that is still on its way to have come.
constexpr int kQuietMs = 800;
// An upper bound: the QTRY macros return as soon as their condition holds, so the full fifteen
// seconds pass just when a test is failing.
constexpr int kPlayTimeoutMs = 15000;

// Everything the player reported, in order.
struct TRecorder {
    // The title is stored with the state because the player may have moved on to another recording
    // by the time the events are compared.
    struct Event {
        IMediaPlayer::PlayState state;
        QString title;
    };
    QList<Event> events;
    QStringList statuses;

    explicit TRecorder(TQtMediaPlayer &player, QObject *context)
    {
        // The title is taken from the player's URL at the moment of the report, so a report that
        // comes after a replacement would carry the new name. ".../one.mp3" gives "one".
        QObject::connect(&player, &IMediaPlayer::playStateChange, context, [this, &player](IMediaPlayer::PlayState state) {
            events.append({state, QFileInfo(player.URL()).completeBaseName()});
        });
        QObject::connect(&player, &IMediaPlayer::statusChange, context,
                         [this, &player] { statuses << player.status(); });
    }
    // Counts over the whole life of the recorder, so waiting for the end of a second recording
    // means waiting for 2.
    int count(IMediaPlayer::PlayState state) const
    {
        return static_cast<int>(std::count_if(events.cbegin(), events.cend(),
                                              [state](const Event &e) { return e.state == state; }));
    }
    // One string such as "9:one 3:one 1:one" lets a single comparison check order, repeats and
    // titles together. In these numbers 1 is Stopped, 2 is Paused and 3 is Playing.
    QString trace() const
    {
        QStringList parts;
        for (const Event &e : events)
            parts << QStringLiteral("%1:%2").arg(int(e.state)).arg(e.title);
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace

class TestQtMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void queuedRunPlaysOneAfterAnother();
    void pauseHoldsThePosition();
    void replacingReportsOnlyTheNewRecording();
    void unplayableFile_data();
    void unplayableFile();
    void nameThatIsNotUtf8Plays();

private:
    // Returns an empty string on success, otherwise a message for QVERIFY2.
    QString makeMp3(const QString &name, const QString &text, const QString &padSeconds = {});
    QString path(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".mp3")); }

    // Shared by the tests: "one" and "two" are made once in initTestCase(), and unplayableFile()
    // adds a file per data row. The folder goes away with the test object.
    QTemporaryDir m_dir;
};

QString TestQtMediaPlayer::makeMp3(const QString &name, const QString &text, const QString &padSeconds)
{
    const QString out = path(name);
    const QString script = QStringLiteral(SONDREL_SOURCE_DIR "/tools/recordings/make-mp3.sh");
    QProcess process;
    if (QFileInfo(script).isFile()) {
        QStringList args{script, text, out};
        // Without padding the script gets just the text and the output path, not an empty third
        // argument.
        if (!padSeconds.isEmpty())
            args << padSeconds;
        process.start(QStringLiteral("bash"), args);
    } else {
        // After "-c" and the command, the next argument becomes $0. The second "sh" fills that
        // place, which makes the text $1 and the output path $2. Passed this way, spaces or quotes
        // in them are not parsed as shell code.
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("espeak-ng --stdout \"$1\" | lame --quiet - \"$2\""),
                       QStringLiteral("sh"), text, out});
    }
    // waitForFinished() also returns false when the program could not be started, and the exit
    // code means something only after a finished run, so the order of the two checks matters.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("could not make %1: %2").arg(name, QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

void TestQtMediaPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // "one" outlasts the controller's one-second wait after a queued start.
    QString failure = makeMp3(QStringLiteral("one"), QStringLiteral("Lesson one. The fuel panel."), QStringLiteral("1"));
    // A failure in initTestCase() keeps Qt Test from running the test functions, which could do
    // nothing without these recordings.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = makeMp3(QStringLiteral("two"), QStringLiteral("Lesson two. Hydraulics."));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestQtMediaPlayer::init()
{
    // QueueRun is global and outlives each test's controller. It is reset before every test
    // function and data row, so the queued run can expect exactly 1 and then 2.
    QueueRun = 0;
}

void TestQtMediaPlayer::queuedRunPlaysOneAfterAnother()
{
    TQtMediaPlayer player;
    TRecorder recorder(player, this);
    TRecordingList list;
    list.setRecordings({{QStringLiteral("one"), path(QStringLiteral("one"))},
                        {QStringLiteral("two"), path(QStringLiteral("two"))}});
    list.setAllChecked(true);
    TPlaybackController controller(player, list, &PumpWait);

    // Starting a queued recording takes its tick away at once, so row 0 is already clear while row
    // 1 still waits for its turn.
    controller.play();
    QCOMPARE(QueueRun, 1);
    QVERIFY(!list.IsItemChecked(0));
    QVERIFY(list.IsItemChecked(1));

    // The second is started from the first one's "stopped", as the back end finishes the first.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 2, kPlayTimeoutMs);
    // The wait above ends at the second Stopped. A surplus report could still follow it, so the
    // trace is compared after a quiet spell.
    QTest::qWait(kQuietMs);
    // "9:two" has to come after "1:one": the second recording does not begin until the first has
    // reported its end, and neither reports anything twice.
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 1:one 9:two 3:two 1:two"));
    QCOMPARE(QueueRun, 2);
    QVERIFY(!list.IsItemChecked(1));
    QCOMPARE(list.selectedRow(), 1);
    QCOMPARE(player.playState(), (IMediaPlayer::Stopped));
    // Needs at least one progress text with position and length both under ten seconds, such as
    // "Playing one — 0:01 / 0:03". Which seconds get reported depends on timing, so no exact text
    // is expected.
    QVERIFY2(recorder.statuses.filter(QRegularExpression(QStringLiteral("^Playing one — 0:0\\d / 0:0\\d"))).size() > 0,
             qPrintable(recorder.statuses.join(QLatin1String(" | "))));
    QCOMPARE(player.status(), QStringLiteral("Finished two"));
}

void TestQtMediaPlayer::pauseHoldsThePosition()
{
    TQtMediaPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("one")));
    // setURL() alone starts playback; there is no call to play() here.
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Playing), kPlayTimeoutMs);
    // Lets the recording get under way, so that the pause has a position other than zero to hold.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, kPlayTimeoutMs);

    // The volume reaches the output of the recording that plays, at once.
    QCOMPARE(player.volume(), 50);
    const float middle = player.outputGain();
    // Half volume must give a gain strictly below 0.5, so a plain volume / 100 would fail here.
    // The two ends are exact: 0 gives 0.0 and 100 gives 1.0.
    QVERIFY2(middle > 0.05f && middle < 0.5f, qPrintable(QString::number(middle)));
    player.setVolume(0);
    QCOMPARE(player.outputGain(), 0.0f);
    // Out of range on purpose: 150 is cut to 100.
    player.setVolume(150);
    QCOMPARE(player.volume(), 100);
    QCOMPARE(player.outputGain(), 1.0f);

    player.pause();
    QCOMPARE(player.playState(), (IMediaPlayer::Paused));
    // playState() changes within pause(), but the report of it may need the event loop, hence the
    // retry.
    QTRY_COMPARE(recorder.events.last().state, (IMediaPlayer::Paused));
    const qint64 held = player.position();
    QTest::qWait(kQuietMs);
    // Had it gone on playing, 800 ms of waiting would have moved the position far beyond the 50 ms
    // allowed.
    QVERIFY2(qAbs(player.position() - held) < 50,
             qPrintable(QStringLiteral("moved from %1 to %2 while paused").arg(held).arg(player.position())));
    QVERIFY2(player.status().startsWith(QStringLiteral("Paused one — 0:00 / 0:0")), qPrintable(player.status()));

    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > held + 200, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    // Resuming shows as 3 straight after 2. A second 9 would mean the recording had been loaded
    // afresh instead of continued.
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 2:one 3:one 1:one"));
    QCOMPARE(player.status(), QStringLiteral("Finished one"));
}

void TestQtMediaPlayer::replacingReportsOnlyTheNewRecording()
{
    TQtMediaPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("one")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Playing), kPlayTimeoutMs);
    player.setURL(path(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Playing), kPlayTimeoutMs);
    player.stop();
    player.stop(); // a second stop has nothing left to stop
    QCOMPARE(player.playState(), (IMediaPlayer::Stopped));
    QTest::qWait(kQuietMs);
    // There is no "1:one": the replaced recording ends without a report, since a queue that moves
    // on at Stopped would take it for a finished one. The two stop() calls give a single "1:two".
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 9:two 3:two 1:two"));
    // stop() leaves "Stopped", while playing to the end leaves "Finished" and the title.
    QCOMPARE(player.status(), QStringLiteral("Stopped"));
}

void TestQtMediaPlayer::unplayableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("finalStatus");

    QByteArray noise(20000, '\0');
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator generator(7);
    for (char &c : noise)
        c = static_cast<char>(generator.bounded(256));
    const QString damaged = QStringLiteral("the file is damaged or is not an MP3 recording");
    // The row name is also the file name in unplayableFile() and so the title in the status.
    // Renaming a row means changing its expected text too.
    QTest::newRow("random bytes") << noise << QStringLiteral("Cannot play random bytes: ") + damaged;
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Cannot play empty: ") + damaged;
    QTest::newRow("text") << QByteArray("This is not a recording.\n").repeated(200)
                          << QStringLiteral("Cannot play text: ") + damaged;

    QFile one(path(QStringLiteral("one")));
    QVERIFY(one.open(QIODevice::ReadOnly));
    const QByteArray mp3 = one.readAll();
    // What is there of a cut-off recording plays, and it ends like any other.
    QTest::newRow("truncated") << mp3.left(mp3.size() / 3) << QStringLiteral("Finished truncated");
}

void TestQtMediaPlayer::unplayableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, finalStatus);
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()));
    {
        // The block closes the file, which flushes the content to disk before the player opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    TQtMediaPlayer player;
    TRecorder recorder(player, this);
    player.setURL(file);
    // A file that cannot be played must still report Stopped, once, or a queue waiting for that
    // report would stand still.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.count(IMediaPlayer::Stopped), 1);
    QCOMPARE(recorder.events.last().state, (IMediaPlayer::Stopped));
    QCOMPARE(player.status(), finalStatus);

    // The player is ready for the next recording at once.
    player.setURL(path(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), (IMediaPlayer::Playing), kPlayTimeoutMs);
    player.stop();
    // Two in all: one from the file under test and one from the stop() just above.
    QTRY_COMPARE(recorder.count(IMediaPlayer::Stopped), 2);
}

// A recording whose name is not valid UTF-8 is listed, and plays from its real file.
void TestQtMediaPlayer::nameThatIsNotUtf8Plays()
{
    // A folder of its own, because the shared one holds other recordings and the list must have
    // exactly one entry.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile two(path(QStringLiteral("two")));
    QVERIFY(two.open(QIODevice::ReadOnly));
    const QByteArray mp3 = two.readAll();
    // Kept as raw bytes, since a QString could not carry \xfc\xbf through unchanged. The guard
    // below is declared after the folder and so runs before its destructor, which then finds the
    // folder empty.
    const QByteArray name = QFile::encodeName(folder.path()) + "/Hydraulik \xfc\xbf.mp3";
    // QTemporaryDir does not see a name like this one, so the test takes it away itself.
    const auto removeFixture = qScopeGuard([&name] { ::unlink(name.constData()); });
    {
        FILE *f = std::fopen(name.constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(mp3.constData(), 1, size_t(mp3.size()), f), size_t(mp3.size()));
        std::fclose(f);
    }
    TRecordingList list;
    list.setRecordings(ListRecordings(folder.path() + QLatin1Char('/')));
    QCOMPARE(list.count(), 1);
    // Each of the two undecodable bytes shows as one replacement character.
    const QString title = QStringLiteral("Hydraulik ") + QString(2, QChar::ReplacementCharacter);
    QCOMPARE(list.title(0), title);

    TQtMediaPlayer player;
    TRecorder recorder(player, this);
    TPlaybackController controller(player, list, &PumpWait);
    list.selectRow(0);
    QVERIFY(controller.playSelected());
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.status().startsWith(QStringLiteral("Playing ") + title + QStringLiteral(" — ")),
                             kPlayTimeoutMs);
    player.stop();
    QTRY_COMPARE(recorder.count(IMediaPlayer::Stopped), 1);
    // Played again from stopped, it is still its own file.
    player.play();
    // The title cannot be turned back into the file name, so the second start works only if the
    // player still knows the real file.
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.stop();
}

// The player needs an event loop but no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestQtMediaPlayer)
#include "test_qtmediaplayer.moc"
