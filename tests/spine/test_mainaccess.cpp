// The main window for the keyboard and a screen reader: the focus mark, the zones as push
// buttons, the labels as links and a status bar, the list's items as check boxes.
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "desktop/mediacontrols.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/online/onlinefakes.h"
#include "tests/spine/mainwindowfixture.h"
#include "tests/support/eventwait.h"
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

class TestMainAccess : public QObject
{
    Q_OBJECT
private:
    TMainWindowCourse m_course;

private slots:
    void initTestCase() { QVERIFY(m_course.make()); }

    // The focus mark shows where Tab put the keyboard, and never after the mouse.
    void focusMarkOnlyForTheKeyboard()
    {
        auto w = makeWindow(m_course.path());
        QVERIFY(makeActive(*w));
        THotZone *zone = w->hotZone("btnGlareshield");
        const QImage plain = zone->grab().toImage();
        QTest::mouseClick(zone, Qt::LeftButton);
        QVERIFY(!zone->hasFocus());
        QVERIFY(!zone->showsFocusMark());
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
        auto w = makeWindow(m_course.path(), agree);
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(w->hotZone(zone));
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), pressable);
        QCOMPARE(button->state().invisible, !pressable);
        actions->doAction(QAccessibleActionInterface::pressAction());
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
        auto w = makeWindow(m_course.path());
        QVERIFY(makeActive(*w));
        QAccessibleInterface *version = QAccessible::queryAccessibleInterface(w->findChild<QWidget *>("lbCopyright"));
        QCOMPARE(version->role(), QAccessible::Link);
        QVERIFY(version->text(QAccessible::Name).startsWith("Sondrel v1.0"));
        QVERIFY(version->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QAccessibleInterface *status = QAccessible::queryAccessibleInterface(w->findChild<QWidget *>("lbStatus"));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->text(QAccessible::Name), QString("Status: Stopped"));
        // The whole line, also where the strip shows it shortened.
        const QString line = "Playing " + QString(200, 'x') + " — 0:01 / 0:05";
        emit w->playback()->statusChanged("<b>Status:</b> " + line);
        QVERIFY(w->findChild<THTMLabel *>("lbStatus")->shownText().contains("…"));
        QCOMPARE(status->text(QAccessible::Name), "Status: " + line);
    }

    // Each item carries its full title as its tooltip and its accessible name, however
    // narrow the list is.
    void itemsTellTheirFullTitles()
    {
        auto w = makeWindow(m_course.path());
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString title = w->recordings()->title(1);
        const QRect item = list->visualRect(w->recordings()->index(1));
        QHelpEvent help(QEvent::ToolTip, item.center(), list->viewport()->mapToGlobal(item.center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kEventWaitMs);
        QCOMPARE(QToolTip::text(), title);
        QToolTip::hideText();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view);
        QAccessibleInterface *child = nullptr;
        for (int i = 0; i < view->childCount() && !child; ++i)
            if (view->child(i)->text(QAccessible::Name) == title)
                child = view->child(i);
        QVERIFY2(child, qPrintable(title));
        // A check box for a screen reader, whose toggle ticks it as a click on its box would.
        QCOMPARE(child->role(), QAccessible::CheckBox);
        QVERIFY(child->state().checkable && !child->state().checked);
        QCOMPARE(view->indexOfChild(child), 1);
        child->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(w->recordings()->IsItemChecked(1));
        QVERIFY(child->state().checked);
        QCOMPARE(w->recordings()->selectedRow(), 1);
        // Another area lists other recordings: the list's items are those.
        w->btnAFTOverheadMouseUp();
        QCOMPARE(view->childCount(), 3);
        QCOMPARE(view->child(2)->text(QAccessible::Name), QString("Lesson 10"));
    }
};

QTEST_MAIN(TestMainAccess)
#include "test_mainaccess.moc"
