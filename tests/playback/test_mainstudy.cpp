// The study controls through the main window with the scripted player: the pause, repeat,
// loop, mute, volume and help keys wherever the keyboard is, the progress line under the mouse
// and for a screen reader, the playing mark and the lit area button, and the lengths read for
// a listed area from real MP3 files.
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "desktop/mediacontrols.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/eventwait.h"
#include "tests/support/testwindow.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/keyhelppanel.h"
#include "ui/keytable.h"
#include "ui/progressline.h"
#include "ui/u_main.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

class TestMainStudy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysActAnywhere_data();
    void keysActAnywhere();
    void keysSentByAnotherWindowAct();
    void helpPanelListsTheKeysAndAnyKeyOrClickClosesIt_data();
    void helpPanelListsTheKeysAndAnyKeyOrClickClosesIt();
    void progressLineSeeksWherePressedAndDragged();
    void progressLineIsASliderForAScreenReader();
    void progressLineOnScreenMatchesOneDrawnAtOnce_data();
    void progressLineOnScreenMatchesOneDrawnAtOnce();
    void lineAndClockAreTrueAtOnce_data();
    void lineAndClockAreTrueAtOnce();
    void playingMarkStaysOnItsRow();
    void shownAreaIsLit();
    void lengthsAreReadWhenAnAreaIsListed();
    void desktopControlsFollow();

private:
    std::unique_ptr<TfrmMain> makeWindow(bool agree = true);
    static THTMLabel *statusOf(const TfrmMain &w) { return w.findChild<THTMLabel *>(QStringLiteral("lbStatus")); }
    static void press(TfrmMain &w, const QString &keys);

    QTemporaryDir m_dir;
};

void TestMainStudy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString misc = m_dir.path() + QStringLiteral("/Recordings/Misc/");
    QVERIFY(QDir().mkpath(misc));
    for (int i = 1; i <= 40; ++i) {
        QFile f(misc + QStringLiteral("Lesson %1.mp3").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/Recordings/Aft Overhead Panel")));
}

std::unique_ptr<TfrmMain> TestMainStudy::makeWindow(bool agree)
{
    auto w = ::makeWindow(m_dir.path(), agree);
    if (!makeActive(*w))
        QTest::qFail("the window has not got the keyboard", __FILE__, __LINE__);
    return w;
}

// Keys as the keyboard sends them, each followed by the player's events; "at:<ms>" puts the
// player at that place.
void TestMainStudy::press(TfrmMain &w, const QString &keys)
{
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (key.startsWith(QLatin1String("at:"))) {
            playerOf(w)->setPlace(key.mid(3).toLongLong());
            continue;
        }
        ::press(w, key);
        playerOf(w)->deliver();
    }
}

void TestMainStudy::keysActAnywhere_data()
{
    // Lesson 1 plays; the keys are pressed with the keyboard at `focus`. Then: the player's
    // commands after opening it, its volume, the end of the status line and the selected row.
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("statusEnd");
    QTest::addColumn<int>("selected");

    // clang-format off
    QTest::newRow("K pauses and resumes, in the list") << true << "list" << "K K" << "pause play" << 50 << "Stopped" << 0;
    QTest::newRow("the Pause key too, on the slider") << true << "slider" << "Pause Pause" << "pause play" << 50 << "Stopped" << 0;
    QTest::newRow("K on the progress line") << true << "progress" << "K" << "pause" << 50 << "Stopped" << 0;
    QTest::newRow("R repeats, R again stops repeating") << true << "list" << "R R R" << "" << 50 << "Stopped · repeat" << 0;
    QTest::newRow("L marks the loop") << true << "list" << "at:42000 L at:70000 L" << "seek:42000" << 50 << "Stopped · loop 0:42–1:10" << 0;
    QTest::newRow("M mutes, and shows it") << true << "slider" << "M" << "" << 0 << "Stopped · muted" << 0;
    QTest::newRow("M again unmutes") << true << "list" << "M M" << "" << 50 << "Stopped" << 0;
    QTest::newRow("Page Up and Down off the list move the volume by 10")
        << true << "progress" << "PgUp PgUp PgUp PgDn" << "" << 70 << "Stopped" << 0;
    QTest::newRow("the volume holds at its ends") << true << "progress" << "PgUp PgUp PgUp PgUp PgUp PgUp" << "" << 100 << "Stopped" << 0;
    QTest::newRow("Page Down unmutes at the lower volume") << true << "progress" << "M PgDn" << "" << 40 << "Stopped" << 0;
    QTest::newRow("on the volume slider Page Up and Down step by 1")
        << true << "slider" << "PgUp PgUp PgUp PgDn" << "" << 52 << "Stopped" << 0;
    QTest::newRow("the slider's Page Down unmutes a step below")
        << true << "slider" << "M PgDn" << "" << 49 << "Stopped" << 0;
    QTest::newRow("in the list Page Down pages the list, the volume stays")
        << true << "list" << "PgDn" << "" << 50 << "Stopped" << -2;
    QTest::newRow("Page Down past the list's end leaves the volume")
        << true << "list" << "End PgDn PgDn" << "" << 50 << "Stopped" << 39;
    QTest::newRow("Page Up before the list's start leaves the volume")
        << true << "list" << "Home PgUp PgUp" << "" << 50 << "Stopped" << 0;
    QTest::newRow("Space still ticks in the list and K is no list key")
        << true << "list" << "Space K" << "pause" << 50 << "Stopped" << 0;
    QTest::newRow("nothing acts before Agree") << false << "panel" << "K R L M PgUp F1" << "" << 50 << "Stopped" << 0;
    // clang-format on
}

void TestMainStudy::keysActAnywhere()
{
    QFETCH(bool, agree);
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(QString, log);
    QFETCH(int, volume);
    QFETCH(QString, statusEnd);
    QFETCH(int, selected);

    auto w = makeWindow(agree);
    TFakeMediaPlayer *player = playerOf(*w);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->log.clear();
    if (focus == QLatin1String("slider"))
        w->findChild<QWidget *>(QStringLiteral("tbVolume"))->setFocus();
    else if (focus == QLatin1String("progress"))
        w->findChild<QWidget *>(QStringLiteral("pbProgress"))->setFocus();
    else if (focus == QLatin1String("list"))
        w->checkList()->setFocus();
    press(*w, keys);
    player->deliver();

    QCOMPARE(player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(player->volume(), volume);
    QVERIFY2(statusOf(*w)->htmlText().endsWith(statusEnd.toHtmlEscaped()), qPrintable(statusOf(*w)->htmlText()));
    if (selected == -2) // paged: further down the list than one step
        QVERIFY(w->recordings()->selectedRow() > 1);
    else
        QCOMPARE(w->recordings()->selectedRow(), selected);
    if (keys.contains(QLatin1String("Space")))
        QVERIFY(w->recordings()->IsItemChecked(0));
    // The slider shows the volume set, also while muted.
    if (agree)
        QCOMPARE(w->findChild<QSlider *>(QStringLiteral("tbVolume"))->value(), w->study()->isMuted() ? 50 : volume);
}

// The poster viewer passes on the keys it has no use for by sending them to the main window.
void TestMainStudy::keysSentByAnotherWindowAct()
{
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->log.clear();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } sent[] = {{Qt::Key_K, Qt::NoModifier},
                {Qt::Key_Right, Qt::ControlModifier},
                {Qt::Key_BracketRight, Qt::NoModifier},
                {Qt::Key_M, Qt::NoModifier}};
    for (const auto &s : sent) {
        QKeyEvent event(QEvent::KeyPress, s.key, s.modifiers, QKeySequence(s.key).toString());
        QCoreApplication::sendEvent(w.get(), &event);
        QVERIFY(event.isAccepted());
        player->deliver();
    }
    QCOMPARE(player->log.join(QLatin1Char(' ')), QStringLiteral("pause seek:10000 rate:1.1"));
    QVERIFY(w->study()->isMuted());
}

void TestMainStudy::helpPanelListsTheKeysAndAnyKeyOrClickClosesIt_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("a letter that is a key of its own") << "K";
    QTest::newRow("F1 again") << "F1";
    QTest::newRow("Space") << "Space";
    QTest::newRow("a click") << "click";
}

void TestMainStudy::helpPanelListsTheKeysAndAnyKeyOrClickClosesIt()
{
    QFETCH(QString, close);
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->log.clear();
    w->checkList()->setFocus();
    press(*w, QStringLiteral("F1"));
    auto *help = w->findChild<TKeyHelpPanel *>(QStringLiteral("pnlKeyHelp"));
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->geometry(), w->rect());
    QVERIFY(w->rect().contains(help->panelRect()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help));
    // Every key the window knows is listed, for the screen reader too.
    for (const auto &[keys, what] : w->keyTable().helpLines())
        QVERIFY2(help->accessibleDescription().contains(keys + QStringLiteral(": ") + what), qPrintable(keys));

    if (close == QLatin1String("click"))
        QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(20, 20));
    else
        press(*w, close);
    QVERIFY(!help->isVisible());
    // The key only closed the panel: nothing paused, nothing ticked, and the list has the
    // keyboard again.
    QVERIFY(player->log.isEmpty());
    QVERIFY(!w->recordings()->IsItemChecked(0));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));
}

void TestMainStudy::progressLineSeeksWherePressedAndDragged()
{
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    auto *line = w->findChild<TProgressLine *>(QStringLiteral("pbProgress"));
    QVERIFY(line);
    // In the status strip, under the status text.
    QVERIFY(mainlayout::kStatusStripRect.contains(line->geometry()));
    QCOMPARE(line->geometry(), mainlayout::kProgressRect);

    // Nothing to seek while nothing plays.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, 4));
    QVERIFY(player->log.isEmpty());

    player->setDuration(100000);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->setPlace(20000);
    w->study()->progressChanged();
    QCOMPARE(line->maximum(), 100000);
    QCOMPARE(line->value(), 20000);
    player->log.clear();

    const int x50 = (line->width() - 1) / 2, x25 = (line->width() - 1) / 4;
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(x50, 4));
    QCOMPARE(player->log.join(QLatin1Char(' ')), QStringLiteral("seek:%1").arg(line->timeAt(x50)));
    QVERIFY(qAbs(line->timeAt(x50) - 50000) < 200);
    // While dragging, the status shows the time under the pointer and nothing more is sought.
    QMouseEvent move(QEvent::MouseMove, QPointF(x25, 4), line->mapToGlobal(QPointF(x25, 4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &move);
    QCOMPARE(statusOf(*w)->htmlText(), QStringLiteral("<b>Status:</b> Go to 0:24 / 1:40"));
    QCOMPARE(player->log.size(), 1);
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(x25, 4));
    QCOMPARE(player->log.last(), QStringLiteral("seek:%1").arg(line->timeAt(x25)));
    QCOMPARE(statusOf(*w)->htmlText(), QStringLiteral("<b>Status:</b> Stopped"));
    // The click did not take the keyboard from the list.
    w->checkList()->setFocus();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x50, 4));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));

    // The loop shows on the line.
    press(*w, QStringLiteral("at:42000 L at:70000 L"));
    const QImage shown = line->grab().toImage();
    // Just above the line, where the loop's band reaches.
    const int y = line->height() - 4;
    const QColor inLoop = shown.pixelColor(line->width() * 55 / 100, y);
    const QColor outside = shown.pixelColor(line->width() * 90 / 100, y);
    QVERIFY2(inLoop.blue() > inLoop.red() + 30, qPrintable(inLoop.name()));
    QVERIFY2(qAbs(outside.blue() - outside.red()) < 30, qPrintable(outside.name()));
}

void TestMainStudy::progressLineIsASliderForAScreenReader()
{
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    auto *line = w->findChild<TProgressLine *>(QStringLiteral("pbProgress"));
    player->setDuration(100000);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->setPlace(30000);
    w->study()->progressChanged();

    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(line);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Slider);
    // The place as a time in its name; no value, which a reader would speak as milliseconds.
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Position 0:30 of 1:40"));
    QVERIFY(!a->valueInterface());
    // Reached by Tab after Stop; Left and Right move 5 s there.
    QWidget *next = w->hotZone(QStringLiteral("btnStop"))->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    QCOMPARE(next, static_cast<QWidget *>(line));
    line->setFocus();
    player->log.clear();
    QTest::keyClick(line, Qt::Key_Right);
    player->deliver();
    QTest::keyClick(line, Qt::Key_Left);
    QCOMPARE(player->log.join(QLatin1Char(' ')), QStringLiteral("seek:35000 seek:30000"));
}

void TestMainStudy::progressLineOnScreenMatchesOneDrawnAtOnce_data()
{
    // Places shown one after another on a line of 400 pixels over a minute.
    QTest::addColumn<QList<qint64>>("places");
    // clang-format off
    QTest::newRow("creeping a quarter pixel at a time, then on") << QList<qint64>{0, 40, 80, 120, 160, 200, 240, 280, 1000};
    QTest::newRow("playing on in steps of the timer")              << QList<qint64>{0, 250, 500, 750, 1000, 1250, 1500};
    QTest::newRow("sought back")                                   << QList<qint64>{30000, 30250, 10000};
    QTest::newRow("at the end, then the start")                    << QList<qint64>{59750, 60000, 0};
    // clang-format on
}

void TestMainStudy::progressLineOnScreenMatchesOneDrawnAtOnce()
{
    QFETCH(QList<qint64>, places);
    constexpr qint64 kLengthMs = 60000;
    // What the window shows after the line was brought up to date step by step, and what a
    // line shown at the last place alone shows: the same, with no trace of the steps between.
    const auto onScreen = [](const QList<qint64> &shown) {
        QWidget frame;
        frame.setAutoFillBackground(true);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, Qt::black);
        frame.setPalette(palette);
        frame.resize(420, 30);
        auto *line = new TProgressLine(QStringLiteral("pbProgress"), &frame);
        line->setGeometry(10, 10, 400, 12);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            return QImage();
        for (const qint64 at : shown) {
            line->showProgress(at, kLengthMs, -1, -1);
            QCoreApplication::processEvents();
        }
        return frame.screen()->grabWindow(frame.winId()).toImage();
    };
    const QImage stepped = onScreen(places);
    const QImage atOnce = onScreen({places.last()});
    QVERIFY(!stepped.isNull());
    QCOMPARE(stepped, atOnce);
}

void TestMainStudy::lineAndClockAreTrueAtOnce_data()
{
    // A lesson of a minute plays from 0 and the keys are pressed (see press()); `waitFor` is a
    // command the player gets by itself (the loop's jump), `minimise` has the window minimised
    // while the clock moves on to 0:25, then restored. Then the line shows the player's place.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("waitFor");
    QTest::addColumn<bool>("minimise");
    // clang-format off
    QTest::newRow("a seek key")               << "at:20000 Ctrl+Right"   << ""           << false;
    QTest::newRow("a pause")                  << "at:20000 K"            << ""           << false;
    QTest::newRow("a speed change")           << "at:20000 ]"            << ""           << false;
    QTest::newRow("a jump round the loop")    << "at:10000 L at:12000 L" << "seek:10000" << false;
    QTest::newRow("a restore from minimised") << ""                      << ""           << true;
    // clang-format on
}

void TestMainStudy::lineAndClockAreTrueAtOnce()
{
    QFETCH(QString, keys);
    QFETCH(QString, waitFor);
    QFETCH(bool, minimise);
    auto w = makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    TFakeMediaPlayer *player = playerOf(*w);
    auto *line = w->findChild<TProgressLine *>(QStringLiteral("pbProgress"));
    player->setDuration(60000);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    press(*w, keys);
    if (!waitFor.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(player->log.contains(waitFor), 5000);
        player->deliver();
    }
    if (minimise) {
        w->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(w->isMinimized(), 5000);
        player->setPlace(25000);
        player->setStatus(QStringLiteral("Playing 0:25 / 1:00"));
        emit player->statusChange();
        // Nobody sees it: the strip waits, unless a screen reader listens.
        if (!QAccessible::isActive() && !w->windowHandle()->isExposed())
            QVERIFY(!statusOf(*w)->htmlText().contains(QStringLiteral("0:25")));
        w->showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isMinimized() && w->windowHandle()->isExposed(), 5000);
        QVERIFY2(statusOf(*w)->htmlText().contains(QStringLiteral("Playing 0:25 / 1:00")),
                 qPrintable(statusOf(*w)->htmlText()));
    }
    QCOMPARE(line->maximum(), 60000);
    QCOMPARE(line->value(), int(player->position()));
}

void TestMainStudy::playingMarkStaysOnItsRow()
{
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    TCheckListBox *list = w->checkList();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->recordings()->selectRow(1);
    w->PlaySelected();
    player->deliver();
    w->recordings()->selectRow(3);

    auto markAt = [&](int row) {
        const QImage shown = list->viewport()->grab().toImage();
        const QRect item = list->visualRect(w->recordings()->index(row));
        // The mark sits a little left of the row's right end, on the row's plain ground.
        const qreal dpr = shown.devicePixelRatio();
        const int y = int(item.center().y() * dpr);
        const QColor ground = shown.pixelColor(int(item.center().x() * dpr), y);
        int marked = 0;
        for (int x = item.right() - 20; x < item.right() - 6; ++x)
            marked += shown.pixelColor(int(x * dpr), y) != ground ? 1 : 0;
        return marked > 2;
    };
    QVERIFY(markAt(1));
    QVERIFY(!markAt(3)); // the selected row, not the one playing
    QVERIFY(!markAt(0));
    QCOMPARE(w->recordings()->data(w->recordings()->index(1), Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Playing"));
    player->finish();
    QVERIFY(!markAt(1));
    QCOMPARE(w->recordings()->playingRow(), -1);
}

void TestMainStudy::shownAreaIsLit()
{
    auto w = makeWindow();
    auto *lit = w->findChild<QLabel *>(QStringLiteral("imgAreaLit"));
    QVERIFY(lit);
    QVERIFY(!lit->pixmap().isNull());
    QCOMPARE(lit->pixmap().deviceIndependentSize().toSize(), mainlayout::kCategoryZones[0].rect.size());
    QVERIFY(lit->isVisible());
    QCOMPARE(lit->geometry(), mainlayout::kCategoryZones[0].rect);
    QCOMPARE(w->hotZone(QStringLiteral("btnMisc"))->accessibleDescription(), QStringLiteral("Shown"));
    // Clicks go through it to the hot zone beneath.
    QVERIFY(lit->testAttribute(Qt::WA_TransparentForMouseEvents));

    QTest::mouseClick(w->hotZone(QStringLiteral("btnAFTOverhead")), Qt::LeftButton);
    QCOMPARE(lit->geometry(), mainlayout::kCategoryZones[1].rect);
    QCOMPARE(w->hotZone(QStringLiteral("btnAFTOverhead"))->accessibleDescription(), QStringLiteral("Shown"));
    QCOMPARE(w->hotZone(QStringLiteral("btnMisc"))->accessibleDescription(), QString());
}

void TestMainStudy::lengthsAreReadWhenAnAreaIsListed()
{
    // Real MP3 files of known length in an area of their own.
    const QString area = m_dir.path() + QStringLiteral("/Recordings/Glareshield Panel/");
    QVERIFY(QDir().mkpath(area));
    const QList<QPair<QString, QStringList>> files = {
        {QStringLiteral("Constant"), {QStringLiteral("-b"), QStringLiteral("96")}},
        {QStringLiteral("Variable"), {QStringLiteral("-V"), QStringLiteral("3")}},
    };
    for (const auto &[name, args] : files) {
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                          area + name + QStringLiteral(".wav"), QStringLiteral("synth"),
                                          QStringLiteral("1.75"), QStringLiteral("sine"), QStringLiteral("300")});
        QVERIFY(sox.waitForFinished(60000) && sox.exitCode() == 0);
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   QStringList{QStringLiteral("--quiet")} + args +
                       QStringList{area + name + QStringLiteral(".wav"), area + name + QStringLiteral(".mp3")});
        QVERIFY(lame.waitForFinished(60000) && lame.exitCode() == 0);
        QVERIFY(QFile::remove(area + name + QStringLiteral(".wav")));
    }
    { // one that is no MP3 at all
        QFile junk(area + QStringLiteral("Junk.mp3"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(5000, 'j'));
    }

    auto w = makeWindow();
    w->btnGlareshieldMouseUp();
    TRecordingList *list = w->recordings();
    QCOMPARE(list->count(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(list->length(0) > 0 && list->length(2) > 0, kEventWaitMs);
    QCOMPARE(list->title(0), QStringLiteral("Constant"));
    QCOMPARE(list->length(0), 1750);
    QCOMPARE(list->length(1), 0); // Junk
    QCOMPARE(list->length(2), 1750);

    // Ticked, they make a run whose time left the status tells.
    list->setChecked(0, true);
    list->setChecked(2, true);
    w->btnPlayMouseUp();
    QVERIFY2(statusOf(*w)->htmlText().endsWith(QStringLiteral(" · 1 of 2 · 0:03 left")),
             qPrintable(statusOf(*w)->htmlText()));

    // Another area of as many files while they are being read: what arrives for the old one
    // is not put on the new one's rows.
    const QString other = m_dir.path() + QStringLiteral("/Recordings/Main Instrument Panel/");
    QVERIFY(QDir().mkpath(other));
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        QFile empty(other + name + QStringLiteral(".mp3"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    w->btnMiscMouseUp();
    w->btnGlareshieldMouseUp();
    w->btnMainInstrumentMouseUp();
    QCOMPARE(list->count(), 3);
    QTest::qWait(300);
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->length(row), 0);
}

// The desktop's media controls: repeat as the loop status, the length from the file's header
// while the player does not know it, and the jump back to the loop's start as a seek.
void TestMainStudy::desktopControlsFollow()
{
    auto w = makeWindow();
    TFakeMediaPlayer *player = playerOf(*w);
    IMediaControls &controls = w->mediaControls();
    QSignalSpy changed(&controls, &IMediaControls::changed);
    QSignalSpy seeked(&controls, &IMediaControls::seeked);
    TRecordingList *list = w->recordings();
    list->setLengths(list->listing(), QList<qint64>(list->count(), 95000));
    list->selectRow(0);
    w->PlaySelected();
    player->deliver();
    QCOMPARE(controls.currentTrack().lengthMs, 95000);
    player->setDuration(96000);
    QCOMPARE(controls.currentTrack().lengthMs, 96000);

    changed.clear();
    press(*w, QStringLiteral("R"));
    QVERIFY(controls.repeats());
    QVERIFY(!changed.isEmpty());
    controls.setRepeat(false);
    QVERIFY(!w->study()->repeats());
    QVERIFY(!statusOf(*w)->htmlText().contains(QStringLiteral("repeat")));

    press(*w, QStringLiteral("at:42000 L at:70000 L"));
    QTRY_COMPARE_WITH_TIMEOUT(player->log.last(), QStringLiteral("seek:42000"), kEventWaitMs);
    player->deliver();
    QCOMPARE(seeked.size(), 1);
    QCOMPARE(seeked.at(0).at(0).toLongLong(), 42000);
    QCOMPARE(controls.position(), 42000);
}

QTEST_MAIN(TestMainStudy)
#include "test_mainstudy.moc"
