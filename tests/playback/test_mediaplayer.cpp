// The real player on GStreamer with short MP3s made for the test: a queued run through the
// controller, pause, replacing and stopping, files that cannot be played and why, seeking and
// playback speed.
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/gstengine.h"
#include "playback/gstplayer.h"
#include "playback/mp3length.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/support/eventwait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <fcntl.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Long enough for any report that is still on its way to have come.
constexpr int kQuietMs = 800;
constexpr int kPlayTimeoutMs = kEventWaitMs;
constexpr int kNamedPipe = -2;
constexpr int kSparseZeros = -3; // eight gigabytes of zeros, holding no block on the disk

// Everything the player reported, in order.
struct TRecorder
{
    // The title is taken when the report arrives, so a late report for a replaced recording would
    // be filed under the new one's name and show as an extra entry in the trace.
    struct Event
    {
        IMediaPlayer::PlayState state;
        QString title;
    };
    QList<Event> events;
    QStringList statuses;

    // Make the recorder before the first setURL() or play(), or the opening reports are missed.
    // The connections hold its address, so it must stay where it was made. They are tied to
    // `context`, which is the test object in these tests.
    explicit TRecorder(TGstPlayer &player, QObject *context)
    {
        QObject::connect(&player, &IMediaPlayer::playStateChange, context,
                         [this, &player](IMediaPlayer::PlayState state) {
                             // The title is the file name without its folder and last suffix:
                             // ".../one.mp3" gives "one".
                             events.append({state, QFileInfo(player.URL()).completeBaseName()});
                         });
        // The text is fetched from the player while the signal is handled, so the list holds the
        // status as it stood at each report.
        QObject::connect(&player, &IMediaPlayer::statusChange, context,
                         [this, &player] { statuses << player.status(); });
        QObject::connect(&player, &IMediaPlayer::seeked, context, [this](qint64 ms) { seeks << ms; });
        QObject::connect(&player, &IMediaPlayer::rateChange, context, [this](double rate) { rates << rate; });
    }
    QList<qint64> seeks;
    QList<double> rates;
    // Waiting on this number, not on playState(), lets a test tell a second stop from the first
    // and notice a stop that was reported twice.
    int count(IMediaPlayer::PlayState state) const
    {
        return static_cast<int>(
            std::count_if(events.cbegin(), events.cend(), [state](const Event &e) { return e.state == state; }));
    }
    // Joins the reports as "state:title", with the state as its enum number: 3 is Playing, 2
    // Paused, 1 Stopped, and 9 is what comes before Playing when a recording is opened. A
    // recording heard to its end reads "9:one 3:one 1:one". The expected strings in the tests
    // depend on these numbers.
    QString trace() const
    {
        QStringList parts;
        for (const Event &e : events)
            parts << QStringLiteral("%1:%2").arg(int(e.state)).arg(e.title);
        return parts.join(QLatin1Char(' '));
    }
};

// Root reads every file whatever its mode; without these capabilities it meets permissions as
// a student does. Threads started afterwards (the player's) inherit the reduced set.
void dropFileCapabilities()
{
    // An ordinary user meets the permission checks anyway and has nothing to give up.
    if (geteuid() != 0)
        return;
    // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the array
    // of two below. The 0 is the process id and means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // The word is cap / 32 and the bit cap % 32. The two capabilities are numbers 1 and 2, so
        // both lie in word 0 and the mask clears bits 1 and 2. The effective set alone is changed;
        // the permitted set stays as it was read.
        data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    syscall(SYS_capset, &header, data);
}

} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void queuedRunPlaysOneAfterAnother();
    void pauseHoldsThePosition();
    void replacingReportsOnlyTheNewRecording();
    void startDoesNotWaitForTheEnginePool();
    void unplayableFile_data();
    void unplayableFile();
    void unreachableRecordingInARun();
    void taggedRecordingHasItsOwnLength_data();
    void taggedRecordingHasItsOwnLength();
    void lengthIsTheHeadersFromTheStart_data();
    void lengthIsTheHeadersFromTheStart();
    void fileIsOpenedOffTheUserInterfaceThread();
    void seekMovesTheRecording();
    void runGoesOnAfterASeekPastTheEnd();
    void speedSteps_data();
    void speedSteps();
    void speedChangesTheWallTime_data();
    void speedChangesTheWallTime();
    void speedChangeKeepsThePlace();
    void nameThatIsNotUtf8Plays();

private:
    // makeMp3() and makeTone() return an empty string on success and otherwise the reason, which
    // initTestCase() prints when it gives up.
    QString makeMp3(const QString &name, const QString &text, const QString &padSeconds = {});
    QString makeTone(const QString &name, int seconds);
    QByteArray readFixture(const QString &name) const;
    QByteArray madeBy(const QString &program, const QStringList &args, const QString &out);
    // Builds the path without looking whether the file exists; it serves for writing the shared
    // recordings as well as for reading them.
    QString path(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".mp3")); }

    // The folder is deleted with the test object. Tests that take permissions away inside it put
    // them back, since a folder that cannot be searched could not be emptied.
    QTemporaryDir m_dir;
};

// Speaks `text` into an MP3 with the project's own script where the source tree has it, and
// otherwise with espeak-ng piped into lame. An empty padSeconds leaves the script's third argument
// off.
QString TestMediaPlayer::makeMp3(const QString &name, const QString &text, const QString &padSeconds)
{
    const QString out = path(name);
    const QString script = QStringLiteral(SONDREL_SOURCE_DIR "/tools/recordings/make-mp3.sh");
    QProcess process;
    if (QFileInfo(script).isFile()) {
        QStringList args{script, text, out};
        if (!padSeconds.isEmpty())
            args << padSeconds;
        process.start(QStringLiteral("bash"), args);
    } else {
        // After -c, the first argument becomes $0 and the next two $1 and $2. Passing the text and
        // the path this way, inside quotes in the script, keeps the shell from splitting them at
        // spaces or acting on special characters.
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("espeak-ng --stdout \"$1\" | lame --quiet - \"$2\""),
                       QStringLiteral("sh"), text, out});
    }
    // waitForFinished() is also false when the program could not be started or ran over a minute,
    // so the exit code is looked at only after a real finish.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("could not make %1: %2")
            .arg(name, QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

// Works in two steps, sox for the sound and lame for the MP3, and returns at the first that fails,
// so lame is not run on a WAV that was not made.
QString TestMediaPlayer::makeTone(const QString &name, int seconds)
{
    // A plain tone of an exact length, so that times can be reckoned from it.
    const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-c"),
               QStringLiteral("1"), wav, QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
               QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.3")});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return QStringLiteral("sox failed: ") + QString::fromLocal8Bit(sox.readAllStandardError());
    QProcess lame;
    // A constant 64 kbit/s makes 8000 bytes of file for a second of sound: "four" is about 32,000
    // bytes and "long" about 200,000.
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("m"),
                                        QStringLiteral("-b"), QStringLiteral("64"), wav, path(name)});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        return QStringLiteral("lame failed: ") + QString::fromLocal8Bit(lame.readAllStandardError());
    QFile::remove(wav);
    return {};
}

// Gives an empty array both for a file that cannot be opened and for one without content, so the
// caller has to check for that before building rows on it.
QByteArray TestMediaPlayer::readFixture(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of the file `out` that `program` makes from `args`; empty where it failed.
QByteArray TestMediaPlayer::madeBy(const QString &program, const QStringList &args, const QString &out)
{
    QProcess process;
    // Relative names in `args` and in `out` are thus looked up in the test folder: sox writes
    // "other.wav" there, and zip finds "one.mp3" there and stores it without a folder.
    process.setWorkingDirectory(m_dir.path());
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QFile file(m_dir.filePath(out));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// An ID3v2.3 tag of the given frames followed by `padding` zero bytes.
QByteArray id3v2Tag(const QList<QPair<QByteArray, QByteArray>> &frames, int padding)
{
    // The body is built first because the header that goes in front of it carries its size.
    QByteArray body;
    for (const auto &[id, content] : frames) {
        body += id;
        // In this version of the tag a frame's size is a plain big-endian number of eight bits to
        // a byte, unlike the size of the whole tag below: 300 is written 00 00 01 2C. It counts
        // the content without the frame's ten header bytes.
        const quint32 size = quint32(content.size());
        body += char(size >> 24);
        body += char(size >> 16);
        body += char(size >> 8);
        body += char(size);
        // Two flag bytes, none set, complete the frame's header.
        body += QByteArray(2, '\0');
        body += content;
    }
    body += QByteArray(padding, '\0');
    // The padding counts towards the tag's size, but the ten bytes of the tag's header do not.
    const quint32 size = quint32(body.size());
    // The length has to be given: the literal contains zero bytes, and without it the array would
    // end at the first of them, after four bytes.
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The tag's size is written seven bits to a byte.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((size >> shift) & 0x7f);
    return tag + body;
}

// An ID3v1 tag: 128 bytes at the very end of the file.
QByteArray id3v1Tag(const QByteArray &title)
{
    // Fills a short title with zero bytes and cuts a long one at 30, so the field has a fixed
    // width: "Hydraulics" gets 20 zero bytes after its 10 letters.
    QByteArray tag = "TAG" + title.leftJustified(30, '\0', true);
    // 3 bytes of mark, 30 of title and these 95 make up the 128. A different sum would put the
    // mark in the wrong place, as readers look for it 128 bytes before the end.
    tag += QByteArray(125 - 30, '\0');
    return tag;
}

} // namespace

// A check that fails here keeps the tests from running at all, so none of them has to ask whether
// the shared recordings exist.
void TestMediaPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    dropFileCapabilities();
    // "one" outlasts the controller's one-second wait after a queued start.
    QString failure =
        makeMp3(QStringLiteral("one"), QStringLiteral("Lesson one. The fuel panel."), QStringLiteral("1"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = makeMp3(QStringLiteral("two"), QStringLiteral("Lesson two. Hydraulics."));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // 25 s leaves room for the seeks: ten seconds forward from near the start, and to 12 s, both
    // land well before the end.
    failure = makeTone(QStringLiteral("long"), 25);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = makeTone(QStringLiteral("four"), 4);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// QueueRun is global and keeps its value from one test to the next.
// queuedRunPlaysOneAfterAnother() leaves it at 2, and runGoesOnAfterASeekPastTheEnd() expects to
// find 1 right after play().
void TestMediaPlayer::init()
{
    QueueRun = 0;
}

// Two ticked recordings are played by one call of play(). After that the test does nothing but run
// the event loop, so the second can start only from the first one's report that it has stopped.
void TestMediaPlayer::queuedRunPlaysOneAfterAnother()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    TRecordingList list;
    list.setRecordings(
        {{QStringLiteral("one"), path(QStringLiteral("one"))}, {QStringLiteral("two"), path(QStringLiteral("two"))}});
    list.setAllChecked(true);
    // Declared last, the controller is destroyed before the player and the list that were handed
    // to it.
    TPlaybackController controller(player, list, &PumpWait);

    // When play() returns, the first recording is already counted and its tick is gone, while the
    // second keeps its tick until its turn: ticks are taken off at the start of a recording, not
    // at its end.
    controller.play();
    QCOMPARE(QueueRun, 1);
    QVERIFY(!list.IsItemChecked(0));
    QVERIFY(list.IsItemChecked(1));

    // The second is started from the first one's "stopped", as the back end finishes the first.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 2, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 1:one 9:two 3:two 1:two"));
    // Read after the quiet wait, so that a stray report or a third start would have had time to
    // show.
    QCOMPARE(QueueRun, 2);
    QVERIFY(!list.IsItemChecked(1));
    QCOMPARE(list.selectedRow(), 1);
    QCOMPARE(player.playState(), IMediaPlayer::Stopped);
    // Checks that the time was shown along the way, in a line such as "Playing one — 0:01 / 0:03".
    // The seconds may be any single digit, as the length of the speech is not fixed.
    QVERIFY2(recorder.statuses.filter(QRegularExpression(QStringLiteral("^Playing one — 0:0\\d / 0:0\\d"))).size() > 0,
             qPrintable(recorder.statuses.join(QLatin1String(" | "))));
    // A recording that ran out says "Finished"; one ended by stop() says "Stopped".
    QCOMPARE(player.status(), QStringLiteral("Finished two"));
}

void TestMediaPlayer::pauseHoldsThePosition()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("one")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, kPlayTimeoutMs);
    // Under Qt's GLib event loop the bus is watched from the user-interface thread directly;
    // under another event loop (QT_NO_GLIB) its messages come as posted calls.
    QCOMPARE(player.usesBusWatch(), !qEnvironmentVariableIsSet("QT_NO_GLIB"));
    // A sound server's stream takes the gain itself; other outputs get a volume element.
    QCOMPARE(player.gainOnOutput(), TGstPlayer::outputElement() == QLatin1String("pulsesink"));

    // The volume reaches the output of the recording that plays, at once.
    QCOMPARE(player.volume(), 50);
    const double middle = player.outputGain();
    QVERIFY2(middle > 0.05 && middle < 0.5, qPrintable(QString::number(middle)));
    QSignalSpy volumes(&player, &IMediaPlayer::volumeChanged);
    player.setVolume(0);
    QCOMPARE(player.outputGain(), 0.0);
    player.setVolume(150);
    QCOMPARE(player.volume(), 100);
    QCOMPARE(player.outputGain(), 1.0);
    player.setVolume(100); // no change: nothing to report
    // Reported from the event loop, each change once, clamped as it took effect.
    QCOMPARE(volumes.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(volumes.count(), 2, kEventWaitMs);
    QCOMPARE(volumes[0][0].toInt(), 0);
    QCOMPARE(volumes[1][0].toInt(), 100);

    player.pause();
    QCOMPARE(player.playState(), IMediaPlayer::Paused);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.last().state, IMediaPlayer::Paused, kEventWaitMs);
    const qint64 held = player.position();
    QTest::qWait(kQuietMs);
    QVERIFY2(qAbs(player.position() - held) < 50,
             qPrintable(QStringLiteral("moved from %1 to %2 while paused").arg(held).arg(player.position())));
    QVERIFY2(player.status().startsWith(QStringLiteral("Paused one — 0:00 / 0:0")), qPrintable(player.status()));

    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > held + 200, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 2:one 3:one 1:one"));
    QCOMPARE(player.status(), QStringLiteral("Finished one"));
}

void TestMediaPlayer::replacingReportsOnlyTheNewRecording()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("one")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    // The recording that plays is replaced without a stop() in between. playState() has to have
    // left Playing when setURL() returns, or the next wait would be met at once by the old
    // recording.
    player.setURL(path(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.stop();
    player.stop(); // a second stop has nothing left to stop
    QCOMPARE(player.playState(), IMediaPlayer::Stopped);
    QTest::qWait(kQuietMs);
    // There is no "1:one": the end of a replaced recording is not reported. A controller that
    // heard of it would take it for the end of a lesson. The second stop() adds nothing either.
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 9:two 3:two 1:two"));
    QCOMPARE(player.status(), QStringLiteral("Stopped"));
}

void TestMediaPlayer::startDoesNotWaitForTheEnginePool()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("one")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    // The next pipeline is ready once the pool has nothing left to do; then the pool is kept
    // busy, as by a pipeline that is slow to come down.
    QVERIFY(enginePool().waitForDone(kPlayTimeoutMs));
    auto busy = std::make_shared<QSemaphore>();
    auto holding = std::make_shared<QSemaphore>();
    enginePool().start([busy, holding] {
        holding->release();
        busy->acquire();
    });
    const auto release = qScopeGuard([busy] { busy->release(); });
    QVERIFY(holding->tryAcquire(1, kPlayTimeoutMs));

    player.setURL(path(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 200, kPlayTimeoutMs);
    player.pause();
    QCOMPARE(player.playState(), IMediaPlayer::Paused);
    player.stop();
    QCOMPARE(player.playState(), IMediaPlayer::Stopped);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:one 3:one 9:two 3:two 2:two 1:two"));
    QCOMPARE(player.status(), QStringLiteral("Stopped"));
}

void TestMediaPlayer::unplayableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("fileMode"); // -1: as written; kNamedPipe: a named pipe instead
    QTest::addColumn<int>("folderMode"); // -1: in the test folder itself; else a folder of this mode
    QTest::addColumn<QString>("finalStatus");

    QByteArray noise(20000, '\0');
    QRandomGenerator generator(7);
    for (char &c : noise)
        c = static_cast<char>(generator.bounded(256));
    const QString damaged = QStringLiteral("the file is damaged or is not an MP3 recording");
    QTest::newRow("random bytes") << noise << -1 << -1 << QStringLiteral("Cannot play random bytes: ") + damaged;
    QTest::newRow("empty") << QByteArray() << -1 << -1 << QStringLiteral("Cannot play empty: the file is empty");
    QTest::newRow("text") << QByteArray("This is not a recording.\n").repeated(200) << -1 << -1
                          << QStringLiteral("Cannot play text: ") + damaged;

    QFile one(path(QStringLiteral("one")));
    QVERIFY(one.open(QIODevice::ReadOnly));
    const QByteArray mp3 = one.readAll();
    // What is there of a cut-off recording plays, and it ends like any other.
    QTest::newRow("truncated") << mp3.left(mp3.size() / 3) << -1 << -1 << QStringLiteral("Finished truncated");

    // A picture saved under a recording's name.
    const QString picture = m_dir.filePath(QStringLiteral("picture.png"));
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("64x64"), QStringLiteral("xc:steelblue"), picture});
    QVERIFY(convert.waitForFinished(60000) && convert.exitCode() == 0);
    QFile png(picture);
    QVERIFY(png.open(QIODevice::ReadOnly));
    QTest::newRow("picture") << png.readAll() << -1 << -1
                             << QStringLiteral("Cannot play picture: the file is a PNG picture, not an MP3 recording");

    // Other recordings and an archive under a recording's name (the archive stores a lesson as it
    // is, frames and all): none of them is an MP3 recording.
    const QByteArray wav =
        madeBy(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("other.wav"),
                QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")},
               QStringLiteral("other.wav"));
    QVERIFY(!wav.isEmpty());
    QTest::newRow("wav") << wav << -1 << -1
                         << QStringLiteral("Cannot play wav: the file is a WAV recording, not an MP3 recording");
    const QByteArray ogg =
        madeBy(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("other.ogg"),
                QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")},
               QStringLiteral("other.ogg"));
    QVERIFY(!ogg.isEmpty());
    QTest::newRow("ogg") << ogg << -1 << -1
                         << QStringLiteral("Cannot play ogg: the file is an Ogg recording, not an MP3 recording");
    const QByteArray zip =
        madeBy(QStringLiteral("zip"), {QStringLiteral("-q0"), QStringLiteral("lessons.zip"), QStringLiteral("one.mp3")},
               QStringLiteral("lessons.zip"));
    QVERIFY(!zip.isEmpty());
    QTest::newRow("zip") << zip << -1 << -1
                         << QStringLiteral("Cannot play zip: the file is a ZIP archive, not an MP3 recording");
    // A tag and nothing after it.
    QTest::newRow("only a tag") << id3v2Tag({{"TIT2", QByteArray("\0Fuel panel")}}, 4096) << -1 << -1
                                << QStringLiteral("Cannot play only a tag: ") + damaged;
    // A named pipe may never be written to; it is no recording.
    QTest::newRow("pipe") << QByteArray() << kNamedPipe << -1
                          << QStringLiteral("Cannot play pipe: it is not a regular file");
    // Nothing but zeros, far more than the parser could search: given up after a bounded part.
    QTest::newRow("zeros") << QByteArray() << kSparseZeros << -1 << QStringLiteral("Cannot play zeros: ") + damaged;

    // A good recording that may not be read, or whose folder may not be searched.
    QTest::newRow("unreadable") << mp3 << 0 << -1
                                << QStringLiteral("Cannot play unreadable: the file cannot be read (no permission)");
    QTest::newRow("unreachable") << mp3 << -1 << 0644
                                 << QStringLiteral(
                                        "Cannot play unreachable: its folder cannot be opened (no permission)");
}

void TestMediaPlayer::unplayableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, finalStatus);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString folder = folderMode < 0 ? m_dir.path() : m_dir.filePath(tag + QStringLiteral("-folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(tag + QStringLiteral(".mp3"));
    if (fileMode == kNamedPipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        fileMode = -1;
    } else if (fileMode == kSparseZeros) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.resize(qint64(8) << 30));
        fileMode = -1;
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const QByteArray nativeFile = QFile::encodeName(file);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (fileMode >= 0)
        QCOMPARE(::chmod(nativeFile.constData(), static_cast<mode_t>(fileMode)), 0);
    if (folderMode >= 0)
        QCOMPARE(::chmod(nativeFolder.constData(), static_cast<mode_t>(folderMode)), 0);
    const auto restore = qScopeGuard([&] {
        ::chmod(nativeFolder.constData(), 0755);
        ::chmod(nativeFile.constData(), 0644);
    });

    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(file);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.count(IMediaPlayer::Stopped), 1);
    QCOMPARE(recorder.events.last().state, IMediaPlayer::Stopped);
    QCOMPARE(player.status(), finalStatus);

    // The player is ready for the next recording at once.
    player.setURL(path(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.stop();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped), 2, kEventWaitMs);
}

void TestMediaPlayer::unreachableRecordingInARun()
{
    // Listed from a folder that may be read but not searched: the run says why the first
    // cannot be played and goes on with the next, where a vanished file would halt it.
    const QString locked = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const QString inside = locked + QStringLiteral("/Locked lesson.mp3");
    QVERIFY(QFile::copy(path(QStringLiteral("two")), inside));
    const QByteArray native = QFile::encodeName(locked);
    QCOMPARE(::chmod(native.constData(), 0644), 0);
    const auto restore = qScopeGuard([&] { ::chmod(native.constData(), 0755); });

    // The folder's listing still shows the recording, as the area's list does.
    const QList<TRecording> listed = listRecordings(locked + QLatin1Char('/'));
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().title, QStringLiteral("Locked lesson"));

    TGstPlayer player;
    TRecorder recorder(player, this);
    TRecordingList list;
    list.setRecordings({listed.first(), {QStringLiteral("two"), path(QStringLiteral("two"))}});
    list.setAllChecked(true);
    TPlaybackController controller(player, list, &PumpWait);

    controller.play();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 2, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:Locked lesson 1:Locked lesson 9:two 3:two 1:two"));
    QVERIFY2(recorder.statuses.contains(
                 QStringLiteral("Cannot play Locked lesson: its folder cannot be opened (no permission)")),
             qPrintable(recorder.statuses.join(QLatin1String(" | "))));
    QCOMPARE(player.status(), QStringLiteral("Finished two"));
}

// Puts tags around the 4 s tone. At 8000 bytes a second, 10 MB of tag taken for sound would add
// about 1310 s, and the 2 MB picture about 262 s. The 128 bytes at the end would add 16 ms, less
// than the check allows for.
void TestMediaPlayer::taggedRecordingHasItsOwnLength_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray mp3 = readFixture(QStringLiteral("four"));
    QVERIFY(!mp3.isEmpty());
    const QByteArray title("\0Hydraulics", 11);
    // Pictures and private data are arbitrary bytes, some of which look like MP3 frame headers.
    const auto arbitrary = [](qsizetype size) {
        QByteArray bytes(size, '\0');
        QRandomGenerator generator(3);
        for (char &c : bytes)
            c = static_cast<char>(generator.bounded(256));
        return bytes;
    };
    // The lengths 18 and 19 are given for this and the next line because the literals contain zero
    // bytes, at which the text would otherwise end.
    const QByteArray cover = QByteArray("\0image/jpeg\0\x03\0\xff\xd8\xff\xe0", 18) + arbitrary(2 * 1024 * 1024);
    const QByteArray privateData = QByteArray("com.example.course\0", 19) + arbitrary(10 * 1024 * 1024);
    QTest::newRow("10 MB of tag") << id3v2Tag({{"TIT2", title}, {"PRIV", privateData}}, 0) + mp3;
    QTest::newRow("2 MB cover picture") << id3v2Tag({{"TIT2", title}, {"APIC", cover}}, 0) + mp3;
    QTest::newRow("tag at the end") << mp3 + id3v1Tag("Hydraulics");
    QTest::newRow("tags at both ends") << id3v2Tag({{"APIC", cover}}, 512) + mp3 + id3v1Tag("Hydraulics");
}

void TestMediaPlayer::taggedRecordingHasItsOwnLength()
{
    QFETCH(QByteArray, content);
    // The rows share this one file; opening it for writing empties it, so nothing of a longer
    // earlier row remains behind a shorter one.
    const QString file = m_dir.filePath(QStringLiteral("tagged.mp3"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(file);
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    // The four seconds of sound, whatever the tags around them weigh, all the way through.
    QStringList lengths;
    QStringList wrong;
    // Connected once the recording plays, so that a length not yet known while it opens is not
    // held against it.
    connect(&player, &IMediaPlayer::statusChange, this, [&] {
        lengths << QString::number(player.duration());
        // Wrong is a length 300 ms or more away from 4000, or a status that shows a length other
        // than 0:04. Texts without " / ", such as "Finished tagged", are judged by the length
        // alone.
        if (qAbs(player.duration() - 4000) >= 300 ||
            (player.status().contains(QStringLiteral(" / ")) && !player.status().contains(QStringLiteral(" / 0:04"))))
            wrong << player.status() + QStringLiteral(" (%1 ms)").arg(player.duration());
    });
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(" | "))));
    // An empty list of wrong lengths means something only if the check ran; at least three reports
    // must have come.
    QVERIFY2(lengths.size() >= 3, qPrintable(lengths.join(QLatin1Char(' '))));
    QCOMPARE(player.status(), QStringLiteral("Finished tagged"));
    QCOMPARE(recorder.trace(), QStringLiteral("9:tagged 3:tagged 1:tagged"));
}

void TestMediaPlayer::lengthIsTheHeadersFromTheStart_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QStringList>("lame");
    // clang-format off
    // A variable bit rate without a table of contents: the sound system's estimate from the
    // frames read so far falls short, as the speech comes first and the silence after it takes
    // fewer bits.
    QTest::newRow("variable, no header") << 22050 << 1 << QStringList{"-V", "9", "-t"};
    QTest::newRow("variable with a header, stereo") << 48000 << 2 << QStringList{"-V", "5"};
    QTest::newRow("8 kHz constant") << 8000 << 1 << QStringList{"-b", "16"};
    QTest::newRow("16 kHz constant, no header") << 16000 << 1 << QStringList{"-b", "32", "-t"};
    // clang-format on
}

// The length shown is the one read from the headers, as the list reads it, from the first
// moment it plays to its end; a seek the recording can serve never ends it.
void TestMediaPlayer::lengthIsTheHeadersFromTheStart()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QStringList, lame);
    const QString speech = m_dir.filePath(QStringLiteral("speech.wav"));
    const QString padded = m_dir.filePath(QStringLiteral("padded.wav"));
    const QString file = path(QStringLiteral("variable"));
    const QList<QStringList> steps = {
        {QStringLiteral("espeak-ng"), QStringLiteral("-w"), speech,
         QStringLiteral("Lesson on the hydraulic system. The aircraft has three independent systems.")},
        {QStringLiteral("sox"), speech, QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
         QString::number(channels), padded, QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("4")},
        QStringList{QStringLiteral("lame"), QStringLiteral("--quiet")} + lame + QStringList{padded, file},
    };
    for (const QStringList &step : steps) {
        QProcess process;
        process.start(step.first(), step.mid(1));
        QVERIFY2(process.waitForFinished(60000) && process.exitCode() == 0, qPrintable(step.first()));
    }
    const qint64 length = mp3length::lengthOfFile(QFile::encodeName(file));
    QVERIFY(length > 6000);
    const QString lengthText = QStringLiteral(" / 0:%1").arg(length / 1000, 2, 10, QLatin1Char('0'));

    TGstPlayer player;
    TRecorder recorder(player, this);
    QStringList wrong; // every moment the length shown was not the recording's
    const QRegularExpression clock(QStringLiteral(" — (\\d+):(\\d\\d) / (\\d+):(\\d\\d)"));
    connect(&player, &IMediaPlayer::statusChange, this, [&] {
        const QString status = player.status();
        const QRegularExpressionMatch m = clock.match(status);
        if (status.startsWith(QStringLiteral("Playing")) && (!m.hasMatch() || !status.contains(lengthText)))
            wrong << status;
        if (m.hasMatch() &&
            m.captured(1).toInt() * 60 + m.captured(2).toInt() > m.captured(3).toInt() * 60 + m.captured(4).toInt())
            wrong << status;
        if (player.playState() == IMediaPlayer::Playing && player.duration() != length)
            wrong << QStringLiteral("%1 ms of %2 ms").arg(player.position()).arg(player.duration());
    });
    player.setURL(file);
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QCOMPARE(player.duration(), length);
    // Five seconds on from near the start: well inside the recording, whatever an estimate says.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, kPlayTimeoutMs);
    player.setPosition(player.position() + 5000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks.size(), 1, kEventWaitMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(player.playState(), IMediaPlayer::Playing);
    QVERIFY2(player.position() >= 5000, qPrintable(QString::number(player.position())));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 1, kPlayTimeoutMs);
    QCOMPARE(player.status(), QStringLiteral("Finished variable"));
    QCOMPARE(recorder.trace(), QStringLiteral("9:variable 3:variable 1:variable"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(" | "))));
}

// A file whose look before opening waits, as on a stalled network mount: the stand-in waits on
// a named pipe until the test writes to it. Meanwhile the player's thread goes on answering.
void TestMediaPlayer::fileIsOpenedOffTheUserInterfaceThread()
{
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("stall")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    std::atomic<bool> waiting{false};
    std::atomic<QThread *> lookedOn{nullptr};
    TGstPlayer player(nullptr, [&](const QByteArray &file) {
        lookedOn.store(QThread::currentThread());
        waiting.store(true);
        const int fd = ::open(fifo.constData(), O_RDONLY | O_CLOEXEC); // waits for a writer
        if (fd >= 0)
            ::close(fd);
        waiting.store(false);
        return TGstPlayer::lookBeforeOpening(file);
    });
    // Should the look wait on this thread after all, the pipe is written to after a while, so
    // that the test fails instead of hanging.
    std::thread rescue([&] {
        for (int i = 0; i < 200 && !waiting.load(); ++i)
            QThread::msleep(50);
        QThread::sleep(10);
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    const auto joinRescue = qScopeGuard([&] { rescue.join(); });
    TRecorder recorder(player, this);
    int answered = 0;
    QTimer beat;
    connect(&beat, &QTimer::timeout, this, [&] { answered += waiting.load() ? 1 : 0; });
    beat.start(20);
    player.setURL(path(QStringLiteral("two")));
    QTRY_VERIFY_WITH_TIMEOUT(answered >= 10, kPlayTimeoutMs);
    QVERIFY(waiting.load());
    QVERIFY(lookedOn.load() != QThread::currentThread());
    QCOMPARE(player.playState(), IMediaPlayer::Transitioning);
    QCOMPARE(player.status(), QStringLiteral("Opening two…"));
    player.setVolume(20); // the controls still answer at once
    QCOMPARE(player.volume(), 20);

    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(writer >= 0);
    ::close(writer);
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.stop();
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:two 3:two 1:two"));
}

void TestMediaPlayer::seekMovesTheRecording()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    const auto near = [](qint64 actual, qint64 expected) { return actual >= expected && actual < expected + 1500; };

    // Nothing loaded: nothing to move.
    player.setPosition(5000);
    QCOMPARE(player.position(), 0);
    QCOMPARE(player.duration(), 0);

    player.setURL(path(QStringLiteral("long")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.duration() - 25000) < 300, kPlayTimeoutMs);

    // Forward by ten seconds, playing on from there.
    const qint64 from = player.position();
    player.setPosition(from + 10000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks.size(), 1, kEventWaitMs);
    QCOMPARE(recorder.seeks.first(), from + 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(near(player.position(), from + 10000), qPrintable(QString::number(player.position())),
                              kEventWaitMs);
    QCOMPARE(player.playState(), IMediaPlayer::Playing);
    QTRY_VERIFY2_WITH_TIMEOUT(player.status().startsWith(QStringLiteral("Playing long — 0:1")),
                              qPrintable(player.status()), kEventWaitMs);

    // Back by more than has been played: the start.
    player.setPosition(player.position() - 20000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks.size(), 2, kEventWaitMs);
    QCOMPARE(recorder.seeks.last(), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(near(player.position(), 0), qPrintable(QString::number(player.position())), kEventWaitMs);

    // A paused recording stays paused where it was moved to.
    player.pause();
    player.setPosition(12000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.seeks.size(), 3, kEventWaitMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(player.playState(), IMediaPlayer::Paused);
    QVERIFY2(qAbs(player.position() - 12000) < 100, qPrintable(QString::number(player.position())));
    QVERIFY2(player.status().startsWith(QStringLiteral("Paused long — 0:12 / 0:25")), qPrintable(player.status()));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 12300, kPlayTimeoutMs);

    // At or past the end the recording ends, as at its own end.
    player.setPosition(player.duration() + 10000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped), 1, kEventWaitMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.count(IMediaPlayer::Stopped), 1);
    QCOMPARE(player.status(), QStringLiteral("Finished long"));
    QCOMPARE(recorder.trace(), QStringLiteral("9:long 3:long 2:long 3:long 1:long"));

    // Stopped: nothing moves.
    player.setPosition(3000);
    QTest::qWait(100);
    QCOMPARE(recorder.seeks.size(), 3);
    QCOMPARE(player.playState(), IMediaPlayer::Stopped);
}

// Skipping past the end must look to the controller like a normal end, so the run goes on to
// "two". Heard in full, "long" would outlast the time limit.
void TestMediaPlayer::runGoesOnAfterASeekPastTheEnd()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    TRecordingList list;
    list.setRecordings(
        {{QStringLiteral("long"), path(QStringLiteral("long"))}, {QStringLiteral("two"), path(QStringLiteral("two"))}});
    list.setAllChecked(true);
    TPlaybackController controller(player, list, &PumpWait);

    controller.play();
    QCOMPARE(QueueRun, 1);
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    // The length may still be unknown, that is 0, when Playing is first reported; 60000 then lies
    // past the end of the 25 s recording as well.
    player.setPosition(player.duration() > 0 ? player.duration() : 60000);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped) == 2, kPlayTimeoutMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(recorder.trace(), QStringLiteral("9:long 3:long 1:long 9:two 3:two 1:two"));
    QCOMPARE(list.selectedRow(), 1);
    QCOMPARE(player.status(), QStringLiteral("Finished two"));
}

// What is asked for is rounded to a tenth and held between 0.5 and 2.0: 1.24 gives 1.2, 1.26 gives
// 1.3, 0.1 gives 0.5 and 3.5 gives 2.0.
void TestMediaPlayer::speedSteps_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("set");
    QTest::newRow("slowest") << 0.5 << 0.5;
    QTest::newRow("below the slowest") << 0.1 << 0.5;
    QTest::newRow("rounded down") << 1.24 << 1.2;
    QTest::newRow("rounded up") << 1.26 << 1.3;
    QTest::newRow("fastest") << 2.0 << 2.0;
    QTest::newRow("beyond the fastest") << 3.5 << 2.0;
    QTest::newRow("unchanged") << 1.0 << 1.0;
}

void TestMediaPlayer::speedSteps()
{
    QFETCH(double, asked);
    QFETCH(double, set);
    TGstPlayer player;
    TRecorder recorder(player, this);
    QCOMPARE(player.rate(), 1.0);
    player.setRate(asked);
    QCOMPARE(player.rate(), set);
    QTest::qWait(50);
    QCOMPARE(recorder.rates, set == 1.0 ? QList<double>{} : QList<double>{set});

    // The speed holds for the recordings that follow, and the status shows it.
    player.setURL(path(QStringLiteral("long")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.status().contains(QStringLiteral(" / 0:25")), kEventWaitMs);
    QCOMPARE(player.rate(), set);
    const QString mark = QStringLiteral(" · %1 ×").arg(set, 0, 'f', 1);
    QVERIFY2(player.status().startsWith(QStringLiteral("Playing long — 0:0")), qPrintable(player.status()));
    QVERIFY2(player.status().contains(mark) == (set != 1.0), qPrintable(player.status()));
    player.stop();
    QCOMPARE(player.status(), QStringLiteral("Stopped"));
}

void TestMediaPlayer::speedChangesTheWallTime_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("0.5 x") << 0.5;
    QTest::newRow("1.0 x") << 1.0;
    QTest::newRow("1.5 x") << 1.5;
    QTest::newRow("2.0 x") << 2.0;
}

void TestMediaPlayer::speedChangesTheWallTime()
{
    QFETCH(double, rate);
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setRate(rate);
    QElapsedTimer clock;
    // -1 means not reported yet; 0 could be a real reading of the clock.
    qint64 playingAt = -1;
    qint64 stoppedAt = -1;
    // Takes the time of the first Playing report, so that opening the file and starting up do not
    // count as listening time.
    connect(&player, &IMediaPlayer::playStateChange, this, [&](IMediaPlayer::PlayState state) {
        if (state == IMediaPlayer::Playing && playingAt < 0)
            playingAt = clock.elapsed();
        if (state == IMediaPlayer::Stopped)
            stoppedAt = clock.elapsed();
    });
    clock.start();
    player.setURL(path(QStringLiteral("four")));
    QTRY_VERIFY_WITH_TIMEOUT(stoppedAt >= 0, kPlayTimeoutMs);
    QCOMPARE(player.status(), QStringLiteral("Finished four"));
    QVERIFY(playingAt >= 0);
    // The four seconds of the lesson take 4 / rate seconds to hear, give or take a little.
    const double expected = 4000.0 / rate;
    const double took = static_cast<double>(stoppedAt - playingAt);
    // The margin is 15 % plus 300 ms at the upper end, for delays that do not shrink with the
    // speed. At 0.5 that allows 6800 to 9500 ms, at 2.0 it allows 1700 to 2600 ms.
    QVERIFY2(took > expected * 0.85 && took < expected * 1.15 + 300,
             qPrintable(QStringLiteral("took %1 ms, expected %2 ms").arg(took).arg(expected)));
}

void TestMediaPlayer::speedChangeKeepsThePlace()
{
    TGstPlayer player;
    TRecorder recorder(player, this);
    player.setURL(path(QStringLiteral("long")));
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 1000, kPlayTimeoutMs);

    // Faster, slower, and back to 1.0 ×: each time the recording goes on from where it was.
    for (const double rate : {1.5, 0.8, 1.0}) {
        const qint64 before = player.position();
        player.setRate(rate);
        QCOMPARE(player.playState(), IMediaPlayer::Playing);
        // position() counts the recording's own time, so at 1.5 × these 300 ms pass in about 200
        // ms. The upper bound after it catches a jump ahead.
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > before + 300, kPlayTimeoutMs);
        QVERIFY2(player.position() < before + 3000, qPrintable(QString::number(player.position() - before)));
    }
    // Going back to 1.0 is a change from 0.8 and is therefore reported like the others.
    QCOMPARE(recorder.rates, (QList<double>{1.5, 0.8, 1.0}));
    // A change of speed must not show as a stop or a new start. The trace is read before stop(),
    // so it ends with Playing.
    QCOMPARE(recorder.trace(), QStringLiteral("9:long 3:long"));
    QVERIFY2(!player.status().contains(QStringLiteral("×")), qPrintable(player.status()));
    player.stop();
}

// A recording whose name is not valid UTF-8 is listed, and plays from its real file.
void TestMediaPlayer::nameThatIsNotUtf8Plays()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile two(path(QStringLiteral("two")));
    QVERIFY(two.open(QIODevice::ReadOnly));
    const QByteArray mp3 = two.readAll();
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
    list.setRecordings(listRecordings(folder.path() + QLatin1Char('/')));
    QCOMPARE(list.count(), 1);
    const QString title = QStringLiteral("Hydraulik ") + QString(2, QChar::ReplacementCharacter);
    QCOMPARE(list.title(0), title);

    TGstPlayer player;
    TRecorder recorder(player, this);
    TPlaybackController controller(player, list, &PumpWait);
    list.selectRow(0);
    QVERIFY(controller.playSelected());
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(player.status().startsWith(QStringLiteral("Playing ") + title + QStringLiteral(" — ")),
                             kPlayTimeoutMs);
    player.stop();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(IMediaPlayer::Stopped), 1, kEventWaitMs);
    // Played again from stopped, it is still its own file.
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    player.stop();
}

// Runs on a QCoreApplication and needs no display; its event loop still delivers the player's
// reports and drives the waits.
QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "test_mediaplayer.moc"
