// The lessons through the main window with the scripted player: what the transport and the
// area buttons do to a lesson that is still opening, and the run's time left when files change
// after the listing.
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/testparts.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/keytable.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

private:
    std::unique_ptr<TfrmMain> makeWindow();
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
    };
    for (const QString &name : files) {
        QVERIFY(QDir().mkpath(QFileInfo(m_dir.path() + name).path()));
        QFile f(m_dir.path() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

std::unique_ptr<TfrmMain> TestLessonWindow::makeWindow()
{
    auto w = std::make_unique<TfrmMain>(fakeMainParts());
    w->show();
    AppDir = m_dir.path() + QLatin1Char('/');
    w->btnMiscMouseUp();
    w->btnAgreeMouseUp();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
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
    QTRY_VERIFY(list->length(0) > 0 && list->length(1) > 0 && list->length(2) > 0);

    writeFrames(area + QStringLiteral("A.mp3"), 3000); // replaced by a longer one
    QVERIFY(QFile::remove(area + QStringLiteral("B.mp3")));
    writeFrames(area + QStringLiteral("C.mp3"), 200); // cut short
    w->btnSelectAllMouseUp();
    w->btnPlayMouseUp();
    auto *status = w->findChild<QWidget *>(QStringLiteral("lbStatus"));
    QVERIFY(status);
    // 3,200 frames of 1152 samples at 44.1 kHz: 83.6 s, and B of no length now.
    QTRY_VERIFY2(w->study()->statusMarkup().endsWith(QStringLiteral(" · 1 of 3 · 1:23+ left")),
                 qPrintable(w->study()->statusMarkup()));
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

QTEST_MAIN(TestLessonWindow)
#include "test_lessonwindow.moc"
