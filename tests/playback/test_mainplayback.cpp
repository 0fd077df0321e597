// The playback side of the main window with the real player: where the transport buttons, the
// volume slider and the status line sit, and a lesson played, paused, resumed, stopped by an
// area switch and a checked queue played through the buttons.
#include "core/appstate.h"
#include "playback/clocktext.h"
#include "playback/gstplayer.h"
#include "playback/mediaplayer.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/eventwait.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/keytable.h"
#include "ui/u_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
constexpr int kPlayTimeoutMs = kEventWaitMs;
const QString kOddTitle = QStringLiteral("<b>One & Co");
} // namespace

class TestMainPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsSitInTheirPlaces();
    void lessonThroughTheButtons();
    void loopAndSpeedOnTheRealEngine();
    void repeatOnTheRealEngine();
    void resumeGoesBackOnTheRealEngine();
    void sleepAtTheLessonsEndFadesAndPausesOnTheRealEngine();

private:
    std::unique_ptr<TfrmMain> makeWindow();
    static int rowOf(const TfrmMain &w, const QString &title);

    QTemporaryDir m_dir;
};

void TestMainPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString misc = m_dir.path() + QStringLiteral("/Recordings/Misc/");
    QVERIFY(QDir().mkpath(misc));
    const QString script = QStringLiteral(SONDREL_SOURCE_DIR "/tools/recordings/make-mp3.sh");
    const QList<QStringList> recordings = {
        // The first outlasts the one-second wait after a queued start.
        {QStringLiteral("Lesson one."), misc + kOddTitle + QStringLiteral(".mp3"), QStringLiteral("1")},
        {QStringLiteral("Lesson two."), misc + QStringLiteral("Two.mp3")},
    };
    for (const QStringList &args : recordings) {
        QProcess make;
        make.start(QStringLiteral("bash"), QStringList{script} + args);
        QVERIFY2(make.waitForFinished(60000) && make.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(make.readAllStandardError())));
    }
    // A longer recording in an area of its own, to loop a passage in.
    const QString glareshield = m_dir.path() + QStringLiteral("/Recordings/Glareshield Panel/");
    QVERIFY(QDir().mkpath(glareshield));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                      glareshield + QStringLiteral("Tone.wav"), QStringLiteral("synth"),
                                      QStringLiteral("12"), QStringLiteral("sine"), QStringLiteral("330")});
    QVERIFY(sox.waitForFinished(60000) && sox.exitCode() == 0);
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("6"),
                glareshield + QStringLiteral("Tone.wav"), glareshield + QStringLiteral("Tone.mp3")});
    QVERIFY(lame.waitForFinished(60000) && lame.exitCode() == 0);
    QVERIFY(QFile::remove(glareshield + QStringLiteral("Tone.wav")));
}

std::unique_ptr<TfrmMain> TestMainPlayback::makeWindow()
{
    // The real player; the online parts stay off the network.
    TMainParts parts;
    parts.makePlayer = [] { return std::make_unique<TGstPlayer>(); };
    auto w = std::make_unique<TfrmMain>(std::move(parts));
    w->show();
    w->btnAgreeMouseUp();
    AppDir = m_dir.path() + QLatin1Char('/');
    w->btnMiscMouseUp();
    return w;
}

int TestMainPlayback::rowOf(const TfrmMain &w, const QString &title)
{
    for (int row = 0; row < w.recordings()->count(); ++row) {
        if (w.recordings()->title(row) == title)
            return row;
    }
    return -1;
}

void TestMainPlayback::controlsSitInTheirPlaces()
{
    auto w = makeWindow();
    const QList<QPair<QString, int>> buttons = {
        {QStringLiteral("btnPlay"), 447}, {QStringLiteral("btnPause"), 484}, {QStringLiteral("btnStop"), 521}};
    for (const auto &[name, left] : buttons) {
        THotZone *zone = w->hotZone(name);
        QVERIFY2(zone, qPrintable(name));
        QCOMPARE(zone->pos(), QPoint(left, 483));
        QCOMPARE(zone->size(), QSize(32, 32)); // the reflection below is only painted
    }

    auto *volume = w->findChild<QSlider *>(QStringLiteral("tbVolume"));
    QVERIFY(volume);
    QCOMPARE(volume->geometry(), QRect(650, 490, 143, 20));
    QCOMPARE(volume->accessibleName(), QString("Volume"));
    QCOMPARE(volume->minimum(), 0);
    QCOMPARE(volume->maximum(), 100);
    QCOMPARE(volume->value(), 50); // taken from the player on first show
    QCOMPARE(volume->pageStep(), 1);
    QCOMPARE(volume->tickPosition(), QSlider::NoTicks);
    QVERIFY(volume->focusPolicy() & Qt::TabFocus);
    // In the tab order right after the list.
    QWidget *stop = w->checkList();
    QWidget *next = stop->nextInFocusChain();
    while (next != stop && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    QCOMPARE(next, volume);

    auto *status = w->findChild<THTMLabel *>(QStringLiteral("lbStatus"));
    QVERIFY(status);
    QCOMPARE(status->geometry(), QRect(204, 534, 590, 13));
    QCOMPARE(status->text(), QStringLiteral("<b>Status:</b> Stopped"));
    QVERIFY(!status->wordWrap());
}

void TestMainPlayback::lessonThroughTheButtons()
{
    QueueRun = 0;
    auto w = makeWindow();
    auto *player = w->findChild<IMediaPlayer *>();
    auto *status = w->findChild<THTMLabel *>(QStringLiteral("lbStatus"));
    auto *volume = w->findChild<QSlider *>(QStringLiteral("tbVolume"));
    QVERIFY(player && status && volume);
    const int odd = rowOf(*w, kOddTitle);
    QVERIFY(odd >= 0);
    // The title shows literally: its mark-up characters are escaped in the status line.
    const QString playingOdd = QStringLiteral("<b>Status:</b> Playing &lt;b&gt;One &amp; Co — 0:0");

    w->recordings()->selectRow(odd);
    QTest::mouseClick(w->hotZone(QStringLiteral("btnPlay")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().startsWith(playingOdd), qPrintable(status->text()), kPlayTimeoutMs);

    QTest::keyClick(volume, Qt::Key_End);
    QCOMPARE(player->volume(), 100);

    QTest::mouseClick(w->hotZone(QStringLiteral("btnPause")), Qt::LeftButton);
    QCOMPARE(player->playState(), (IMediaPlayer::Paused));
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("<b>Status:</b> Paused &lt;b&gt;One")),
                              qPrintable(status->text()), kEventWaitMs);
    // Play with nothing checked resumes the pause.
    QTest::mouseClick(w->hotZone(QStringLiteral("btnPlay")), Qt::LeftButton);
    QCOMPARE(player->playState(), (IMediaPlayer::Playing));

    // Another area stops what plays.
    w->btnAFTOverheadMouseUp();
    QCOMPARE(player->playState(), (IMediaPlayer::Stopped));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("<b>Status:</b> Stopped"), kEventWaitMs);

    // Both checked: played from the top, each unchecked as it starts, nothing after the last.
    w->btnMiscMouseUp();
    w->btnSelectAllMouseUp();
    QTest::mouseClick(w->hotZone(QStringLiteral("btnPlay")), Qt::LeftButton);
    QCOMPARE(QueueRun, 1);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("<b>Status:</b> Finished Two"), kPlayTimeoutMs);
    QTest::qWait(500);
    QCOMPARE(QueueRun, 2);
    QCOMPARE(player->playState(), (IMediaPlayer::Stopped));
    for (int row = 0; row < w->recordings()->count(); ++row)
        QVERIFY(!w->recordings()->IsItemChecked(row));
    QCOMPARE(w->recordings()->title(w->recordings()->selectedRow()), QStringLiteral("Two"));
}

void TestMainPlayback::loopAndSpeedOnTheRealEngine()
{
    auto w = makeWindow();
    w->btnGlareshieldMouseUp();
    IMediaPlayer *player = w->mediaPlayer();
    auto *status = w->findChild<THTMLabel *>(QStringLiteral("lbStatus"));
    w->recordings()->selectRow(0);
    w->btnPlayMouseUp();
    QTRY_VERIFY_WITH_TIMEOUT(player->playState() == IMediaPlayer::Playing && player->position() >= 1000,
                             kPlayTimeoutMs);
    w->keyTable().trigger(Qt::Key_L);
    const qint64 a = w->study()->loopStart();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= a + 1200, kPlayTimeoutMs);
    w->keyTable().trigger(Qt::Key_L);
    const qint64 b = w->study()->loopEnd();
    QVERIFY2(b >= a + 1200 && b < a + 2500, qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
    QVERIFY2(status->htmlText().contains(QStringLiteral(" · loop %1–%2").arg(clockText(a), clockText(b))),
             qPrintable(status->htmlText()));

    // Round and round between A and B: never past B by more than a moment, and back at A.
    auto watch = [&](int ms, const QString &when) {
        int wraps = 0;
        qint64 last = player->position();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QTest::qWait(20);
            const qint64 at = player->position();
            QVERIFY2(at >= a - 100 && at <= b + 300,
                     qPrintable(QStringLiteral("%1: %2 outside %3..%4").arg(when).arg(at).arg(a).arg(b)));
            if (at < last - 500)
                ++wraps;
            last = at;
        }
        QVERIFY2(wraps >= 1, qPrintable(when));
    };
    watch(3500, QStringLiteral("at normal speed"));
    // Twice as fast, still inside the loop; a seek back inside it plays on in it.
    for (int i = 0; i < 10; ++i)
        w->keyTable().trigger(Qt::Key_BracketRight);
    QTRY_COMPARE_WITH_TIMEOUT(player->rate(), 2.0, kEventWaitMs);
    watch(3000, QStringLiteral("at 2.0x"));
    w->keyTable().trigger(Qt::CTRL | Qt::Key_Left); // round inside the loop
    watch(2000, QStringLiteral("after a seek back"));
    w->keyTable().trigger(Qt::Key_Backslash);

    // Cleared: the lesson plays on past B.
    w->keyTable().trigger(Qt::Key_L);
    QCOMPARE(w->study()->loopEnd(), -1);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > b + 500, kPlayTimeoutMs);
    w->btnStopMouseUp();
}

void TestMainPlayback::repeatOnTheRealEngine()
{
    auto w = makeWindow();
    IMediaPlayer *player = w->mediaPlayer();
    auto *status = w->findChild<THTMLabel *>(QStringLiteral("lbStatus"));
    w->recordings()->selectRow(rowOf(*w, QStringLiteral("Two")));
    w->keyTable().trigger(Qt::Key_R);
    QVERIFY(status->htmlText().endsWith(QStringLiteral(" · repeat")));
    QSignalSpy states(player, &IMediaPlayer::playStateChange);
    w->btnPlayMouseUp();
    // It ends, and plays again.
    auto endedAndPlayedAgain = [&] {
        bool ended = false;
        for (const QList<QVariant> &s : states) {
            const auto state = s.at(0).value<IMediaPlayer::PlayState>();
            if (state == IMediaPlayer::Stopped)
                ended = true;
            else if (ended && state == IMediaPlayer::Playing)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(endedAndPlayedAgain(), kPlayTimeoutMs);
    QCOMPARE(w->recordings()->playingRow(), rowOf(*w, QStringLiteral("Two")));
    // Off again: at its end it stays finished.
    w->keyTable().trigger(Qt::Key_R);
    states.clear();
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("<b>Status:</b> Finished Two"), kPlayTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(player->playState(), (IMediaPlayer::Stopped));
    QCOMPARE(w->recordings()->playingRow(), -1);
}

// A pause of over a minute (on the study controls' clock, set by the test) resumes the real
// engine 5 s back from where it paused.
void TestMainPlayback::resumeGoesBackOnTheRealEngine()
{
    auto w = makeWindow();
    qint64 clock = 0;
    w->study()->setClock([&clock] { return clock; });
    IMediaPlayer *player = w->mediaPlayer();
    w->btnGlareshieldMouseUp();
    w->recordings()->selectRow(0);
    w->btnPlayMouseUp();
    QTRY_VERIFY_WITH_TIMEOUT(player->playState() == IMediaPlayer::Playing && player->position() >= 7000,
                             kPlayTimeoutMs);
    QSignalSpy states(player, &IMediaPlayer::playStateChange);
    w->keyTable().trigger(Qt::Key_K);
    QTRY_VERIFY_WITH_TIMEOUT(states.contains({QVariant::fromValue(IMediaPlayer::Paused)}), kPlayTimeoutMs);
    const qint64 pausedAt = player->position();
    clock += 70000;
    w->keyTable().trigger(Qt::Key_K);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    // The seek lands while it plays on: back by the 5 s and no further, then on from there.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() < pausedAt - 3000, kPlayTimeoutMs);
    const qint64 resumedAt = player->position();
    QVERIFY2(resumedAt >= pausedAt - 5000 - 100,
             qPrintable(QStringLiteral("paused at %1, resumed at %2").arg(pausedAt).arg(resumedAt)));
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > resumedAt + 500, kPlayTimeoutMs);
    w->btnStopMouseUp();
}

// The sleep at the lesson's end: the sound fades over the lesson's last seconds and the lesson
// pauses just short of its end, at its volume again, so that K resumes it there.
void TestMainPlayback::sleepAtTheLessonsEndFadesAndPausesOnTheRealEngine()
{
    auto w = makeWindow();
    IMediaPlayer *player = w->mediaPlayer();
    w->btnGlareshieldMouseUp();
    w->recordings()->selectRow(0);
    w->btnPlayMouseUp();
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), IMediaPlayer::Playing, kPlayTimeoutMs);
    QSignalSpy volumes(player, &IMediaPlayer::volumeChanged);
    w->keyTable().trigger(Qt::Key_S);
    QVERIFY(w->study()->statusMarkup().endsWith(QStringLiteral(" · sleep at the lesson&#x27;s end")) ||
            w->study()->statusMarkup().endsWith(QStringLiteral(" · sleep at the lesson's end")));
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), IMediaPlayer::Paused, 20000);
    QVERIFY2(player->position() >= player->duration() - 1500,
             qPrintable(QStringLiteral("%1 of %2").arg(player->position()).arg(player->duration())));
    QTRY_VERIFY_WITH_TIMEOUT(!volumes.isEmpty() && volumes.last().at(0).toInt() == 50, kEventWaitMs);
    // On the way down: softer and softer, well below the volume set.
    QList<int> heard;
    for (const QList<QVariant> &v : std::as_const(volumes))
        heard << v.at(0).toInt();
    heard.removeLast();
    QVERIFY2(heard.size() >= 5 && std::is_sorted(heard.rbegin(), heard.rend()) && heard.last() <= 10,
             qPrintable(QStringLiteral("%1 steps, the last %2").arg(heard.size()).arg(heard.value(heard.size() - 1))));
    QVERIFY(!w->study()->statusMarkup().contains(QStringLiteral("sleep")));
    w->keyTable().trigger(Qt::Key_K);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), IMediaPlayer::Stopped, kPlayTimeoutMs);
}

QTEST_MAIN(TestMainPlayback)
#include "test_mainplayback.moc"
