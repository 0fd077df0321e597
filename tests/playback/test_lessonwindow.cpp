// The lessons through the main window with the scripted player: what the transport and the
// area buttons do to a lesson that is still opening, the run's time left when files change
// after the listing, the status line in the strip's own font, the next and previous lesson, the
// rewind on resume and the sleep timer (on a clock of the test's own).
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/eventwait.h"
#include "tests/support/testwindow.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/keytable.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

// `n` MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes and 1152 samples each), as
// the length reader counts them; the fake player plays nothing.
void writeFrames(const QString &path, int n)
{
    QByteArray frame(417, '\0');
    frame.replace(0, 4, QByteArray::fromHex("fffb9064"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < n; ++i)
        f.write(frame);
}

} // namespace

class TestLessonWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysReachALessonStillOpening_data();
    void keysReachALessonStillOpening();
    void lengthsAreReadAgainWhenALessonStarts();
    void statusGivesUpTheTitleLast_data();
    void statusGivesUpTheTitleLast();
    void nextAndPreviousLesson_data();
    void nextAndPreviousLesson();
    void resumeGoesBackAfterALongPause_data();
    void resumeGoesBackAfterALongPause();
    void sleepKeyCyclesItsSettings_data();
    void sleepKeyCyclesItsSettings();
    void sleepCountsListeningThenFadesAndPauses();
    void sleepKeyWhileTheSoundFadesWakes();

private:
    std::unique_ptr<TfrmMain> makeWindow();
    // Keys as the keyboard sends them ("K", "N", "Next" ...); "at:MS" puts the lesson there.
    static void press(TfrmMain &w, const QString &keys);
    // The three lessons of the Center Console area, the first of them playing.
    std::unique_ptr<TfrmMain> playFirstOfThree();
    static TFakeMediaPlayer *playerOf(const TfrmMain &w) { return w.findChild<TFakeMediaPlayer *>(); }

    QTemporaryDir m_dir;
};

void TestLessonWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QStringList files = {
        QStringLiteral("/Recordings/Misc/Welcome.mp3"),
        // A lesson whose large tag before the audio keeps it opening.
        QStringLiteral("/Recordings/Aft Overhead Panel/opening Fuel.mp3"),
        QStringLiteral("/Recordings/Center Console Panel/Throttle.mp3"),
        QStringLiteral("/Recordings/Center Console Panel/Flaps.mp3"),
        QStringLiteral("/Recordings/Center Console Panel/Radios.mp3"),
    };
    for (const QString &name : files) {
        QVERIFY(QDir().mkpath(QFileInfo(m_dir.path() + name).path()));
        QFile f(m_dir.path() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

std::unique_ptr<TfrmMain> TestLessonWindow::makeWindow()
{
    auto w = ::makeWindow(m_dir.path());
    // It says why when the window does not get the keyboard; the test's checks then tell.
    [[maybe_unused]] const bool active = makeActive(*w);
    return w;
}

void TestLessonWindow::press(TfrmMain &w, const QString &keys)
{
    static const QHash<QString, Qt::Key> named = {
        {QStringLiteral("K"), Qt::Key_K},
        {QStringLiteral("L"), Qt::Key_L},
        {QStringLiteral("N"), Qt::Key_N},
        {QStringLiteral("P"), Qt::Key_P},
        {QStringLiteral("S"), Qt::Key_S},
        {QStringLiteral("Next"), Qt::Key_MediaNext},
        {QStringLiteral("Previous"), Qt::Key_MediaPrevious},
    };
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (key.startsWith(QLatin1String("at:"))) {
            playerOf(w)->setPlace(key.mid(3).toLongLong());
            continue;
        }
        QVERIFY2(named.contains(key), qPrintable(key));
        QTest::keyClick(w.windowHandle(), named.value(key));
        playerOf(w)->deliver();
    }
}

std::unique_ptr<TfrmMain> TestLessonWindow::playFirstOfThree()
{
    auto w = makeWindow();
    w->btnCenterConsoleMouseUp();
    w->recordings()->selectRow(0);
    w->PlaySelected();
    playerOf(*w)->deliver();
    playerOf(*w)->log.clear();
    return w;
}

void TestLessonWindow::keysReachALessonStillOpening_data()
{
    // A lesson is opening; then `press` (a key, Stop, or an area button): the player's commands,
    // its state, and the area listed after.
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("log");
    QTest::addColumn<IMediaPlayer::PlayState>("state");
    QTest::addColumn<QString>("firstTitle");

    // clang-format off
    QTest::newRow("Stop stops it") << "Stop" << "stop" << IMediaPlayer::Stopped << "opening Fuel";
    QTest::newRow("K pauses it") << "K" << "pause" << IMediaPlayer::Paused << "opening Fuel";
    QTest::newRow("the Pause key pauses it, and again resumes it") << "Pause Pause" << "pause play" << IMediaPlayer::Playing << "opening Fuel";
    QTest::newRow("an area press stops it before the new list shows") << "Misc" << "stop" << IMediaPlayer::Stopped << "Welcome";
    // clang-format on
}

void TestLessonWindow::keysReachALessonStillOpening()
{
    QFETCH(QString, press);
    QFETCH(QString, log);
    QFETCH(IMediaPlayer::PlayState, state);
    QFETCH(QString, firstTitle);

    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    w->btnAFTOverheadMouseUp();
    w->recordings()->selectRow(0);
    w->btnPlayMouseUp();
    player->deliver();
    QCOMPARE(player->playState(), IMediaPlayer::Transitioning);
    player->log.clear();

    // What the player is doing when the list is emptied for the next area.
    IMediaPlayer::PlayState atRelisting = IMediaPlayer::Undefined;
    connect(w->recordings(), &QAbstractItemModel::modelAboutToBeReset, this,
            [&] { atRelisting = player->playState(); });
    for (const QString &key : press.split(QLatin1Char(' '))) {
        if (key == QLatin1String("Stop"))
            QTest::mouseClick(w->hotZone(QStringLiteral("btnStop")), Qt::LeftButton);
        else if (key == QLatin1String("Misc"))
            QTest::mouseClick(w->hotZone(QStringLiteral("btnMisc")), Qt::LeftButton);
        else
            QTest::keyClick(w->windowHandle(), key == QLatin1String("K") ? Qt::Key_K : Qt::Key_Pause);
        player->deliver();
    }

    QCOMPARE(player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(player->playState(), state);
    QCOMPARE(w->recordings()->title(0), firstTitle);
    if (press == QLatin1String("Misc"))
        QCOMPARE(atRelisting, IMediaPlayer::Stopped);
    // Stopped, the lesson carries the playing mark no more.
    QCOMPARE(w->recordings()->playingRow() >= 0, state != IMediaPlayer::Stopped);
}

// Files replaced, cut short or deleted after the listing: the time left is read again from them
// when a lesson starts, and a lesson whose length is not known marks the time as at least that.
void TestLessonWindow::lengthsAreReadAgainWhenALessonStarts()
{
    const QString area = m_dir.path() + QStringLiteral("/Recordings/Forward Overhead Panel/");
    QVERIFY(QDir().mkpath(area));
    writeFrames(area + QStringLiteral("A.mp3"), 1000);
    writeFrames(area + QStringLiteral("B.mp3"), 2000);
    writeFrames(area + QStringLiteral("C.mp3"), 500);
    auto w = makeWindow();
    w->btnFWDOverheadMouseUp();
    TRecordingList *list = w->recordings();
    QCOMPARE(list->count(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(list->length(0) > 0 && list->length(1) > 0 && list->length(2) > 0, kEventWaitMs);

    writeFrames(area + QStringLiteral("A.mp3"), 3000); // replaced by a longer one
    QVERIFY(QFile::remove(area + QStringLiteral("B.mp3")));
    writeFrames(area + QStringLiteral("C.mp3"), 200); // cut short
    w->btnSelectAllMouseUp();
    w->btnPlayMouseUp();
    auto *status = w->findChild<QWidget *>(QStringLiteral("lbStatus"));
    QVERIFY(status);
    // 3,200 frames of 1152 samples at 44.1 kHz: 83.6 s, and B of no length now.
    QTRY_VERIFY2_WITH_TIMEOUT(w->study()->statusMarkup().endsWith(QStringLiteral(" · 1 of 3 · 1:23+ left")),
                              qPrintable(w->study()->statusMarkup()), kEventWaitMs);
    QCOMPARE(list->length(1), 0);
}

void TestLessonWindow::statusGivesUpTheTitleLast_data()
{
    // A lesson plays silently with repeat, a loop and mute on, under a title of `titleLength`
    // characters; what of the status the strip shows, in its own font.
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<bool>("marksWhole");
    QTest::addColumn<bool>("titleWhole");

    // clang-format off
    QTest::newRow("a short title: only the note gives way") << 12 << true << true;
    QTest::newRow("a longer one: the note and marks go first") << 60 << false << true;
    QTest::newRow("a title too long for the strip: it shortens, the times stay") << 150 << false << false;
    // clang-format on
}

void TestLessonWindow::statusGivesUpTheTitleLast()
{
    QFETCH(int, titleLength);
    QFETCH(bool, marksWhole);
    QFETCH(bool, titleWhole);

    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->setPlace(42000);
    w->keyTable().trigger(Qt::Key_L);
    player->setPlace(70000);
    w->keyTable().trigger(Qt::Key_L);
    w->keyTable().trigger(Qt::Key_R);
    w->keyTable().trigger(Qt::Key_M);
    player->deliver();
    const QString title =
        QStringLiteral("Engine Fire Warning Lights and Bottle Discharge ").repeated(4).left(titleLength).trimmed();
    player->setStatus(
        QStringLiteral("Playing %1 — 0:05 / 1:19 (no audio output device — playing silently)").arg(title));
    emit player->statusChange();

    auto *status = w->findChild<THTMLabel *>(QStringLiteral("lbStatus"));
    const QString shown = status->shownText();
    // The whole line is what a screen reader hears.
    QVERIFY2(status->wholeText().endsWith(QStringLiteral("playing silently) · repeat · loop 0:42–1:10 · muted")),
             qPrintable(status->wholeText()));
    QVERIFY2(status->textRect().width() <= status->contentsRect().width(), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("Status: Playing ") + title.left(10)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral(" — 0:05 / 1:19")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("playing silently)")), qPrintable(shown));
    QCOMPARE(shown.contains(title + QStringLiteral(" — ")), titleWhole);
    QCOMPARE(shown.endsWith(QStringLiteral(" · repeat · loop 0:42–1:10 · muted")), marksWhole);
    // Each part gives way only once the one before it has gone.
    if (!marksWhole)
        QVERIFY2(!shown.contains(QStringLiteral(" (")), qPrintable(shown));
    if (!titleWhole)
        QVERIFY2(!shown.contains(QStringLiteral("repeat")) && shown.endsWith(QStringLiteral("0:05 / 1:19")),
                 qPrintable(shown));
}

void TestLessonWindow::nextAndPreviousLesson_data()
{
    // The lesson of row `from` plays (rows `ticked` ticked and run from the top when not
    // empty); then `keys`. The player's commands ("open:#1" for the title of row 1) and the row
    // that plays after.
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("playing");

    // clang-format off
    QTest::newRow("N: the row after the lesson that plays") << 0 << QList<int>{} << "N" << "open:#1" << 1;
    QTest::newRow("N in a run: the next ticked lesson") << 0 << QList<int>{0, 2} << "N" << "open:#2" << 2;
    QTest::newRow("N on the last row: nothing") << 2 << QList<int>{} << "N" << "" << 2;
    QTest::newRow("P near the start: the row before") << 1 << QList<int>{} << "at:2500 P" << "open:#0" << 0;
    QTest::newRow("P more than 3 s in: this lesson from its start") << 1 << QList<int>{} << "at:3500 P" << "seek:0" << 1;
    QTest::newRow("P on the first row: from its start") << 0 << QList<int>{} << "at:1000 P" << "seek:0" << 0;
    QTest::newRow("the Next key as N") << 1 << QList<int>{} << "Next" << "open:#2" << 2;
    QTest::newRow("the Previous key as P") << 2 << QList<int>{} << "Previous" << "open:#1" << 1;
    // clang-format on
}

void TestLessonWindow::nextAndPreviousLesson()
{
    QFETCH(int, from);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, keys);
    QFETCH(QString, log);
    QFETCH(int, playing);

    auto w = makeWindow();
    w->btnCenterConsoleMouseUp();
    TRecordingList *list = w->recordings();
    QCOMPARE(list->count(), 3);
    for (const int row : ticked)
        list->setChecked(row, true);
    list->selectRow(from);
    if (ticked.isEmpty())
        w->PlaySelected();
    else
        w->btnPlayMouseUp();
    playerOf(*w)->deliver();
    playerOf(*w)->log.clear();
    press(*w, keys);

    for (int row = 0; row < list->count(); ++row)
        log.replace(QLatin1Char('#') + QString::number(row), list->title(row));
    QCOMPARE(playerOf(*w)->log.join(QLatin1Char(' ')), log);
    QCOMPARE(list->playingRow(), playing);
}

void TestLessonWindow::resumeGoesBackAfterALongPause_data()
{
    // The lesson paused at `at` for `pausedMs` (inside a loop 0:40–1:00 when `loop`), then K.
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("pausedMs");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("log");

    // clang-format off
    QTest::newRow("a short pause resumes where it paused") << qint64(30000) << qint64(9000) << false << "pause play";
    QTest::newRow("over 10 s: 3 s back") << qint64(30000) << qint64(11000) << false << "pause seek:27000 play";
    QTest::newRow("over a minute: 5 s back") << qint64(30000) << qint64(70000) << false << "pause seek:25000 play";
    QTest::newRow("over ten minutes: 10 s back") << qint64(30000) << qint64(660000) << false << "pause seek:20000 play";
    QTest::newRow("never before the start") << qint64(4000) << qint64(660000) << false << "pause seek:0 play";
    QTest::newRow("never out of the loop") << qint64(44000) << qint64(660000) << true << "pause seek:40000 play";
    // clang-format on
}

void TestLessonWindow::resumeGoesBackAfterALongPause()
{
    QFETCH(qint64, at);
    QFETCH(qint64, pausedMs);
    QFETCH(bool, loop);
    QFETCH(QString, log);

    auto w = playFirstOfThree();
    qint64 clock = 0;
    w->study()->setClock([&clock] { return clock; });
    TFakeMediaPlayer *player = playerOf(*w);
    if (loop) {
        press(*w, QStringLiteral("at:40000 L at:60000 L"));
        player->log.clear();
    }
    player->setPlace(at);
    press(*w, QStringLiteral("K"));
    clock += pausedMs;
    press(*w, QStringLiteral("K"));
    QCOMPARE(player->log.join(QLatin1Char(' ')), log);
}

void TestLessonWindow::sleepKeyCyclesItsSettings_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("mark");

    // clang-format off
    QTest::newRow("once: at the lesson's end") << 1 << " · sleep at the lesson's end";
    QTest::newRow("twice: in 15 minutes") << 2 << " · sleep 15:00";
    QTest::newRow("five times: in an hour") << 5 << " · sleep 1:00:00";
    QTest::newRow("six times: off again") << 6 << "";
    // clang-format on
}

void TestLessonWindow::sleepKeyCyclesItsSettings()
{
    QFETCH(int, presses);
    QFETCH(QString, mark);
    auto w = playFirstOfThree();
    for (int i = 0; i < presses; ++i)
        press(*w, QStringLiteral("S"));
    const QString status = w->study()->statusMarkup();
    QVERIFY2(status.endsWith(QStringLiteral("Stopped") + mark.toHtmlEscaped()), qPrintable(status));
}

// Fifteen minutes of listening (a pause does not count), then the sound fades and the lesson
// pauses at its volume again; the slider keeps showing that volume all along.
void TestLessonWindow::sleepCountsListeningThenFadesAndPauses()
{
    auto w = playFirstOfThree();
    qint64 clock = 0;
    w->study()->setClock([&clock] { return clock; });
    TFakeMediaPlayer *player = playerOf(*w);
    auto *slider = w->findChild<QSlider *>(QStringLiteral("tbVolume"));
    press(*w, QStringLiteral("S S"));
    clock += 10 * 60000;
    QTRY_VERIFY_WITH_TIMEOUT(w->study()->statusMarkup().endsWith(QStringLiteral(" · sleep 5:00")), kEventWaitMs);
    press(*w, QStringLiteral("K"));
    clock += 30 * 60000; // paused: not counted
    press(*w, QStringLiteral("K"));
    player->log.clear();
    clock += 5 * 60000 - 1000;
    QTRY_VERIFY_WITH_TIMEOUT(w->study()->statusMarkup().endsWith(QStringLiteral(" · sleep 0:01")), kEventWaitMs);
    clock += 1000;
    QTRY_VERIFY_WITH_TIMEOUT(w->study()->isFading(), kEventWaitMs);
    clock += TStudyControls::kSleepFadeMs / 2;
    QTRY_COMPARE_WITH_TIMEOUT(player->volume(), 25, kEventWaitMs);
    QCOMPARE(slider->value(), 50);
    clock += TStudyControls::kSleepFadeMs / 2;
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), IMediaPlayer::Paused, kEventWaitMs);
    player->deliver();
    QCOMPARE(player->log.join(QLatin1Char(' ')), QStringLiteral("pause"));
    QCOMPARE(player->volume(), 50);
    QCOMPARE(slider->value(), 50);
    QCOMPARE(w->study()->sleep(), TStudyControls::Sleep::Off);
    QVERIFY(!w->study()->statusMarkup().contains(QStringLiteral("sleep")));
}

// S while the sound fades: the lesson plays on at its volume, and no sleep is set.
void TestLessonWindow::sleepKeyWhileTheSoundFadesWakes()
{
    auto w = playFirstOfThree();
    qint64 clock = 0;
    w->study()->setClock([&clock] { return clock; });
    TFakeMediaPlayer *player = playerOf(*w);
    press(*w, QStringLiteral("S S"));
    clock += 15 * 60000;
    QTRY_VERIFY_WITH_TIMEOUT(w->study()->isFading(), kEventWaitMs);
    clock += TStudyControls::kSleepFadeMs / 2;
    QTRY_COMPARE_WITH_TIMEOUT(player->volume(), 25, kEventWaitMs);
    press(*w, QStringLiteral("S"));
    QVERIFY(!w->study()->isFading());
    QCOMPARE(w->study()->sleep(), TStudyControls::Sleep::Off);
    QCOMPARE(player->volume(), 50);
    clock += TStudyControls::kSleepFadeMs;
    QTest::qWait(100);
    QCOMPARE(player->playState(), IMediaPlayer::Playing);
}

QTEST_MAIN(TestLessonWindow)
#include "test_lessonwindow.moc"
