// The main window's keys: nothing before Agree, the study and media keys wherever the focus is,
// Tab in reading order, Return and Space on a focused zone, and the list's first key.
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/online/onlinefakes.h"
#include "tests/spine/mainwindowfixture.h"
#include "tests/support/testwindow.h"
#include "ui/backgroundimage.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/u_main.h"
#include "ui/volumeslider.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>

class TestMainKeys : public QObject
{
    Q_OBJECT
private:
    TMainWindowCourse m_course;

private slots:
    void initTestCase() { QVERIFY(m_course.make()); }

    // Keys pressed before Agree reach nothing behind the conditions screen, not even by Tab.
    void keysWaitForAgree()
    {
        auto w = makeWindow(m_course.path(), false);
        QVERIFY(makeActive(*w));
        // Tab walks the conditions screen's own controls; no key there acts behind it.
        press(*w, "Down Space Tab Down Tab Down Tab Down Tab Down Backtab Backtab Down");
        QVERIFY(w->findChild<QWidget *>("pnlConditions")->isVisible());
        QVERIFY(playerOf(*w)->log.isEmpty());
        QCOMPARE(w->recordings()->selectedRow(), -1);
        QVERIFY(!w->recordings()->IsItemChecked(0) && !w->recordings()->IsItemChecked(1));
        w->btnAgreeMouseUp();
        press(*w, "Down Return");
        QCOMPARE(playerOf(*w)->log, QStringList{"open:" + w->recordings()->title(0)});
    }

    // The study keys act wherever the focus is in the window, once the conditions are agreed to.
    void studyKeysActAnywhere_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("log");
        const QString acted = "open:%1 seek:10000 seek:0 rate:1.1 rate:1 rate:0.9";
        QTest::newRow("in the list") << true << "list" << acted;
        QTest::newRow("on the slider") << true << "slider" << acted;
        QTest::newRow("before Agree") << false << "panel"
                                      << "open:%1";
    }
    void studyKeysActAnywhere()
    {
        QFETCH(bool, agree);
        QFETCH(QString, focus);
        QFETCH(QString, log);
        auto w = makeWindow(m_course.path(), agree);
        QVERIFY(makeActive(*w));
        w->recordings()->selectRow(0);
        w->PlaySelected();
        if (focus == "slider")
            w->findChild<QWidget *>("tbVolume")->setFocus();
        press(*w, "Ctrl+Right Ctrl+Left ] \\ [");
        QCOMPARE(playerOf(*w)->log.join(' '), log.arg(w->recordings()->title(0)));
    }

    // The study keys handed on by the poster viewer act once, as pressed in the window.
    void studyKeysHandedOnActOnce()
    {
        auto w = makeWindow(m_course.path());
        w->recordings()->selectRow(0);
        w->PlaySelected();
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_Right, Qt::ControlModifier}, std::pair{Qt::Key_BracketRight, Qt::NoModifier}}) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_BracketRight ? "]" : "");
            QApplication::sendEvent(w.get(), &press);
        }
        QCOMPARE(playerOf(*w)->log.join(' '), "open:" + w->recordings()->title(0) + " seek:10000 rate:1.1");
    }

    // Tab and Shift+Tab go through every control in reading order; before Agree only through
    // the conditions screen's own.
    void tabGoesInReadingOrder_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("order");
        QTest::newRow("conditions screen") << false << "btnAgree btnDisagree HTMLabelNews btnAgree";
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
        auto w = makeWindow(m_course.path(), agree);
        QVERIFY(makeActive(*w));
        const QStringList names = order.split(' ');
        if (agree)
            w->hotZone("btnClose")->setFocus(Qt::TabFocusReason);
        QStringList forward;
        for (int i = 0; i < names.size(); ++i) {
            press(*w, "Tab");
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward.join(' '), order);
        QStringList backward;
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
        auto w = makeWindow(m_course.path(), agree);
        QVERIFY(makeActive(*w));
        QWidget *target = w->findChild<QWidget *>(focus);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::sendKeyEvent(QTest::Press, w->windowHandle(), Qt::Key(key), key == Qt::Key_Space ? " " : "\r",
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // A zone acts on the key's release, as on a mouse button's; the conditions screen's
        // Return on its press.
        if (qobject_cast<THotZone *>(target))
            QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
        QTest::sendKeyEvent(QTest::Release, w->windowHandle(), Qt::Key(key), key == Qt::Key_Space ? " " : "\r",
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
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
        auto w = makeWindow(m_course.path());
        QVERIFY(makeActive(*w));
        THotZone *zone = w->hotZone("btnSelectAll");
        zone->setFocus(Qt::TabFocusReason);
        QSignalSpy ups(zone, &THotZone::mouseUp);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(zone, &down);
        for (int i = 0; i < 3; ++i) {
            QApplication::sendEvent(zone, &repeatUp);
            QApplication::sendEvent(zone, &repeat);
        }
        QApplication::sendEvent(zone, &up);
        QCOMPARE(ups.size(), 1);
        QApplication::sendEvent(zone, &down);
        w->hotZone("btnDeselectAll")->setFocus(Qt::TabFocusReason);
        QApplication::sendEvent(zone, &up);
        QCOMPARE(ups.size(), 1);
    }

    // With nothing highlighted, the keys act as in any list: Space does nothing, the moves
    // start from the top (End from the bottom).
    void firstKeyLandsOnTheFirstRecording_data()
    {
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
        QTest::newRow("back from the slider, then down")  << false << "Tab Backtab Down"  << 0  << "";
        QTest::newRow("back from the slider, then space") << false << "Tab Backtab Space" << -1 << "";
        QTest::newRow("long list: end")                   << true  << "End"               << 39 << "";
        QTest::newRow("long list: end, then space")       << true  << "End Space"         << 39 << "39";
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
        auto w = makeWindow(m_course.path());
        if (longList)
            w->btnFWDOverheadMouseUp();
        QVERIFY(makeActive(*w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));
        QCOMPARE(w->recordings()->selectedRow(), -1);
        press(*w, keys);
        QCOMPARE(w->recordings()->selectedRow(), selected);
        QStringList rows;
        for (int i = 0; i < w->recordings()->count(); ++i)
            if (w->recordings()->IsItemChecked(i))
                rows << QString::number(i);
        QCOMPARE(rows.join(' '), checked);
    }
};

QTEST_MAIN(TestMainKeys)
#include "test_mainkeys.moc"
