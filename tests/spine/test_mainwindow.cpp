/*
 * Drives the main window of a recordings player from outside and checks its layout, keyboard
 * focus, mouse zones, screen reader view, painting and closing. Most tests build a window through
 * makeWindow, which points it at a temporary tree of dummy recordings, then send it key, mouse or
 * accessibility events. Results are read back from the recordings model, the fake player's log and
 * process-wide globals such as CurrentFolder, QueueRun and CloseAllowed. Because those globals
 * outlive a window, a test relies on a new window to reset them or sets them itself. The
 * recordings are written once before the first test, and the expected titles, row numbers and
 * counts depend on them.
 */
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/online/onlinefakes.h"
#include "tests/support/testparts.h"
#include "ui/backgroundimage.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/u_main.h"
#include "ui/volumeslider.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

// Qt Test runs the private slots as tests in the order they are declared; a slot whose name ends
// in _data fills the table for the test of the same name, which then runs once per row. The
// helpers sit under plain private so that they are not taken for tests.
class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and deletes its tree when destroyed. The tests share it, so
    // a test that added or removed a recording would upset the row counts the others expect.
    QTemporaryDir m_dir;

    // Creates a small file below the temporary folder. A failed QVERIFY here leaves just this
    // helper, not its caller, but it still marks the running function as failed; in initTestCase
    // that keeps Qt Test from running the tests.
    void touch(const QString &relative)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        // QFile creates a missing file but not a missing folder, so the folders come first. mkpath
        // also succeeds when they exist already, which lets several files share one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte is no playable sound, but the tests need just the file's name, and the fake
        // player merely logs what it is told to open. The file is closed when f goes out of scope.
        f.write("x");
    }

    // The titles in row order, so that a single comparison checks the contents, the count and the
    // sorting together.
    static QStringList titles(const TfrmMain &w)
    {
        QStringList out;
        for (int i = 0; i < w.recordings()->count(); ++i)
            out << w.recordings()->title(i);
        return out;
    }

    // A main window shown with its data folder pointed at the test's own recordings, the
    // conditions agreed to unless `agree` is false.
    std::unique_ptr<TfrmMain> makeWindow(bool agree = true)
    {
        // The steps depend on their order. A newly made window leaves AppDir at the program's own
        // folder, as startupValuesAndFocus checks, so the test's folder is set after construction.
        // The window is held by pointer because a QObject can be neither copied nor moved.
        auto w = std::make_unique<TfrmMain>(fakeMainParts());
        w->show();
        AppDir = m_dir.path() + QLatin1Char('/');
        // Lists the Misc area again, now from the test's folder. The handler is called directly
        // because at this point the conditions screen still covers the zone and would take a real
        // click.
        w->btnMiscMouseUp();
        if (agree)
            w->btnAgreeMouseUp();
        return w;
    }

    // Finds the fake by its type among the window's descendants. It gives null if the window was
    // built with another player, and the callers use the result unchecked.
    static TFakeMediaPlayer *playerOf(const TfrmMain &w) { return w.findChild<TFakeMediaPlayer *>(); }

    // Keys as the keyboard sends them: to the window, which hands them to its focus widget.
    static void press(TfrmMain &w, const QString &keys)
    {
        // Sends the named keys in order, each as a press and a release, to the native window, so
        // that shortcuts and focus changes work as they do for a user. The window must have been
        // shown, since it has no handle before that, and should be active, or there is no focus
        // widget to take the keys.
        for (const QString &key : keys.split(' ', Qt::SkipEmptyParts)) {
            // The names are matched exactly, including case. An unknown one fails the test and
            // returns at once, so the keys after it are not sent.
            if (key == "Down")
                QTest::keyClick(w.windowHandle(), Qt::Key_Down);
            else if (key == "Up")
                QTest::keyClick(w.windowHandle(), Qt::Key_Up);
            else if (key == "Home")
                QTest::keyClick(w.windowHandle(), Qt::Key_Home);
            else if (key == "End")
                QTest::keyClick(w.windowHandle(), Qt::Key_End);
            else if (key == "PageDown")
                QTest::keyClick(w.windowHandle(), Qt::Key_PageDown);
            else if (key == "PageUp")
                QTest::keyClick(w.windowHandle(), Qt::Key_PageUp);
            else if (key == "Space")
                QTest::keyClick(w.windowHandle(), Qt::Key_Space);
            else if (key == "Return")
                QTest::keyClick(w.windowHandle(), Qt::Key_Return);
            else if (key == "Tab")
                QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            else if (key == "Backtab")
                QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            else if (key == "Ctrl+Right")
                QTest::keyClick(w.windowHandle(), Qt::Key_Right, Qt::ControlModifier);
            else if (key == "Ctrl+Left")
                QTest::keyClick(w.windowHandle(), Qt::Key_Left, Qt::ControlModifier);
            else if (key == "]")
                QTest::keyClick(w.windowHandle(), Qt::Key_BracketRight);
            else if (key == "[")
                QTest::keyClick(w.windowHandle(), Qt::Key_BracketLeft);
            else if (key == "\\")
                QTest::keyClick(w.windowHandle(), Qt::Key_Backslash);
            else
                QFAIL(qPrintable("unknown key " + key));
        }
    }

private slots:
    // Writes the recordings the tests count on: two in Misc, three in Aft Overhead Panel, one in
    // Center Console Panel and forty in Forward Overhead Panel. No Glareshield folder is made,
    // which gives the tests an area whose folder is missing.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        touch("Recordings/Misc/Welcome.mp3");
        touch("Recordings/Misc/How to Use.mp3");
        // Lesson 10 and Lesson 2 tell natural order from plain text order, which would put 10
        // first. The title with mark-up in it and the upper-case extension further down are
        // likewise there for the listing to cope with.
        touch("Recordings/Aft Overhead Panel/Lesson 10.mp3");
        touch("Recordings/Aft Overhead Panel/Lesson 2.mp3");
        touch("Recordings/Aft Overhead Panel/<i>Odd &amp; Title.mp3");
        touch("Recordings/Center Console Panel/Radios.MP3");
        // Forty titles overflow the list's height, which the paging keys need. The number is
        // padded to two digits, so 7 gives "Step 07".
        for (int i = 1; i <= 40; ++i)
            touch(QString("Recordings/Forward Overhead Panel/Step %1.mp3").arg(i, 2, 10, QChar('0')));
    }

    void windowIsFixedFramelessAndTitled()
    {
        // The window is inspected without being shown: its size, flags and title must be settled
        // by the constructor. Equal minimum and maximum sizes are what keep it from being resized.
        TfrmMain w(fakeMainParts());
        QCOMPARE(w.size(), QSize(840, 620));
        QCOMPARE(w.minimumSize(), QSize(840, 620));
        QCOMPARE(w.maximumSize(), QSize(840, 620));
        // Each check looks for one bit, so the window may carry further flags without failing.
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.windowTitle(), QString("Sondrel"));
        QCOMPARE(w.palette().color(QPalette::Window), QColor("#606060"));
    }

    // Every control of the face is there when the window is made, before it is shown or
    // painted, and the conditions screen lies over all of them once it is shown.
    void theFaceIsBuiltWithTheWindow()
    {
        // Nothing is shown yet, so a control created lazily on the first show or paint would be
        // missing from the first loop.
        TfrmMain w(fakeMainParts());
        const char *const names[] = {"clbxSounds", "tbVolume",     "lbStatus",         "btnPlay",  "btnStop",
                                     "btnMisc",    "btnSelectAll", "btnOverheadImage", "btnClose", "btnAgree"};
        // The name is passed as the failure message, which tells which control of the array was
        // missing.
        for (const char *name : names)
            QVERIFY2(w.findChild<QWidget *>(name), name);
        w.show();
        // isVisible is also true for a widget that another one covers. That the conditions screen
        // lies on top therefore needs the separate check below.
        for (const char *name : names)
            QVERIFY2(w.findChild<QWidget *>(name)->isVisible(), name);
        QWidget *conditions = w.findChild<QWidget *>("pnlConditions");
        for (const char *name : {"btnPlay", "clbxSounds", "btnClose"}) {
            // childAt returns the topmost visible child at a point, which may be the conditions
            // panel or something inside it, so both are accepted. The centre is given in the
            // control's parent's coordinates and fits childAt because that parent is the window.
            QWidget *top = w.childAt(w.findChild<QWidget *>(name)->geometry().center());
            QVERIFY2(top == conditions || conditions->isAncestorOf(top), name);
        }
    }

    // The player's volume is the one source: whoever sets it and whenever, the slider shows
    // it and the window passes it on to the desktop.
    void volumeHasOneSource_data()
    {
        // The first column picks the branch of the test that sets the volume, the second whether
        // the window is shown before or after that.
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("beforeShow");
        // clang-format off
        QTest::newRow("window, before show") << "window" << true;
        QTest::newRow("window, shown")       << "window" << false;
        QTest::newRow("player, before show") << "player" << true;
        QTest::newRow("player, shown")       << "player" << false;
        QTest::newRow("slider, shown")       << "slider" << false;
        // clang-format on
    }
    void volumeHasOneSource()
    {
        QFETCH(QString, by);
        QFETCH(bool, beforeShow);
        TfrmMain w(fakeMainParts());
        // Attached before anything is changed, so an announcement made while the window is still
        // hidden is recorded too.
        QSignalSpy told(w.mediaPlayer(), &IMediaPlayer::volumeChanged);
        auto *slider = w.findChild<QSlider *>("tbVolume");
        if (!beforeShow) {
            w.show();
            w.btnAgreeMouseUp();
        }
        if (by == "window") {
            w.setVolume(30);
        } else if (by == "player") {
            playerOf(w)->setVolume(30);
        } else {
            // Setting 31 and pressing Left must end at 30, which also fixes the slider's step at
            // one. The key goes through the slider's own handling, as a user's would.
            slider->setFocus();
            slider->setValue(31);
            QTest::keyClick(slider, Qt::Key_Left);
        }
        // In these rows the volume was set on a hidden window, and showing it must not put an
        // earlier value back.
        if (beforeShow)
            w.show();
        playerOf(w)->deliver(); // the player reports from the event loop
        QCOMPARE(playerOf(w)->volume(), 30);
        QCOMPARE(slider->value(), 30);
        // Just the last announcement is compared, because a case may rightly make several; the
        // slider case passes through 31 on its way to 30.
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last().at(0).toInt(), 30);
    }

    // The status line shows the controller's mark-up exactly as it is sent.
    void statusShowsTheMarkupAsSent()
    {
        TfrmMain w(fakeMainParts());
        auto *status = w.findChild<THTMLabel *>("lbStatus");
        QCOMPARE(status->htmlText(), QString("<b>Status:</b> Stopped"));
        // Emits the controller's signal in its place, so no playback is needed. The label is read
        // on the next line without running the event loop, so the connection has to deliver at
        // once.
        emit w.playback()->statusChanged("<b>Status:</b> Buffering");
        QCOMPARE(status->htmlText(), QString("<b>Status:</b> Buffering"));
    }

    void startupValuesAndFocus()
    {
        // A value other than zero, so that the check below shows the constructor resetting the
        // counter and not merely finding it at zero.
        QueueRun = 7;
        TfrmMain w(fakeMainParts());
        QCOMPARE(QueueRun, 0);
        QVERIFY(AppDir.endsWith('/'));
        QCOMPARE(AppDir, QCoreApplication::applicationDirPath() + "/");
        w.show();
        // Focus and position are settled as the window comes up, so the test waits for it to be
        // exposed before asking about either.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
        // The conditions screen holds the keyboard until Agree; then the list has it.
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>("pnlConditions"));
        w.btnAgreeMouseUp();
        // The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.checkList()));
        // Centred on the screen, to the pixel.
        const QRect avail = w.screen()->availableGeometry();
        // On a free area of 1920 x 1040 starting at the origin this gives (540, 210). The division
        // is whole-numbered, so an odd leftover pixel ends up at the right or the bottom.
        QCOMPARE(w.pos(), avail.topLeft() + QPoint((avail.width() - 840) / 2, (avail.height() - 620) / 2));
    }

    // Keys pressed before Agree reach nothing behind the conditions screen, not even by Tab.
    void keysWaitForAgree()
    {
        // Stops short of agreeing, so the conditions screen is up and holds the focus.
        auto w = makeWindow(false);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Tab walks the conditions screen's own controls; no key there acts behind it.
        press(*w, "Down Space Tab Down Tab Down Tab Down Tab Down Backtab Backtab Down");
        // The one Space is sent while the panel itself has the focus, where it does nothing, so no
        // button of the conditions screen is pressed by this run of keys.
        QVERIFY(w->findChild<QWidget *>("pnlConditions")->isVisible());
        QVERIFY(playerOf(*w)->log.isEmpty());
        // A row of -1 means that nothing is highlighted. Even a stray Down that reached the list
        // would change it.
        QCOMPARE(w->recordings()->selectedRow(), -1);
        QVERIFY(!w->recordings()->IsItemChecked(0) && !w->recordings()->IsItemChecked(1));
        w->btnAgreeMouseUp();
        press(*w, "Down Return");
        // Exactly one entry shows both that the list now takes the keys and that the earlier ones
        // were not saved up and replayed after Agree.
        QCOMPARE(playerOf(*w)->log, QStringList{"open:" + w->recordings()->title(0)});
    }

    // The study keys act wherever the focus is in the window, once the conditions are agreed to.
    void studyKeysActAnywhere_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("log");
        // The log expected for the five keys, with %1 standing for the title. The seeks go to
        // 10000 and back to 0; the backslash returns the rate to 1 between the brackets, so the
        // last key gives 0.9 and not 1.
        const QString acted = "open:%1 seek:10000 seek:0 rate:1.1 rate:1 rate:0.9";
        QTest::newRow("in the list") << true << "list" << acted;
        QTest::newRow("on the slider") << true << "slider" << acted;
        // Playing is started by a direct call, so the recording opens even behind the conditions
        // screen; the keys that follow must add nothing to the log.
        QTest::newRow("before Agree") << false << "panel"
                                      << "open:%1";
    }
    void studyKeysActAnywhere()
    {
        QFETCH(bool, agree);
        QFETCH(QString, focus);
        QFETCH(QString, log);
        auto w = makeWindow(agree);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->recordings()->selectRow(0);
        w->PlaySelected();
        // Just "slider" moves the focus. For the other two rows it stays where makeWindow left it:
        // in the list after Agree, on the conditions panel before it.
        if (focus == "slider")
            w->findChild<QWidget *>("tbVolume")->setFocus();
        press(*w, "Ctrl+Right Ctrl+Left ] \\ [");
        QCOMPARE(playerOf(*w)->log.join(' '), log.arg(w->recordings()->title(0)));
    }

    // The study keys handed on by the poster viewer act once, as pressed in the window.
    void studyKeysHandedOnActOnce()
    {
        // The window need not be active here, since the events are sent to it directly and do not
        // depend on the focus.
        auto w = makeWindow();
        w->recordings()->selectRow(0);
        w->PlaySelected();
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_Right, Qt::ControlModifier}, std::pair{Qt::Key_BracketRight, Qt::NoModifier}}) {
            // sendEvent calls the window's event handling without passing through Qt's shortcut
            // matching. The keys must therefore work by that route as well as by the one press
            // uses.
            QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_BracketRight ? "]" : "");
            QApplication::sendEvent(w.get(), &press);
        }
        // If an event were handled twice, a second seek or rate entry would show up here.
        QCOMPARE(playerOf(*w)->log.join(' '), "open:" + w->recordings()->title(0) + " seek:10000 rate:1.1");
    }

    // Tab and Shift+Tab go through every control in reading order; before Agree only through
    // the conditions screen's own.
    void tabGoesInReadingOrder_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("order");
        // Starts and ends with the same name, so the row also proves that Tab wraps around. The
        // panel itself is a stop, and as it has the focus at the start the first Tab leads to
        // btnAgree.
        QTest::newRow("conditions screen") << false << "btnAgree btnDisagree HTMLabelNews pnlConditions btnAgree";
        // Of the six area zones just btnMisc is listed: Tab stops once for the group, and the
        // arrow keys move inside it, as focusMarkOnlyForTheKeyboard shows.
        QTest::newRow("the face")
            << true
            << "clbxSounds tbVolume btnMisc btnOverheadImage btnMainInstrumentImage btnCenterConsoleImage "
               "btnSelectAll btnDeselectAll btnPlay btnPause btnStop pbProgress lbCopyright btnWebsite "
               "btnSupport btnUpdates btnPiracy btnClose clbxSounds";
    }
    void tabGoesInReadingOrder()
    {
        QFETCH(bool, agree);
        QFETCH(QString, order);
        auto w = makeWindow(agree);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QStringList names = order.split(' ');
        // After Agree the list has the focus, so the first Tab would already lead to its second
        // stop. Starting from the last control makes the walk begin with clbxSounds.
        if (agree)
            w->hotZone("btnClose")->setFocus(Qt::TabFocusReason);
        QStringList forward;
        // One press per name. In the conditions row that is five presses, the fifth wrapping round
        // to btnAgree.
        for (int i = 0; i < names.size(); ++i) {
            press(*w, "Tab");
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward.join(' '), order);
        QStringList backward;
        // The focus is already on the last name, so one press fewer is needed. From btnAgree four
        // presses visit pnlConditions, HTMLabelNews, btnDisagree and btnAgree; prepending them
        // restores the forward order, and the last name is then added for the comparison.
        for (int i = 0; i < names.size() - 1; ++i) {
            press(*w, "Backtab");
            backward.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(backward.join(' ') + ' ' + names.last(), order);
    }

    // Return and Space on a zone that Tab reached act as a click, once, when the key comes up;
    // Return on the conditions screen itself agrees; no single key leaves the program.
    void keysPressTheFocusedZone_data()
    {
        // The key travels through the table as an int and is cast back to Qt::Key where it is
        // sent. The last column names the one outcome that the end of the test looks for.
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("Space on an area")        << true  << "btnAFTOverhead" << int(Qt::Key_Space)  << "area";
        QTest::newRow("Return on an area")       << true  << "btnAFTOverhead" << int(Qt::Key_Return) << "area";
        QTest::newRow("keypad Enter on an area") << true  << "btnAFTOverhead" << int(Qt::Key_Enter)  << "area";
        QTest::newRow("Space on Select All")     << true  << "btnSelectAll"   << int(Qt::Key_Space)  << "checked";
        QTest::newRow("Return on Agree")         << false << "btnAgree"       << int(Qt::Key_Return) << "agreed";
        QTest::newRow("Return, nothing focused") << false << "pnlConditions"  << int(Qt::Key_Return) << "agreed";
        QTest::newRow("keypad Enter, nothing focused") << false << "pnlConditions" << int(Qt::Key_Enter) << "agreed";
        // Return agrees from the panel but Space does not, so the two keys need separate rows
        // although both press a focused zone.
        QTest::newRow("Space, nothing focused")  << false << "pnlConditions"  << int(Qt::Key_Space)  << "nothing";
        QTest::newRow("Escape on the conditions") << false << "pnlConditions" << int(Qt::Key_Escape) << "nothing";
        QTest::newRow("Escape on Disagree")      << false << "btnDisagree"    << int(Qt::Key_Escape) << "nothing";
        QTest::newRow("Escape in the list")      << true  << "clbxSounds"     << int(Qt::Key_Escape) << "nothing";
        QTest::newRow("Return on Exit")          << true  << "btnClose"       << int(Qt::Key_Return) << "closed";
        // clang-format on
    }
    void keysPressTheFocusedZone()
    {
        QFETCH(bool, agree);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, expected);
        auto w = makeWindow(agree);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *target = w->findChild<QWidget *>(focus);
        target->setFocus(Qt::TabFocusReason);
        // Makes sure the key goes where the row says. Without this a "nothing" row could pass
        // merely because the target had refused the focus.
        QCOMPARE(QApplication::focusWidget(), target);
        // Press and release are sent apart so that the state between them can be looked at. The
        // keypad's Enter is a different key from Return and carries the keypad modifier, as it
        // does on a real keyboard.
        QTest::sendKeyEvent(QTest::Press, w->windowHandle(), Qt::Key(key), key == Qt::Key_Space ? " " : "\r",
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // A zone acts on the key's release, as on a mouse button's; the conditions screen's
        // Return on its press.
        if (qobject_cast<THotZone *>(target))
            QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
        // Goes to whatever has the focus by now. If the press has already closed the conditions
        // screen, that is no longer the panel, and the release must do no harm there.
        QTest::sendKeyEvent(QTest::Release, w->windowHandle(), Qt::Key(key), key == Qt::Key_Space ? " " : "\r",
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Read once after the release; both the "agreed" and the "nothing" outcomes use it.
        const bool conditions = w->findChild<QWidget *>("pnlConditions")->isVisible();
        if (expected == "area")
            QCOMPARE(CurrentFolder, QString("Recordings/Aft Overhead Panel/"));
        else if (expected == "checked")
            QVERIFY(w->recordings()->IsItemChecked(0) && w->recordings()->IsItemChecked(1));
        else if (expected == "agreed")
            QVERIFY(!conditions);
        else if (expected == "closed")
            QVERIFY(!w->isVisible());
        // A close that waits for the address lookup ends with it, leaving nothing for the next
        // window to close.
        QTRY_VERIFY_WITH_TIMEOUT(CloseAllowed, 10000);
        // Nothing may have happened at all: the window is still open, the conditions screen is as
        // the row began, and the area has not changed.
        if (expected == "nothing") {
            QVERIFY(w->isVisible());
            QCOMPARE(conditions, !agree);
            QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
        }
    }

    // A key held down on a zone repeats, but the zone acts once, when the key comes up; a key
    // let go after the focus moved on is no click.
    void heldKeyPressesOnce()
    {
        auto w = makeWindow();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        THotZone *zone = w->hotZone("btnSelectAll");
        zone->setFocus(Qt::TabFocusReason);
        // The zone reports a key press through the same signal as a mouse click, so counting it
        // counts the actions.
        QSignalSpy ups(zone, &THotZone::mouseUp);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        // The final argument marks the event as an automatic repeat. That flag is all that sets
        // the repeated press and release apart from the real ones.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(zone, &down);
        // A held key can arrive as pairs of release and press. A zone that ignored the repeat flag
        // would count four releases by the end, three repeated and one real, where one is
        // expected.
        for (int i = 0; i < 3; ++i) {
            QApplication::sendEvent(zone, &repeatUp);
            QApplication::sendEvent(zone, &repeat);
        }
        QApplication::sendEvent(zone, &up);
        QCOMPARE(ups.size(), 1);
        // The same event objects are sent again, which works because sendEvent delivers at once
        // and does not take ownership of them.
        QApplication::sendEvent(zone, &down);
        w->hotZone("btnDeselectAll")->setFocus(Qt::TabFocusReason);
        // Sent to the old zone although the focus has moved, so the zone itself has to disregard a
        // press that was begun before it lost the focus.
        QApplication::sendEvent(zone, &up);
        QCOMPARE(ups.size(), 1);
    }

    // The focus mark shows where Tab put the keyboard, and never after the mouse.
    void focusMarkOnlyForTheKeyboard()
    {
        auto w = makeWindow();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        THotZone *zone = w->hotZone("btnGlareshield");
        // The zone's look without a mark, taken before anything has been pressed. The later grabs
        // are compared with it, so the test covers the painting and not just the flag.
        const QImage plain = zone->grab().toImage();
        QTest::mouseClick(zone, Qt::LeftButton);
        QVERIFY(!zone->hasFocus());
        QVERIFY(!zone->showsFocusMark());
        // Down moves from one area zone to the next, so focusing the zone above lets a key press
        // carry the focus to the zone under test.
        w->hotZone("btnFWDOverhead")->setFocus(Qt::OtherFocusReason);
        press(*w, "Down");
        QCOMPARE(QApplication::focusWidget(), zone);
        QVERIFY(zone->showsFocusMark());
        QVERIFY(zone->grab().toImage() != plain);
        // A click on another zone leaves the focus but takes the mark away.
        QTest::mouseClick(w->hotZone("btnMisc"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), zone);
        QVERIFY(!zone->showsFocusMark());
        QCOMPARE(zone->grab().toImage(), plain);
        // Brings the mark back by the same route, because the click above removed it. The next
        // step can then show that leaving by Tab takes it away as well.
        w->hotZone("btnFWDOverhead")->setFocus(Qt::OtherFocusReason);
        press(*w, "Down");
        QVERIFY(zone->showsFocusMark());
        press(*w, "Tab");
        QVERIFY(!zone->showsFocusMark());
        QCOMPARE(zone->grab().toImage(), plain);
        // A zone focused by the program, not by Tab, shows no mark.
        zone->setFocus(Qt::OtherFocusReason);
        QVERIFY(!zone->showsFocusMark());
        // The list, which draws no focus rectangle, gets the mark from Tab too, until a click.
        TCheckListBox *list = w->checkList();
        // The last stop in the Tab order, so one Tab wraps round to the list.
        w->hotZone("btnClose")->setFocus(Qt::OtherFocusReason);
        press(*w, "Tab");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        QVERIFY(list->showsFocusMark());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(list->hasFocus());
        QVERIFY(!list->showsFocusMark());
    }

    // A screen reader sees each hot zone as a push button named with its painted text, whose
    // press action acts as a click; zones the conditions screen covers are not there for it.
    void zonesArePushButtonsForScreenReaders_data()
    {
        // The last column covers two things at once: whether the press action is offered and
        // whether the zone is reported as visible.
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pressable");
        // clang-format off
        QTest::newRow("area")                 << true  << "btnAFTOverhead" << "AFT Overhead" << true;
        QTest::newRow("first area")           << true  << "btnMisc"        << "Misc"         << true;
        QTest::newRow("Select All")           << true  << "btnSelectAll"   << "Select All"   << true;
        QTest::newRow("Agree")                << false << "btnAgree"       << "Agree"        << true;
        QTest::newRow("area behind the conditions") << false << "btnAFTOverhead" << "AFT Overhead" << false;
        // clang-format on
    }
    void zonesArePushButtonsForScreenReaders()
    {
        QFETCH(bool, agree);
        QFETCH(QString, zone);
        QFETCH(QString, name);
        QFETCH(bool, pressable);
        auto w = makeWindow(agree);
        // The interface belongs to Qt's accessibility cache, so the test must not delete it.
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(w->hotZone(zone));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), pressable);
        QCOMPARE(button->state().invisible, !pressable);
        // Also done for the covered zone, which does not offer the action: a screen reader that
        // asks for it all the same must not change the area.
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Lets an effect that was queued and not run at once take place before the results are
        // read.
        QCoreApplication::processEvents();
        if (zone == "btnAFTOverhead")
            QCOMPARE(CurrentFolder, QString(pressable ? "Recordings/Aft Overhead Panel/" : "Recordings/Misc/"));
        else if (zone == "btnSelectAll")
            QVERIFY(w->recordings()->IsItemChecked(0));
        else
            QVERIFY(!w->findChild<QWidget *>("pnlConditions")->isVisible());
    }

    // The labels' links are links for a screen reader and for the keyboard; the status line
    // is a status bar that tells of each change.
    void labelsForScreenReaders()
    {
        auto w = makeWindow();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QAccessibleInterface *version = QAccessible::queryAccessibleInterface(w->findChild<QWidget *>("lbCopyright"));
        QCOMPARE(version->role(), QAccessible::Link);
        // The start of the text is enough, so what follows the version on that label may change
        // freely.
        QVERIFY(version->text(QAccessible::Name).startsWith("Sondrel v1.0"));
        QVERIFY(version->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QAccessibleInterface *status = QAccessible::queryAccessibleInterface(w->findChild<QWidget *>("lbStatus"));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        // The name is the line as plain text: the bold tags of the mark-up must not be read out.
        QCOMPARE(status->text(QAccessible::Name), QString("Status: Stopped"));
        // The whole line, also where the strip shows it shortened.
        const QString line = "Playing " + QString(200, 'x') + " — 0:01 / 0:05";
        emit w->playback()->statusChanged("<b>Status:</b> " + line);
        // Proves that the two hundred letters really were too long for the strip. Otherwise the
        // next check would say nothing about shortened text.
        QVERIFY(w->findChild<THTMLabel *>("lbStatus")->shownText().contains("…"));
        QCOMPARE(status->text(QAccessible::Name), "Status: " + line);
    }

    // With nothing highlighted, the keys act as in any list: Space does nothing, the moves
    // start from the top (End from the bottom).
    void firstKeyLandsOnTheFirstRecording_data()
    {
        // Row -1 stands for no highlight; the last column lists the ticked rows by number,
        // separated by spaces, and is empty if there are none.
        QTest::addColumn<bool>("longList");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("checked");
        // clang-format off
        QTest::newRow("down")                             << false << "Down"              << 0  << "";
        QTest::newRow("down twice")                       << false << "Down Down"         << 1  << "";
        QTest::newRow("up")                               << false << "Up"                << 0  << "";
        QTest::newRow("home")                             << false << "Home"              << 0  << "";
        QTest::newRow("end")                              << false << "End"               << 1  << "";
        QTest::newRow("space")                            << false << "Space"             << -1 << "";
        QTest::newRow("space twice")                      << false << "Space Space"       << -1 << "";
        QTest::newRow("space, then down and space")       << false << "Space Down Space"  << 0  << "0";
        // Coming back to the list must not highlight anything by itself. A plain Qt item view may
        // make its first item current when it gains the focus, and Down would then skip to row 1.
        QTest::newRow("back from the slider, then down")  << false << "Tab Backtab Down"  << 0  << "";
        QTest::newRow("back from the slider, then space") << false << "Tab Backtab Space" << -1 << "";
        QTest::newRow("long list: end")                   << true  << "End"               << 39 << "";
        QTest::newRow("long list: end, then space")       << true  << "End Space"         << 39 << "39";
        // Starting from nothing must give the same row as starting from Home. The number depends
        // on how many rows fit into the list, so a change to its height or to the item height
        // changes it.
        QTest::newRow("long list: page down")             << true  << "PageDown"          << 19 << "";
        QTest::newRow("long list: home, then page down")  << true  << "Home PageDown"     << 19 << "";
        QTest::newRow("long list: page up")               << true  << "PageUp"            << 0  << "";
        // clang-format on
    }
    void firstKeyLandsOnTheFirstRecording()
    {
        QFETCH(bool, longList);
        QFETCH(QString, keys);
        QFETCH(int, selected);
        QFETCH(QString, checked);
        auto w = makeWindow();
        // The long list is the area with forty recordings, numbered 0 to 39. Opening it by its
        // handler leaves the focus in the list, where a click might have moved it.
        if (longList)
            w->btnFWDOverheadMouseUp();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));
        // The starting condition of every row: without it a highlight left by the listing would
        // make the expected rows meaningless.
        QCOMPARE(w->recordings()->selectedRow(), -1);
        press(*w, keys);
        QCOMPARE(w->recordings()->selectedRow(), selected);
        QStringList rows;
        for (int i = 0; i < w->recordings()->count(); ++i)
            if (w->recordings()->IsItemChecked(i))
                rows << QString::number(i);
        QCOMPARE(rows.join(' '), checked);
    }

    void hotZonesSitOverTheirLabels_data()
    {
        // One row per zone: its object name, its painted text and its place in the window as x, y,
        // width and height. The comparison is exact to the pixel, so btnUpdates at y 562, one
        // below its neighbours, is expected just so.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("rect");
        const struct
        {
            const char *name, *label;
            QRect rect;
        } zones[] = {
            {"btnMisc", "Misc", {31, 80, 150, 55}},
            {"btnAFTOverhead", "AFT Overhead", {31, 146, 150, 55}},
            {"btnFWDOverhead", "FWD Overhead", {31, 212, 150, 55}},
            {"btnGlareshield", "Glareshield", {31, 279, 150, 55}},
            {"btnMainInstrument", "Main Instrument", {31, 345, 150, 55}},
            {"btnCenterConsole", "Center Console", {31, 412, 150, 55}},
            {"btnOverheadImage", "Overhead Panel Poster", {469, 20, 110, 40}},
            {"btnMainInstrumentImage", "Main Instrument Panel Poster", {585, 20, 110, 40}},
            {"btnCenterConsoleImage", "Center Console Panel Poster", {701, 20, 110, 40}},
            {"btnSelectAll", "Select All", {202, 488, 85, 25}},
            {"btnDeselectAll", "Deselect All", {294, 488, 100, 25}},
            {"btnWebsite", "Tarnvale Home", {192, 561, 120, 40}},
            {"btnSupport", "Support", {315, 561, 120, 40}},
            {"btnUpdates", "Check Updates", {441, 562, 120, 40}},
            {"btnPiracy", "Report Piracy", {565, 561, 120, 40}},
            {"btnClose", "Exit", {690, 561, 120, 40}},
        };
        for (const auto &z : zones)
            QTest::newRow(z.name) << QString(z.name) << QString(z.label) << z.rect;
    }
    void hotZonesSitOverTheirLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QRect, rect);
        TfrmMain w(fakeMainParts());
        THotZone *zone = w.hotZone(name);
        QVERIFY2(zone, qPrintable(name));
        // The rectangles in the table are window coordinates, which geometry gives just as long as
        // the zone is a direct child of the window.
        QCOMPARE(zone->parentWidget(), static_cast<QWidget *>(&w));
        QCOMPARE(zone->geometry(), rect);
        QCOMPARE(zone->accessibleName(), label);
        QCOMPARE(zone->cursor().shape(), Qt::PointingHandCursor);
        // Two of the area zones stand for their size limits: equal minimum and maximum keep such a
        // zone at 150 x 55 whatever a layout asks for.
        if (name == "btnMisc" || name == "btnCenterConsole") {
            QCOMPARE(zone->minimumSize(), QSize(150, 55));
            QCOMPARE(zone->maximumSize(), QSize(150, 55));
        }
    }

    void anyButtonReleaseActs_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void anyButtonReleaseActs()
    {
        QFETCH(Qt::MouseButton, button);
        auto w = makeWindow();
        // The zone is 150 x 55, so the release at (400, 300) is far outside it. Qt keeps sending
        // the mouse to the widget that was pressed, which is why the zone hears of it.
        THotZone *zone = w->hotZone("btnCenterConsole");
        QTest::mousePress(zone, button, {}, QPoint(10, 10));
        // The release position is not tested: outside the zone still counts.
        QTest::mouseRelease(zone, button, {}, QPoint(400, 300));
        QCOMPARE(CurrentFolder, QString("Recordings/Center Console Panel/"));
        // The file is Radios.MP3, so this also shows that the extension is recognised in capitals
        // and left out of the title.
        QCOMPARE(titles(*w), QStringList{"Radios"});
    }

    void releaseWithoutPressDoesNothing()
    {
        // The zone has to have seen a press of its own first. A release that belongs to a press
        // begun elsewhere must leave the area as it was.
        auto w = makeWindow();
        QTest::mouseRelease(w->hotZone("btnAFTOverhead"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
    }

    void categorySwitchListsTheAreaAndClearsChecks()
    {
        auto w = makeWindow();
        QCOMPARE(titles(*w), (QStringList{"How to Use", "Welcome"}));
        QTest::mouseClick(w->hotZone("btnAFTOverhead"), Qt::LeftButton);
        QCOMPARE(CurrentFolder, QString("Recordings/Aft Overhead Panel/"));
        // Natural order; mark-up characters stay part of the title.
        QCOMPARE(titles(*w), (QStringList{"<i>Odd &amp; Title", "Lesson 2", "Lesson 10"}));
        // Gives the list a tick and a highlight to lose. Clicking the area that is already open
        // must read it afresh and drop both, not treat the click as a change to the same thing.
        w->recordings()->setChecked(1, true);
        w->recordings()->selectRow(1);
        QTest::mouseClick(w->hotZone("btnAFTOverhead"), Qt::LeftButton);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        QCOMPARE(w->recordings()->selectedRow(), -1);
        QTest::mouseClick(w->hotZone("btnGlareshield"), Qt::LeftButton);
        QVERIFY(titles(*w).isEmpty()); // a missing folder lists nothing
    }

    void selectAndDeselectAllResetTheQueue_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("checked");
        QTest::newRow("select all") << "btnSelectAll" << true;
        QTest::newRow("deselect all") << "btnDeselectAll" << false;
    }
    void selectAndDeselectAllResetTheQueue()
    {
        QFETCH(QString, zone);
        QFETCH(bool, checked);
        auto w = makeWindow();
        // Puts the first row in the opposite state. Deselect All would otherwise find nothing
        // ticked and pass without doing anything.
        w->recordings()->setChecked(0, !checked);
        // Any number but zero serves, so that the reset can be seen.
        QueueRun = 3;
        // Attached after the tick above, so that change is not counted.
        QSignalSpy changes(w->recordings(), &QAbstractItemModel::dataChanged);
        QTest::mouseClick(w->hotZone(zone), Qt::RightButton);
        QCOMPARE(QueueRun, 0);
        // Both rows must be reported in a single change. One signal per row would make the view
        // update once for each recording in a long list.
        QCOMPARE(changes.count(), 1);
        for (int i = 0; i < w->recordings()->count(); ++i)
            QCOMPARE(w->recordings()->IsItemChecked(i), checked);
    }

    void spaceTogglesTheSelectedItemOnce()
    {
        auto w = makeWindow();
        TCheckListBox *list = w->checkList();
        list->setFocus();
        w->recordings()->selectRow(1);
        // If both the list and its delegate reacted to Space, the item would be toggled twice and
        // end up as it began; that is what the first check catches.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(w->recordings()->IsItemChecked(1));
        QVERIFY(!w->recordings()->IsItemChecked(0));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!w->recordings()->IsItemChecked(1));
    }

    // The check box keeps its place beside the title and its size at every scale: painted at
    // 1.5x or 2x, the item looks like the 1x item enlarged.
    void checkBoxSitsBesideItsTitleAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.25x") << 1.25;
        QTest::newRow("1.5x") << 1.5;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void checkBoxSitsBesideItsTitleAtEveryScale()
    {
        QFETCH(qreal, scale);
        // Where the box's frame and the title's ink lie, in logical pixels of the item.
        const auto measure = [](qreal scale) {
            // The delegate paints straight into an image with no window involved, so the result
            // does not depend on the scale of the screen the tests run on.
            TRecordingList list;
            list.setRecordings({{"Hydraulic Engine Pumps", "/x.mp3"}});
            TCheckListDelegate delegate;
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 300, TCheckListDelegate::kItemHeight);
            option.font = mainlayout::makeFont(mainlayout::kListFont);
            // The image is sized in device pixels: 300 logical pixels become 375 at 1.25. With the
            // pixel ratio set below, the painter still works in logical units.
            QImage image((QSizeF(option.rect.size()) * scale).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate.paint(&painter, option, list.index(0));
            // Painting has to be finished before the pixels are read.
            painter.end();
            // The box's frame: the dark rows in the box's column; the title's ink: any dark
            // pixel right of the box.
            const int boxColumn = qRound(10 * scale);
            // Here -1 means not found yet. The top keeps the first dark row met, while the bottom
            // moves on with each later one.
            int boxTop = -1, boxBottom = -1, inkTop = -1, inkBottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                // Rows lighter than the threshold, such as the soft edges of smoothed lines, do
                // not count as frame.
                if (qGray(image.pixel(boxColumn, y)) < 160) {
                    boxTop = boxTop < 0 ? y : boxTop;
                    boxBottom = y;
                }
                // Starts to the right of the box, at column 36 for 1.5x, so that the frame is not
                // taken for letters. One dark pixel is enough for the row, hence the break.
                for (int x = qRound(24 * scale); x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 160) {
                        inkTop = inkTop < 0 ? y : inkTop;
                        inkBottom = y;
                        break;
                    }
                }
            }
            // Box height, box centre and title centre in logical pixels. The one is added because
            // a pixel row has a height: dark rows 6 to 31 at 2x give a height of 26 / 2 = 13 and a
            // centre of 38 / 2 / 2 = 9.5.
            return std::array<qreal, 3>{(boxBottom + 1 - boxTop) / scale, (boxTop + boxBottom + 1) / 2.0 / scale,
                                        (inkTop + inkBottom + 1) / 2.0 / scale};
        };
        const auto one = measure(1.0);
        const auto scaled = measure(scale);
        // Within one device pixel of the 1x item enlarged (and a little for the font's hinting).
        const qreal slack = 1.0 / scale + 0.25;
        // The slack shrinks as the scale grows, because one device pixel is then a smaller part of
        // a logical one: 1.25 at 1x, 0.75 at 2x.
        QVERIFY2(qAbs(scaled[0] - one[0]) <= slack,
                 qPrintable(QString("box height %1, at 1x %2").arg(scaled[0]).arg(one[0])));
        // Compares the distance between the two centres, not their positions, so the whole item
        // may shift a little as long as the box and the title move together.
        const qreal besides = scaled[1] - scaled[2], besidesAtOne = one[1] - one[2];
        QVERIFY2(qAbs(besides - besidesAtOne) <= slack,
                 qPrintable(QString("box centre %1 from the title's, at 1x %2").arg(besides).arg(besidesAtOne)));
    }

    // The volume track's light fill lies inside its dark frame at every scale: no light row
    // above or below it.
    void volumeTrackStaysInsideItsFrame_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.25x") << 1.25;
        QTest::newRow("1.5x") << 1.5;
        QTest::newRow("1.75x") << 1.75;
        QTest::newRow("2x") << 2.0;
    }
    void volumeTrackStaysInsideItsFrame()
    {
        QFETCH(qreal, scale);
        TVolumeSlider slider("tbVolume", nullptr);
        // No layout sizes a slider without a parent, so it is given the size it has in the main
        // window.
        slider.resize(mainlayout::kVolumeRect.size());
        QImage image((QSizeF(slider.size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        // Paints the widget without showing it, at the scale given by the image's pixel ratio.
        slider.render(&image);
        const QColor background = mainlayout::kVolumeColour;
        // Two places along the track are examined; at 1.25x they are columns 25 and 150.
        for (const int x : {qRound(20 * scale), qRound(120 * scale)}) {
            QList<QRgb> column;
            // Collects what the slider drew in this column from top to bottom, leaving out the
            // background. The comparison works on whole pixel values because an RGB32 image
            // reports full opacity, as the opaque background colour does.
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background.rgb())
                    column << image.pixel(x, y);
            // The least a framed track can have: one row of frame above, one of fill and one of
            // frame below.
            QVERIFY(column.size() >= 3);
            // The outermost rows must have exactly the frame's colour. A fill row that spilled
            // over the frame, or one blended with the background, would be first or last here and
            // fail.
            QCOMPARE(QColor(column.first()), QColor(0x33, 0x33, 0x33));
            QCOMPARE(QColor(column.last()), QColor(0x33, 0x33, 0x33));
            QVERIFY(column.contains(QColor(0xC8, 0xC8, 0xC8).rgb()));
        }
    }

    void clickOnCheckBoxTogglesIt()
    {
        auto w = makeWindow();
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // visualRect answers in viewport coordinates and needs the list to be laid out, hence the
        // wait above and the clicks being sent to the viewport, not to the list.
        const QRect item = list->visualRect(w->recordings()->index(1));
        const QPoint box = TCheckListDelegate::checkBoxRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(w->recordings()->IsItemChecked(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        // A click on the title selects without checking.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(w->recordings()->selectedRow(), 1);
        QVERIFY(!w->recordings()->IsItemChecked(1));
    }

    // A press on an item's box also highlights the item, so that Space, Return and a double
    // click then act on the item whose box was clicked.
    void clickOnCheckBoxHighlightsItsItem()
    {
        auto w = makeWindow();
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Looks up the box's centre at the moment of the click by the delegate's own calculation,
        // so the test follows a change in the box's size or place.
        const auto boxOf = [&](int row) {
            return TCheckListDelegate::checkBoxRect(list->visualRect(w->recordings()->index(row))).center();
        };
        // Highlights the other item first, so that the click on the second box has a highlight to
        // move.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w->recordings()->index(0)).center());
        QCOMPARE(w->recordings()->selectedRow(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxOf(1));
        QCOMPARE(w->recordings()->selectedRow(), 1);
        QVERIFY(w->recordings()->IsItemChecked(1));
        list->setFocus();
        // Space unticks row 1 and leaves row 0 alone, which shows that the key follows the box
        // that was clicked and not the earlier highlight.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        QVERIFY(!w->recordings()->IsItemChecked(0));
        // The item is opened once. The state of its box afterwards is not compared.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, boxOf(0));
        QCOMPARE(playerOf(*w)->log, QStringList{"open:" + w->recordings()->title(0)});
    }

    // Each item carries its full title as its tooltip and its accessible name, however
    // narrow the list is.
    void itemsTellTheirFullTitles()
    {
        auto w = makeWindow();
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString title = w->recordings()->title(1);
        const QRect item = list->visualRect(w->recordings()->index(1));
        // Takes the point twice, relative to the viewport and on the screen, as a real hover would
        // supply it. It is sent to the viewport because that is the widget the mouse is over.
        QHelpEvent help(QEvent::ToolTip, item.center(), list->viewport()->mapToGlobal(item.center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title);
        // The tooltip is shared by the whole program, so it is put away and cannot linger over the
        // steps that follow.
        QToolTip::hideText();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view);
        QAccessibleInterface *child = nullptr;
        // Stops at the first child with the title. Finding it by name is itself part of the check
        // that the full title is the accessible name.
        for (int i = 0; i < view->childCount() && !child; ++i)
            if (view->child(i)->text(QAccessible::Name) == title)
                child = view->child(i);
        QVERIFY2(child, qPrintable(title));
        // A check box for a screen reader, whose toggle ticks it as a click on its box would.
        QCOMPARE(child->role(), QAccessible::CheckBox);
        QVERIFY(child->state().checkable && !child->state().checked);
        // A child's index is its row number, so a screen reader counts the items as the list does.
        QCOMPARE(view->indexOfChild(child), 1);
        child->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(w->recordings()->IsItemChecked(1));
        QVERIFY(child->state().checked);
        // Ticking by the screen reader also highlights the item, just as a click on its box does.
        QCOMPARE(w->recordings()->selectedRow(), 1);
        // Another area lists other recordings: the list's items are those.
        w->btnAFTOverheadMouseUp();
        // The interface obtained before the change is used again on purpose: it must follow the
        // list's new contents and not hold on to the old children.
        QCOMPARE(view->childCount(), 3);
        QCOMPARE(view->child(2)->text(QAccessible::Name), QString("Lesson 10"));
    }

    void onlyTheBackgroundStartsADrag()
    {
        TfrmMain w(fakeMainParts());
        auto *background = w.findChild<TBackgroundImage *>("imgBackground");
        QVERIFY(background);
        QSignalSpy downs(background, &TBackgroundImage::mouseDown);
        // The window is not shown, so the events are sent to the widgets directly. Neither a zone
        // nor the list may pass its press on to the background.
        QTest::mousePress(w.hotZone("btnMisc"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(w.checkList()->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(downs.count(), 0);
        // A point in the right-hand margin: the zones on that side end at 811 in a window 840
        // wide.
        QTest::mousePress(background, Qt::LeftButton, {}, QPoint(820, 300));
        QCOMPARE(downs.count(), 1);
        // The signal's first argument is the button, which lets its receiver tell a left press
        // from the others.
        QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    }

    // Presses routed the way the window system delivers them: the transport icons take only
    // their 32 x 32 squares; their reflections below are background, where a press drags.
    void transportIconsTakeOnlyTheirSquares_data()
    {
        // Points in window coordinates. The rows 483 and 514 are the first and last of a square 32
        // pixels high, 483 + 31 = 514, and 516 already belongs to the reflection.
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("play icon") << QPoint(463, 499) << "btnPlay";
        QTest::newRow("play icon, bottom row") << QPoint(463, 514) << "btnPlay";
        QTest::newRow("under play") << QPoint(463, 516) << "imgBackground";
        QTest::newRow("under pause") << QPoint(500, 522) << "imgBackground";
        QTest::newRow("stop icon") << QPoint(537, 483) << "btnStop";
        QTest::newRow("under stop") << QPoint(537, 526) << "imgBackground";
    }
    void transportIconsTakeOnlyTheirSquares()
    {
        QFETCH(QPoint, pos);
        QFETCH(QString, receiver);
        auto w = makeWindow();
        w->findChild<QWidget *>("pnlConditions")->hide();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *background = w->findChild<TBackgroundImage *>("imgBackground");
        QSignalSpy downs(background, &TBackgroundImage::mouseDown);
        // Sent to the native window, so Qt itself decides which widget lies under the point.
        // Sending it to a widget would take for granted what is being tested.
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, pos);
        // Ends the press, so no widget keeps hold of the mouse and no button counts as held when
        // the next row begins.
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, pos);
        QCOMPARE(w->childAt(pos)->objectName(), receiver);
        QCOMPARE(downs.count(), receiver == "imgBackground" ? 1 : 0);
    }

    // A link acts when the mouse is pressed on it, once; its own target decides who opens it.
    void labelLinksActOnPress_data()
    {
        // The second column gives the expected route: true means the label hands the target to its
        // opener, false that it emits anchorClick instead.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opensItself");
        QTest::newRow("web page") << "http://tarnvale.example" << true;
        QTest::newRow("mail") << "mailto:admin@tarnvale.example" << true;
        QTest::newRow("anchor") << "#" << false;
    }
    void labelLinksActOnPress()
    {
        QFETCH(QString, target);
        QFETCH(bool, opensItself);
        QWidget host;
        host.resize(300, 60);
        // Belongs to the host widget, which deletes it at the end of the test.
        auto *label = new THTMLabel("lbTest", &host);
        label->setGeometry(0, 0, 300, 60);
        // Notes down the targets in place of opening them, so no browser or mail program starts.
        // The reference taken next points into this object and is good for as long as it lives.
        auto opener = std::make_shared<TRecordingOpener>();
        const QStringList &opened = opener->opened;
        label->setOpener(opener);
        QSignalSpy anchors(label, &THTMLabel::anchorClick);
        // A run of wide letters, so that the point (20, 6) used below falls on the link.
        label->setHTMLText("<a href=\"" + target + "\">WWWWWWWWWWWWWWWW</a>");
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The pointer is moved onto the link before the press, as a real mouse would be. No button
        // is held, so it is a plain hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 6), label->mapToGlobal(QPointF(20, 6)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(20, 6));
        // The sum shows that exactly one of the two routes took the press. The same sum after the
        // release shows that letting go adds nothing.
        QCOMPARE(opened.size() + anchors.count(), 1);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(20, 6));
        QCOMPARE(opened.size() + anchors.count(), 1);
        if (opensItself)
            QCOMPARE(opened, QStringList{target});
        else
            QCOMPARE(anchors.at(0).at(0).toString(), target);
        // Away from the link a press does nothing.
        QMouseEvent away(QEvent::MouseMove, QPointF(290, 50), label->mapToGlobal(QPointF(290, 50)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &away);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(290, 50));
        // Still the one from the first press: the click in the empty corner opened nothing and
        // emitted nothing.
        QCOMPARE(opened.size() + anchors.count(), 1);
    }

    void exitHidesAndCloses()
    {
        auto w = makeWindow();
        // The window is still owned by the test's pointer after it has closed, so it must not
        // delete itself on closing.
        QSignalSpy closed(w.get(), &TfrmMain::closed);
        QTest::mouseClick(w->hotZone("btnClose"), Qt::LeftButton);
        // Checked straight after the click: the window disappears at once, while the close itself
        // may come later.
        QVERIFY(!w->isVisible());
        // The close may wait for the address lookup, which fails at once here.
        QTRY_COMPARE(closed.count(), 1);
    }
};

// Supplies main with a QApplication, which the widgets need. The class is declared in a .cpp file,
// so the code that moc generates for it has to be included at the end.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
