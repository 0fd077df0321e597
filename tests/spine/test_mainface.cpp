// The main window's face: its fixed frameless frame, the controls built with it over their
// painted labels, where it opens and whom the keyboard belongs to, the volume's one source, the
// status line, and Exit.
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

// Checks the main window's construction, layout and wiring on real TfrmMain objects. Most tests
// build their own window on the stack from fakeMainParts(), find its controls by object name and
// read them back, often without ever showing the window. Qt Test runs initTestCase() first, and
// each function ending in _data feeds its rows to the test of the same name through QFETCH. The
// volume tests drive the fake player behind the window and need its deliver() call before the
// result is read, while the track test paints a slider alone into an image. QueueRun, AppDir and
// CurrentFolder are globals that outlive each window, so a test must not rely on what an earlier
// one left in them.
class TestMainFace : public QObject
{
    Q_OBJECT
private:
    // Made once and kept for the whole run; here only exitHidesAndCloses() opens a window on its
    // path.
    TMainWindowCourse m_course;

private slots:
    void initTestCase() { QVERIFY(m_course.make()); }

    void windowIsFixedFramelessAndTitled()
    {
        TfrmMain w(fakeMainParts());
        QCOMPARE(w.size(), QSize(840, 620));
        // Minimum and maximum both equal to the size are what make the window fixed; the size
        // alone would still allow resizing.
        QCOMPARE(w.minimumSize(), QSize(840, 620));
        QCOMPARE(w.maximumSize(), QSize(840, 620));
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
        // The lookups below run before show(), so a control created lazily on the first show or
        // paint would come back null and be named in the failure message.
        TfrmMain w(fakeMainParts());
        const char *const names[] = {"clbxSounds", "tbVolume",     "lbStatus",         "btnPlay",  "btnStop",
                                     "btnMisc",    "btnSelectAll", "btnOverheadImage", "btnClose", "btnAgree"};
        for (const char *name : names)
            QVERIFY2(w.findChild<QWidget *>(name), name);
        // isVisible() stays true for a widget that another one covers, so this loop passes behind
        // the conditions screen too. What actually lies on top is settled by the childAt() check
        // further down.
        w.show();
        for (const char *name : names)
            QVERIFY2(w.findChild<QWidget *>(name)->isVisible(), name);
        QWidget *conditions = w.findChild<QWidget *>("pnlConditions");
        for (const char *name : {"btnPlay", "clbxSounds", "btnClose"}) {
            // childAt() gives the deepest visible child at a point, which may be the panel itself
            // or something inside it. Both are accepted explicitly because isAncestorOf() is false
            // for a widget and itself.
            QWidget *top = w.childAt(w.findChild<QWidget *>(name)->geometry().center());
            QVERIFY2(top == conditions || conditions->isAncestorOf(top), name);
        }
    }

    void hotZonesSitOverTheirLabels_data()
    {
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
        // geometry() is relative to the parent, so the rectangles in the table are window
        // coordinates only as long as the window is the direct parent.
        QCOMPARE(zone->parentWidget(), static_cast<QWidget *>(&w));
        QCOMPARE(zone->geometry(), rect);
        QCOMPARE(zone->accessibleName(), label);
        QCOMPARE(zone->cursor().shape(), Qt::PointingHandCursor);
        if (name == "btnMisc" || name == "btnCenterConsole") {
            QCOMPARE(zone->minimumSize(), QSize(150, 55));
            QCOMPARE(zone->maximumSize(), QSize(150, 55));
        }
    }

    void startupValuesAndFocus()
    {
        // A value other than zero is planted first, so that the 0 expected below can only come
        // from the window's construction.
        QueueRun = 7;
        TfrmMain w(fakeMainParts());
        QCOMPARE(QueueRun, 0);
        QVERIFY(AppDir.endsWith('/'));
        QCOMPARE(AppDir, QCoreApplication::applicationDirPath() + "/");
        w.show();
        // QApplication::focusWidget() is null while no window of the program is active, so
        // exposure and activation must both succeed before any focus is compared.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(makeActive(w));
        QCOMPARE(CurrentFolder, QString("Recordings/Misc/"));
        // The conditions screen holds the keyboard until Agree; then the list has it.
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>("pnlConditions"));
        w.btnAgreeMouseUp();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.checkList()));
        // Centred on the screen, to the pixel.
        const QRect avail = w.screen()->availableGeometry();
        // The division is in whole pixels: an available area of 1920 x 1040 gives an offset of
        // (540, 210), and an odd remainder is dropped. The area's top left is added because it
        // need not be (0, 0), for instance with a taskbar at the top or on a second screen.
        QCOMPARE(w.pos(), avail.topLeft() + QPoint((avail.width() - 840) / 2, (avail.height() - 620) / 2));
    }

    // The player's volume is the one source: whoever sets it and whenever, the slider shows
    // it and the window passes it on to the desktop.
    void volumeHasOneSource_data()
    {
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
        // The spy is attached before any change, so it also records a report made while the window
        // is still hidden.
        QSignalSpy told(w.mediaPlayer(), &IMediaPlayer::volumeChanged);
        auto *slider = w.findChild<QSlider *>("tbVolume");
        if (!beforeShow) {
            w.show();
            // Agreeing takes the conditions screen away, so that the slider case can give the
            // slider the keyboard.
            w.btnAgreeMouseUp();
        }
        if (by == "window") {
            w.setVolume(30);
        } else if (by == "player") {
            playerOf(w)->setVolume(30);
        } else {
            slider->setFocus();
            // The slider starts one above the target and the Left key takes it down one step, so
            // 31 becomes 30 and this case ends on the same value as the others. It covers both a
            // set value and a key press.
            slider->setValue(31);
            QTest::keyClick(slider, Qt::Key_Left);
        }
        // In these rows the volume was set on a hidden window, and showing it must not put an
        // initial value back.
        if (beforeShow)
            w.show();
        playerOf(w)->deliver(); // the player reports from the event loop
        QCOMPARE(playerOf(w)->volume(), 30);
        QCOMPARE(slider->value(), 30);
        QVERIFY(!told.isEmpty());
        // Only the last report is compared, since the slider case may report 31 on its way to 30.
        QCOMPARE(told.last().at(0).toInt(), 30);
    }

    // The status line shows the controller's mark-up exactly as it is sent.
    void statusShowsTheMarkupAsSent()
    {
        TfrmMain w(fakeMainParts());
        auto *status = w.findChild<THTMLabel *>("lbStatus");
        QCOMPARE(status->htmlText(), QString("<b>Status:</b> Stopped"));
        // The controller's signal is emitted directly, so no recording has to play; the label must
        // have changed by the time emit returns, as nothing here runs the event loop.
        emit w.playback()->statusChanged("<b>Status:</b> Buffering");
        QCOMPARE(status->htmlText(), QString("<b>Status:</b> Buffering"));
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
        slider.resize(mainlayout::kVolumeRect.size());
        // The image is sized in device pixels, the logical size times the scale. Setting the ratio
        // before render() makes the painter scale by the same factor, so fractional scales show
        // their real rounding.
        QImage image((QSizeF(slider.size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        slider.render(&image);
        const QColor background = mainlayout::kVolumeColour;
        // The sample columns are logical 20 and 120 converted to device pixels: at 1.25x they are
        // 25 and 150.
        for (const int x : {qRound(20 * scale), qRound(120 * scale)}) {
            QList<QRgb> column;
            // Collects, from top to bottom, the pixels of one column that differ from the
            // background, so the first and last entries are the outer edges of the track.
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background.rgb())
                    column << image.pixel(x, y);
            // Three is the least that can hold frame, fill and frame. A failed QVERIFY leaves the
            // function, so first() and last() are never called on an empty list.
            QVERIFY(column.size() >= 3);
            // A light row sticking out above the frame would become the first entry, and one below
            // it the last, so these two comparisons catch a leak on either side.
            QCOMPARE(QColor(column.first()), QColor(0x33, 0x33, 0x33));
            QCOMPARE(QColor(column.last()), QColor(0x33, 0x33, 0x33));
            QVERIFY(column.contains(QColor(0xC8, 0xC8, 0xC8).rgb()));
        }
    }

    void exitHidesAndCloses()
    {
        auto w = makeWindow(m_course.path());
        // The spy must exist before the click, because closed may be emitted during it.
        QSignalSpy closed(w.get(), &TfrmMain::closed);
        QTest::mouseClick(w->hotZone("btnClose"), Qt::LeftButton);
        // Hiding has to happen within the click itself, while the closed signal is given time and
        // polled for with the event loop running.
        QVERIFY(!w->isVisible());
        // The close may wait for the address lookup, which fails at once here.
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kEventWaitMs);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMainFace)
#include "test_mainface.moc"
