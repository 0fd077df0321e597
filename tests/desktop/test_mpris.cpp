// The media player interface on a private session bus, driven by playerctl and dbus-send as
// the desktop would drive it, against fake controls that record what reached them.
#include "desktop/mediacontrols.h"
#include "desktop/mprisservice.h"
#include "desktop/singleinstance.h"
#include "tests/support/eventwait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the real player. The getters hand back the public fields, which a test sets
// directly, and the commands only append to calls: play() does not turn status to Playing. A test
// that wants the service to notice a new field value has to emit changed() itself.
class TFakeControls : public IMediaControls
{
    Q_OBJECT
public:
    TStatus status = TStatus::Paused;
    // The length is in milliseconds; the bus carries microseconds, so 95000 here is read back as
    // 95000000.
    TTrack track{QStringLiteral("/course/Misc/1. Welcome.mp3"), QStringLiteral("1. Welcome"), 95000,
                 QStringLiteral("Misc"), 1};
    // In milliseconds, and fixed: it does not advance while Playing. The relative seeks in
    // playerctlActs_data are counted from these 20 s.
    qint64 positionMs = 20000;
    bool nextable = true, previousable = true, playable = true, pausable = true, seekable = true;
    double speed = 1.0;
    int level = 50;
    bool repeating = false;
    QStringList calls; // what reached the controls, in order
    // Next waits in an event loop of its own until released, as a run's start pauses.
    bool nextPauses = false;
    bool releasedAll = false; // a Next that comes after the release does not pause
    int pausing = 0; // Nexts in their pause

    TStatus playbackStatus() const override { return status; }
    TTrack currentTrack() const override { return track; }
    qint64 position() const override { return positionMs; }
    bool canPlay() const override { return playable; }
    bool canPause() const override { return pausable; }
    bool canSeek() const override { return seekable; }
    bool canGoNext() const override { return nextable; }
    bool canGoPrevious() const override { return previousable; }
    void play() override { calls << "play"; }
    void pause() override { calls << "pause"; }
    void playPause() override { calls << "playPause"; }
    void stop() override { calls << "stop"; }
    // Records the call first, then may hold its caller in a nested event loop. Further Nexts can
    // be delivered inside that loop and nest in turn, so an outer pause returns only after the
    // inner ones have.
    void next() override
    {
        calls << "next";
        if (!nextPauses || releasedAll)
            return;
        ++pausing;
        QEventLoop pause;
        // The local loop is the receiver, so the connection ends with it and a later release
        // cannot reach a loop that is gone.
        connect(this, &TFakeControls::released, &pause, &QEventLoop::quit);
        // The bound keeps a test that never emits released() from hanging. The loop is also the
        // timer's context, so the timer is dropped if the pause ends sooner.
        QTimer::singleShot(10000, &pause, &QEventLoop::quit);
        pause.exec();
        --pausing;
        // Written after the wait, so its place in calls tells which entries were made while the
        // pause lasted.
        calls << "pause over";
    }
    void previous() override { calls << "previous"; }
    void setPosition(qint64 ms) override { calls << QStringLiteral("setPosition %1").arg(ms); }
    double rate() const override { return speed; }
    void setRate(double r) override { calls << QStringLiteral("setRate %1").arg(r); }
    int volume() const override { return level; }
    void setVolume(int v) override { calls << QStringLiteral("setVolume %1").arg(v); }
    bool repeats() const override { return repeating; }
    // The bool is formatted as a number, so the entries read "setRepeat 1" and "setRepeat 0".
    void setRepeat(bool on) override { calls << QStringLiteral("setRepeat %1").arg(on); }
    void raise(const QString &startupId) override
    {
        // The startup id is added only when there is one, which lets a test tell a plain raise
        // from one that carries a launcher's token.
        calls << (startupId.isEmpty() ? QStringLiteral("raise") : QStringLiteral("raise ") + startupId);
    }
    void quit() override { calls << "quit"; }
    using IMediaControls::changed;

signals:
    void released();
};

// Runs a tool while the event loop goes on (the service answers it from this thread).
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    // Returns the trimmed standard output, or a marker text when the tool fails to start within 5
    // s or to end within 10 s. In that case exitCode is left as the caller set it. The marker is
    // not empty, so a test expecting no output cannot mistake a hung tool for a silent one.
    QProcess process;
    process.start(program, args);
    QSignalSpy finished(&process, &QProcess::finished);
    // The spy's wait spins the event loop. QProcess::waitForFinished would block this thread
    // instead, and the tool would wait for an answer that the service could not give.
    if (!process.waitForStarted(5000) || !finished.wait(10000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("<did not finish>");
    }
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString playerctl(const QStringList &args, int *exitCode = nullptr)
{
    // The player is named so that another player on the bus cannot answer in its place.
    return run(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("sondrel")} + args,
               exitCode);
}

QString dbusSend(const QStringList &args)
{
    // The caller passes the member first and its typed arguments after it. Only the printed reply
    // comes back; the exit code is dropped, so a refused call shows only in the text or in what
    // the controls recorded.
    return run(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                        QStringLiteral("--dest=org.mpris.MediaPlayer2.sondrel"),
                                                        QStringLiteral("/org/mpris/MediaPlayer2")} +
                                                args);
}

QDBusMessage playerCall(const QString &interfaceName, const QString &member, const QVariantList &args = {})
{
    // Only builds the message. The caller chooses the connection to send it on, and so which bus
    // client it comes from.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(desktop::kBusName), QString::fromLatin1(desktop::kObjectPath), interfaceName, member);
    call.setArguments(args);
    return call;
}

// Whether a pending call is answered before `done` says so, the event loop going on (the
// service answers from this thread): its error's name, empty for a plain answer.
QString answerOf(QDBusPendingCall pending)
{
    QDBusPendingCallWatcher watcher(pending);
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // An answer that is already in must not be waited for, since the spy's wait looks for a new
    // signal and could run out its 10 s for nothing.
    if (!watcher.isFinished() && !finished.wait(10000))
        return QStringLiteral("<no answer>");
    return watcher.isError() ? watcher.error().name() : QString();
}

} // namespace

// Each test function, and each data row of one, gets fresh controls and a freshly started service
// from init(), so calls is empty at its start. The service answers on this thread: a test that
// talks to it must keep the event loop running and not block on the reply.
class TestMpris : public QObject
{
    Q_OBJECT
private:
    TFakeControls *m_controls = nullptr;
    desktop::TMprisService *m_service = nullptr;

private slots:
    void initTestCase()
    {
        // A skip here skips all the tests of the class, so a run without a bus reports no
        // failures.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus: run under dbus-run-session");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty(), "playerctl is missing");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void init()
    {
        m_controls = new TFakeControls;
        m_service = new desktop::TMprisService(*m_controls, QDBusConnection::sessionBus());
        // The service is published on the process's shared session connection. Tests that play
        // another program therefore open named connections of their own.
        QVERIFY(m_service->start());
    }

    void cleanup()
    {
        // The service goes first because it was given a reference to the controls. Some tests have
        // already deleted it and set the pointer to null, which makes this delete do nothing.
        delete m_service;
        delete m_controls;
        // The shared connection outlives each test, so a name still held on it would be carried
        // into the next init(). It is given back here explicitly.
        QDBusConnection::sessionBus().interface()->unregisterService(QString::fromLatin1(desktop::kBusName));
    }

    // What playerctl shows of the player.
    void playerctlReads_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << QStringList{"metadata", "title"} << "1. Welcome";
        QTest::newRow("status") << QStringList{"status"} << "Paused";
        // 20000 ms is 20 s, which playerctl prints with six decimals.
        QTest::newRow("position in seconds") << QStringList{"position"} << "20.000000";
        // The controls count volume from 0 to 100 and the bus from 0.0 to 1.0, so level 50 reads
        // as 0.5.
        QTest::newRow("volume") << QStringList{"volume"} << "0.500000";
        QTest::newRow("length in microseconds") << QStringList{"metadata", "mpris:length"} << "95000000";
        QTest::newRow("the area") << QStringList{"metadata", "album"} << "Misc";
        QTest::newRow("the row") << QStringList{"metadata", "xesam:trackNumber"} << "1";
        // Lists the players instead of asking one, so this row checks the name under which the
        // service is found.
        QTest::newRow("identity") << QStringList{"-l"} << "sondrel";
        QTest::newRow("not repeating") << QStringList{"loop"} << "None";
    }
    void playerctlReads()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(playerctl(args), expected);
    }

    // What a playerctl command makes the controls do; a capability that is off blocks its call.
    void playerctlActs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("off"); // the capability switched off first, if any
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("play-pause") << QStringList{"play-pause"} << "" << QStringList{"playPause"};
        QTest::newRow("play") << QStringList{"play"} << "" << QStringList{"play"};
        QTest::newRow("pause") << QStringList{"pause"} << "" << QStringList{"pause"};
        QTest::newRow("stop") << QStringList{"stop"} << "" << QStringList{"stop"};
        QTest::newRow("next") << QStringList{"next"} << "" << QStringList{"next"};
        // The empty list is the point of this row: the command must not reach the controls at all.
        QTest::newRow("next, none to go to") << QStringList{"next"} << "next" << QStringList{};
        QTest::newRow("previous") << QStringList{"previous"} << "" << QStringList{"previous"};
        QTest::newRow("play, nothing to play") << QStringList{"play"} << "play" << QStringList{};
        // A relative seek becomes an absolute position for the controls: 20 s plus 10 s is 30000
        // ms.
        QTest::newRow("forward 10 s") << QStringList{"position", "10+"} << "" << QStringList{"setPosition 30000"};
        // 20 s less 30 s would be -10 s, and the controls must get 0 rather than a negative
        // position.
        QTest::newRow("back 30 s stops at the start")
            << QStringList{"position", "30-"} << "" << QStringList{"setPosition 0"};
        // 20 s plus 80 s is 100 s, beyond the 95 s track, so the controls get next and no
        // setPosition.
        QTest::newRow("past the end is next") << QStringList{"position", "80+"} << "" << QStringList{"next"};
        // Without a sign the number is a place in the track, not a step from the current 20 s.
        QTest::newRow("to 42 s") << QStringList{"position", "42"} << "" << QStringList{"setPosition 42000"};
        QTest::newRow("seek, not seekable") << QStringList{"position", "10+"} << "seek" << QStringList{};
        QTest::newRow("volume 0.3") << QStringList{"volume", "0.3"} << "" << QStringList{"setVolume 30"};
        // 1.7 is held to 1.0 before it is scaled, so the controls get 100 and not 170.
        QTest::newRow("volume above full") << QStringList{"volume", "1.7"} << "" << QStringList{"setVolume 100"};
        QTest::newRow("repeat the recording") << QStringList{"loop", "Track"} << "" << QStringList{"setRepeat 1"};
        QTest::newRow("repeat off") << QStringList{"loop", "None"} << "" << QStringList{"setRepeat 0"};
        QTest::newRow("a whole list is not repeated") << QStringList{"loop", "Playlist"} << "" << QStringList{};
    }
    void playerctlActs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, off);
        QFETCH(QStringList, expected);
        // The capability changes after start() and with no changed() signal, so these rows hold
        // only if the service asks the controls anew and does not rely on what it read at the
        // start.
        if (off == "next")
            m_controls->nextable = false;
        else if (off == "play")
            m_controls->playable = false;
        else if (off == "seek")
            m_controls->seekable = false;
        int exitCode = -1;
        playerctl(args, &exitCode);
        QCOMPARE(m_controls->calls, expected);
    }

    // Rate and the root interface, which playerctl does not reach.
    void otherCalls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        // The common head of the rate rows: the method, the interface and the property. Each row
        // adds the value as a typed variant.
        const QStringList setRate{"org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player",
                                  "string:Rate"};
        QTest::newRow("rate 1.5") << (setRate + QStringList{"variant:double:1.5"}) << QStringList{"setRate 1.5"};
        // The rate is held between 0.5 and 2: 3 comes down to 2 here, and 0.1 goes up to 0.5 in
        // the next row.
        QTest::newRow("rate held to 2") << (setRate + QStringList{"variant:double:3"}) << QStringList{"setRate 2"};
        QTest::newRow("rate held to 0.5")
            << (setRate + QStringList{"variant:double:0.1"}) << QStringList{"setRate 0.5"};
        // Zero is a case of its own and is not raised to 0.5: the controls get pause and no
        // setRate.
        QTest::newRow("rate 0 pauses") << (setRate + QStringList{"variant:double:0"}) << QStringList{"pause"};
        QTest::newRow("raise") << QStringList{"org.mpris.MediaPlayer2.Raise"} << QStringList{"raise"};
        QTest::newRow("quit") << QStringList{"org.mpris.MediaPlayer2.Quit"} << QStringList{"quit"};
        // The 1000000 microseconds are 1 s, well inside the track, so it is the object path, which
        // is not the current track's, that makes the call be ignored.
        QTest::newRow("position of another recording")
            << QStringList{"org.mpris.MediaPlayer2.Player.SetPosition", "objpath:/example/other", "int64:1000000"}
            << QStringList{};
    }
    void otherCalls()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        dbusSend(args);
        QCOMPARE(m_controls->calls, expected);
    }

    // A value of the property's own type is taken; any other, and a property that cannot be
    // set, are refused with the error the interface names, and reach nothing.
    void propertySets_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("expected");
        // For a value of the wrong type. A property that cannot be written and one that does not
        // exist have errors of their own in the last rows.
        const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        // clang-format off
        QTest::newRow("rate") << "Rate" << QVariant(1.5) << "" << QStringList{"setRate 1.5"};
        QTest::newRow("rate as text") << "Rate" << QVariant(QStringLiteral("1.5")) << invalid << QStringList{};
        // 2 is within the range and would convert to a double without loss, but it travels as an
        // integer, and the type must match exactly.
        QTest::newRow("rate as a whole number") << "Rate" << QVariant(2) << invalid << QStringList{};
        QTest::newRow("volume as text") << "Volume" << QVariant(QStringLiteral("loud")) << invalid << QStringList{};
        QTest::newRow("volume as a truth value") << "Volume" << QVariant(true) << invalid << QStringList{};
        QTest::newRow("loop status as a number") << "LoopStatus" << QVariant(1.0) << invalid << QStringList{};
        // The value has the right type here, so the refusal can only come from the property being
        // read-only.
        QTest::newRow("the status is read-only") << "PlaybackStatus" << QVariant(QStringLiteral("Playing"))
            << "org.freedesktop.DBus.Error.PropertyReadOnly" << QStringList{};
        QTest::newRow("no such property") << "Shuffle" << QVariant(true)
            << "org.freedesktop.DBus.Error.UnknownProperty" << QStringList{};
        // clang-format on
    }
    void propertySets()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        QFETCH(QStringList, expected);
        // The call comes from a separate client on the bus, as another program's would. It is sent
        // asynchronously below, because a blocking call would stop the thread that has to answer
        // it.
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        // Set takes its value as a D-Bus variant. The QDBusVariant wrapper provides that and keeps
        // the inner type, on which the rows depend.
        const QDBusMessage set = playerCall(
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {QStringLiteral("org.mpris.MediaPlayer2.Player"), property, QVariant::fromValue(QDBusVariant(value))});
        // An empty error in the row means that a plain answer is expected.
        QCOMPARE(answerOf(client.asyncCall(set)), error);
        QCOMPARE(m_controls->calls, expected);
        // The name is given up so that the next row opens a new connection; connectToBus returns
        // the existing one for a name still in use.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // A command that waits (a run's start pauses a second) is answered before it acts: a storm
    // of Next from other programs is answered at once, while the first Next still pauses, and
    // the run follows.
    void commandsAreAnsweredBeforeTheyAct()
    {
        m_controls->nextPauses = true;
        int answered = 0;
        for (int i = 0; i < 3; ++i) {
            // Plain processes and not run(), which would wait for each tool before starting the
            // next; here the three have to overlap.
            auto *send = new QProcess(this);
            connect(send, &QProcess::finished, this, [this, send, &answered](int exitCode) {
                // The answers go into the same list as the controls' own entries, so one list
                // holds the order of both.
                m_controls->calls << (exitCode == 0 ? QStringLiteral("answered") : QStringLiteral("refused"));
                send->deleteLater();
                // The pauses end once everything has been answered (or when their bound is up).
                if (++answered == 3) {
                    // Set before the signal: a Next that starts later would miss released() and
                    // sit out its whole 10 s.
                    m_controls->releasedAll = true;
                    emit m_controls->released();
                }
            });
            send->start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                      QStringLiteral("--dest=org.mpris.MediaPlayer2.sondrel"),
                                                      QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.mpris.MediaPlayer2.Player.Next")});
        }
        // Longer than a single 10 s pause, so a service that answers only after acting can still
        // get as far as the order check below.
        QTRY_COMPARE_WITH_TIMEOUT(answered, 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_controls->pausing, 0, kEventWaitMs);
        const QStringList &calls = m_controls->calls;
        QCOMPARE(calls.count("next"), 3);
        QCOMPARE(calls.count("answered"), 3);
        // With next, answered, answered, answered, pause over, the last answer is at 3 and the
        // first end of a pause at 4, which passes. If no Next paused at all, indexOf gives -1 and
        // the check fails, so the test cannot pass without a real pause.
        QVERIFY2(calls.lastIndexOf("answered") < calls.indexOf("pause over"), qPrintable(calls.join(", ")));
    }

    void identityAndDesktopEntry()
    {
        const QString get = QStringLiteral("org.freedesktop.DBus.Properties.Get");
        const QString root = QStringLiteral("string:org.mpris.MediaPlayer2");
        // dbus-send prints strings in quotes; matching them too pins the whole value, including
        // the capital that sets the identity apart from the desktop entry.
        QVERIFY(dbusSend({get, root, "string:Identity"}).contains("\"Sondrel\""));
        QVERIFY(dbusSend({get, root, "string:DesktopEntry"}).contains("\"sondrel\""));
    }

    // A change reaches the desktop as one PropertiesChanged with just what changed; a jump as Seeked.
    void changesAreAnnounced()
    {
        QDBusConnection observer =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
        QVERIFY(observer.isConnected());
        // Signals carry the sender's unique bus name, so the owner of the well-known name is
        // looked up and used for the match.
        const QString service = observer.interface()->serviceOwner(QString::fromLatin1(desktop::kBusName));
        QVERIFY(observer.connect(service, QString::fromLatin1(desktop::kObjectPath), "org.freedesktop.DBus.Properties",
                                 "PropertiesChanged", this, SLOT(onPropertiesChanged(QDBusMessage))));
        QVERIFY(observer.connect(service, QString::fromLatin1(desktop::kObjectPath), "org.mpris.MediaPlayer2.Player",
                                 "Seeked", this, SLOT(onSeeked(QDBusMessage))));
        // The slots at the end of the class fill these lists from the bus while the waits below
        // run the event loop.
        m_announced.clear();
        m_seeks.clear();

        m_controls->status = IMediaControls::TStatus::Playing;
        m_controls->track = {QStringLiteral("/course/Misc/2. Layout.mp3"), QStringLiteral("2. Layout"), 60000,
                             QStringLiteral("Misc"), 2};
        emit m_controls->changed();
        emit m_controls->changed(); // one moment, one announcement
        // The wait ends at the first announcement. A surplus second one would take index 1, where
        // the check for Volume alone would then fail.
        QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 1, kEventWaitMs);
        QCOMPARE(m_announced[0].value("PlaybackStatus").toString(), QString("Playing"));
        QVERIFY(m_announced[0].contains("Metadata"));
        QVERIFY(!m_announced[0].contains("Volume"));

        m_controls->level = 30;
        emit m_controls->changed();
        QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 2, kEventWaitMs);
        // The keys are compared as a whole, so repeating the status or metadata that was already
        // announced would fail.
        QCOMPARE(m_announced[1].keys(), QStringList{"Volume"});
        QCOMPARE(m_announced[1].value("Volume").toDouble(), 0.3);

        m_controls->repeating = true;
        emit m_controls->changed();
        QTRY_COMPARE_WITH_TIMEOUT(m_announced.size(), 3, kEventWaitMs);
        QCOMPARE(m_announced[2].keys(), QStringList{"LoopStatus"});
        QCOMPARE(m_announced[2].value("LoopStatus").toString(), QString("Track"));

        emit m_controls->changed(); // nothing changed: nothing said
        // The position is taken from the signal and not from the controls, which still say 20000;
        // 12345 ms goes out as 12345000 microseconds.
        emit m_controls->seeked(12345);
        QTRY_COMPARE_WITH_TIMEOUT(m_seeks.size(), 1, kEventWaitMs);
        QCOMPARE(m_seeks[0], 12345000LL);
        // Still three: neither the empty change nor the jump added a PropertiesChanged.
        QCOMPARE(m_announced.size(), 3);
        QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    }

    // A second copy finds the name taken and raises the first, handing it the launcher's startup
    // notification; without a bus both run, quietly.
    void oneCopyAtATime_data()
    {
        QTest::addColumn<QVariantMap>("launcher");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("no startup notification") << QVariantMap{} << QStringList{"raise"};
        QTest::newRow("X11 startup id")
            << QVariantMap{{"desktop-startup-id", "launcher-42_TIME1234"}} << QStringList{"raise launcher-42_TIME1234"};
        QTest::newRow("Wayland activation token")
            << QVariantMap{{"activation-token", "token-7"}} << QStringList{"raise token-7"};
        // clang-format on
    }
    void oneCopyAtATime()
    {
        QFETCH(QVariantMap, launcher);
        QFETCH(QStringList, expected);
        // Plays the second copy, while the service from init() holds the name on the shared
        // connection as the first.
        QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        QCOMPARE(desktop::claimName(second), desktop::TClaim::AlreadyRunning);
        // The request goes off this thread, which answers it as the first copy.
        const QFuture<desktop::TRaise> raised = desktop::askToRaise(second, launcher, 3000);
        // The wait runs the event loop, and through it the first copy gets to handle the raise.
        // Calling result() straight away would block this thread and leave the request unanswered.
        QTRY_VERIFY_WITH_TIMEOUT(raised.isFinished(), kEventWaitMs);
        QCOMPARE(raised.result(), desktop::TRaise::Raised);
        QCOMPARE(m_controls->calls, expected);
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));

        // From here on a warning with any text fails the test, which is how the quiet part of the
        // no-bus case is checked. It is set only after the part that uses a real bus.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        QCOMPARE(desktop::claimName(none), desktop::TClaim::NoBus);
        // Declared before the service, so it is destroyed after it and the service's reference
        // stays good.
        TFakeControls controls;
        desktop::TMprisService service(controls, none);
        QVERIFY(!service.start());
        // A change must pass without a warning even though the service never started. The event
        // processing after it gives deferred work its chance to run.
        emit controls.changed();
        QCoreApplication::processEvents();
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    void firstCopyClaimsTheName()
    {
        delete m_service; // let go of the name
        m_service = nullptr;
        // The name belongs to the shared connection, and only the connection that owns a name can
        // release it, so this cannot be asked through the new one.
        QDBusConnection::sessionBus().interface()->unregisterService(QString::fromLatin1(desktop::kBusName));
        QDBusConnection fresh = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fresh"));
        QCOMPARE(desktop::claimName(fresh), desktop::TClaim::First);
        // Compares unique names, to show that the claim was made on the connection passed in and
        // not on the shared one.
        QCOMPARE(fresh.interface()->serviceOwner(QString::fromLatin1(desktop::kBusName)).value(), fresh.baseService());
        QDBusConnection::disconnectFromBus(QStringLiteral("fresh"));
    }

    // A copy that holds the name but never answers is reported once the time is up.
    void silentCopyIsReported()
    {
        delete m_service;
        // Keeps cleanup() from deleting the service a second time.
        m_service = nullptr;
        QDBusConnection::sessionBus().interface()->unregisterService(QString::fromLatin1(desktop::kBusName));
        QDBusConnection silent = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent"));
        QCOMPARE(desktop::claimName(silent), desktop::TClaim::First); // a name, but no player behind it
        // The roles are swapped here: the shared connection is the late copy and the silent one
        // holds the name.
        QCOMPARE(desktop::claimName(QDBusConnection::sessionBus()), desktop::TClaim::AlreadyRunning);
        // A short limit of its own, so that the report comes soon; the empty map means there is no
        // launcher token to pass on.
        const QFuture<desktop::TRaise> raised = desktop::askToRaise(QDBusConnection::sessionBus(), {}, 500);
        QTRY_VERIFY_WITH_TIMEOUT(raised.isFinished(), kEventWaitMs);
        QCOMPARE(raised.result(), desktop::TRaise::NoAnswer);
        QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
    }

    // A withdrawn player is gone from the desktop and its name is free for a new copy.
    void withdrawnPlayerLeavesTheNameFree()
    {
        // The service object stays alive here, unlike in the tests that delete it, so giving up
        // the name has to be the work of withdraw() itself.
        m_service->withdraw();
        QVERIFY(!m_service->isPublished());
        // playerctl prints no player names when it finds none, so the output is empty; a tool that
        // hung would give the marker text from run() instead.
        QCOMPARE(playerctl({"-l"}), QString());
        emit m_controls->changed(); // nothing is announced from a withdrawn player
        QCoreApplication::processEvents();
        QDBusConnection fresh = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fresh"));
        QCOMPARE(desktop::claimName(fresh), desktop::TClaim::First);
        QDBusConnection::disconnectFromBus(QStringLiteral("fresh"));
        QVERIFY(m_controls->calls.isEmpty());
    }

public slots:
    // A public slot, because Qt Test runs the private ones as tests. The signal carries the
    // interface, the changed values and the invalidated names; changes to other interfaces are
    // passed over, so the counts in changesAreAnnounced are of the player's alone.
    void onPropertiesChanged(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() == 3 && args[0].toString() == QLatin1String("org.mpris.MediaPlayer2.Player"))
            m_announced << qdbus_cast<QVariantMap>(args[1]);
    }
    // A message without arguments is recorded as 0, since value(0) then gives an invalid variant.
    void onSeeked(const QDBusMessage &message) { m_seeks << message.arguments().value(0).toLongLong(); }

private:
    QList<QVariantMap> m_announced;
    QList<qlonglong> m_seeks;
};

// Gives the tests a core application without a GUI; its event loop is what the bus connections,
// processes and timers here run on.
QTEST_GUILESS_MAIN(TestMpris)
#include "test_mpris.moc"
