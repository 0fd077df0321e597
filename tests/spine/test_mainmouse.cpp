// The main window under the mouse: a zone acts on any button's release, only the background
// drags, the transport icons take only their squares, a link acts on its press.
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "desktop/mediacontrols.h"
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

// Sends mouse events to the main window's parts and checks who reacts, through CurrentFolder, the
// listed titles and signal spies. Two routes are used: a press sent to a widget reaches that
// widget whatever covers it, while one sent to the window handle lets Qt choose the receiver by
// position. The zone and icon tests open windows on the shared course folder, the drag test uses a
// bare window from fakeMainParts(), and the link test needs only a THTMLabel in a plain host
// widget. Order matters in the link test, where a mouse move goes ahead of each press.
class TestMainMouse : public QObject
{
    Q_OBJECT
private:
    // Created once by initTestCase(); the windows opened through makeWindow() take their
    // recordings from its path.
    TMainWindowCourse m_course;

private slots:
    void initTestCase() { QVERIFY(m_course.make()); }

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
        auto w = makeWindow(m_course.path());
        THotZone *zone = w->hotZone("btnCenterConsole");
        // Both positions are in the zone's own coordinates, so (400, 300) lies well outside its
        // 150 x 55 area. The press is what ties the release to this zone.
        QTest::mousePress(zone, button, {}, QPoint(10, 10));
        // The release position is not tested: outside the zone still counts.
        QTest::mouseRelease(zone, button, {}, QPoint(400, 300));
        QCOMPARE(CurrentFolder, QString("Recordings/Center Console Panel/"));
        QCOMPARE(titles(*w), QStringList{"Radios"});
    }

    void releaseWithoutPressDoesNothing()
    {
        auto w = makeWindow(m_course.path());
        // Without a press before it the release must be ignored, so the folder stays the one the
        // window starts with.
        QTest::mouseRelease(w->hotZone("btnAFTOverhead"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
    }

    void onlyTheBackgroundStartsADrag()
    {
        TfrmMain w(fakeMainParts());
        auto *background = w.findChild<TBackgroundImage *>("imgBackground");
        // Stops here if the background is missing, since the spy below needs a real object.
        QVERIFY(background);
        QSignalSpy downs(background, &TBackgroundImage::mouseDown);
        QTest::mousePress(w.hotZone("btnMisc"), Qt::LeftButton, {}, QPoint(5, 5));
        // In a scrolling list the viewport receives the mouse, not the list widget itself, so the
        // press is sent there.
        QTest::mousePress(w.checkList()->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(downs.count(), 0);
        // The point is near the right edge of the 840 wide window. This press also proves that the
        // spy works, which gives the zero count above its meaning.
        QTest::mousePress(background, Qt::LeftButton, {}, QPoint(820, 300));
        QCOMPARE(downs.count(), 1);
        QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    }

    // Presses routed the way the window system delivers them: the transport icons take only
    // their 32 x 32 squares; their reflections below are background, where a press drags.
    void transportIconsTakeOnlyTheirSquares_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("play icon") << QPoint(463, 499) << "btnPlay";
        // Row 514 still belongs to the play icon and row 516 no longer does. With row 483 hitting
        // the stop icon, rows 483 to 514 make up the full 32 of a square if both icons start at
        // the same height.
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
        auto w = makeWindow(m_course.path());
        // The conditions screen would otherwise be the topmost child wherever it covers the face,
        // and would take the press in place of the icon or background.
        w->findChild<QWidget *>("pnlConditions")->hide();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *background = w->findChild<TBackgroundImage *>("imgBackground");
        QSignalSpy downs(background, &TBackgroundImage::mouseDown);
        // Sent to the native window in window coordinates, so Qt does the hit testing that a press
        // sent straight to a widget would skip. The release ends the mouse grab that the press
        // began.
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, pos);
        QCOMPARE(w->childAt(pos)->objectName(), receiver);
        // Checks both directions: a press below an icon must start exactly one drag, and one on an
        // icon must start none.
        QCOMPARE(downs.count(), receiver == "imgBackground" ? 1 : 0);
    }

    // A link acts when the mouse is pressed on it, once; its own target decides who opens it.
    void labelLinksActOnPress_data()
    {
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
        // The host owns the label and deletes it when it goes out of scope.
        auto *label = new THTMLabel("lbTest", &host);
        label->setGeometry(0, 0, 300, 60);
        auto opener = std::make_shared<TRecordingOpener>();
        // This reference looks into the opener, which the local shared pointer keeps alive until
        // the test ends.
        const QStringList &opened = opener->opened;
        label->setOpener(opener);
        QSignalSpy anchors(label, &THTMLabel::anchorClick);
        // The long run of wide letters makes sure that the point (20, 6) falls on the link's text.
        label->setHTMLText("<a href=\"" + target + "\">WWWWWWWWWWWWWWWW</a>");
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The pointer is moved onto the link first, because mousePress() sends no move of its own
        // and the label may go by where the pointer was last seen.
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 6), label->mapToGlobal(QPointF(20, 6)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(20, 6));
        // The sum over both routes must be one: the link was either opened or reported as an
        // anchor, not both and not twice. Which of the two is checked after the release, which
        // must add nothing.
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
        // A full click on the empty part of the label leaves the total at one, so the earlier link
        // is not remembered once the pointer has left it.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(290, 50));
        QCOMPARE(opened.size() + anchors.count(), 1);
    }
};

QTEST_MAIN(TestMainMouse)
#include "test_mainmouse.moc"
