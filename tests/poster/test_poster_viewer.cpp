// The poster viewer window: the order of ShowPanelPoster, the failure path, zoom controls,
// panning, layout, and the main window's three poster hot zones.
#include "appstate.h"
#include "hotzone.h"
#include "jpegwriter.h"
#include "posterfixtures.h"
#include "posterview.h"
#include "testparts.h"
#include "u_imageviewer.h"
#include "u_main.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const QString kTitle = QStringLiteral("Cockpit Panel Poster Viewer");
const QString kLoading = QStringLiteral("Loading high resolution cockpit image...");
const QString kPan = QStringLiteral("Use the scroll bars or click and drag to pan around the image.");

QString zoomTitle(const char *zoom)
{
    return kTitle + QStringLiteral(" - Zoom: ") + QLatin1String(zoom);
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

void sendWheel(QWidget *target, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void sendWheel(QWidget *target, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendWheel(target, at, QPoint(0, delta), modifiers);
}

} // namespace

class TestPosterViewer : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QStringList m_reports;

    // A viewer whose failure reports are collected instead of shown in a message box.
    std::unique_ptr<TfrmImageViewer> makeViewer()
    {
        auto viewer = std::make_unique<TfrmImageViewer>();
        m_reports.clear();
        viewer->setErrorReport([this](const QString &message) { m_reports << message; });
        return viewer;
    }

    void writePoster(const QString &name, QSize size, quint32 seed)
    {
        poster::TJpegWriteOptions options;
        options.restartRows = 1;
        QVERIFY(
            fixtures::writeFile(m_dir.filePath(QStringLiteral("Panel Graphics/") + name),
                                poster::EncodeJpeg(fixtures::testPicture(size.width(), size.height(), seed), options)));
    }

private slots:
    void initTestCase();
    void init();
    void showPanelPosterInOrder();
    void secondPosterReusesWindowAndResetsScale();
    void posterAskedForDuringThePauseWins();
    void failedLoad_data();
    void failedLoad();
    void zoomControls_data();
    void zoomControls();
    void wheelZoomsAboutCursorButtonsAboutCentre();
    void dragStart_data();
    void dragStart();
    void dragPansWithNearestThenLanczos();
    void arrowKeysPan();
    void layout();
    void smallPosterIsCentredOverBackground();
    void closingOnlyHides();
    void hotZonesOpenTheirPosters_data();
    void hotZonesOpenTheirPosters();
    void hotZoneWithoutViewerDoesNothing();
};

void TestPosterViewer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writePoster(QStringLiteral("Overhead.jpg"), QSize(1600, 1000), 1);
    writePoster(QStringLiteral("Instrument.jpg"), QSize(900, 700), 2);
    writePoster(QStringLiteral("Center Console.jpg"), QSize(400, 300), 3);
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Empty.jpg"), QByteArray("")));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    fixtures::testPicture(50, 50).save(&buffer, "PNG");
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Picture.jpg"), png));
    QFile overhead(m_dir.filePath("Panel Graphics/Overhead.jpg"));
    QVERIFY(overhead.open(QIODevice::ReadOnly));
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Cut.jpg"), overhead.read(overhead.size() / 2)));
}

void TestPosterViewer::init()
{
    AppDir = m_dir.path() + QLatin1Char('/');
}

// Scale reset, grey fill, loading caption and the window shown all before the pause; the pan
// caption after the load; the window caption untouched.
void TestPosterViewer::showPanelPosterInOrder()
{
    auto viewer = makeViewer();
    bool shownDuringPause = false;
    QString captionDuringPause;
    QTimer::singleShot(60, viewer.get(), [&] {
        shownDuringPause = viewer->isVisible();
        captionDuringPause = viewer->topCaption();
    });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QVERIFY(shownDuringPause);
    QCOMPARE(captionDuringPause, kLoading);
    QCOMPARE(viewer->topCaption(), kPan);
    QCOMPARE(viewer->viewer()->imageSize(), QSize(1600, 1000));
    QCOMPARE(viewer->scale(), 1.0f);
    QCOMPARE(viewer->windowTitle(), kTitle);
    QVERIFY(m_reports.isEmpty());
}

void TestPosterViewer::secondPosterReusesWindowAndResetsScale()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    for (int i = 0; i < 3; ++i)
        viewer->btnImageZoomInClick();
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.3"));

    bool greyDuringPause = false;
    float scaleDuringPause = 0;
    QTimer::singleShot(60, viewer.get(), [&] {
        greyDuringPause = viewer->viewer()->isGrey();
        scaleDuringPause = viewer->scale();
    });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    QVERIFY(greyDuringPause); // the previous poster does not stay visible while the next loads
    QCOMPARE(scaleDuringPause, 1.0f);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->viewer()->imageSize(), QSize(900, 700));
    QCOMPARE(viewer->viewer()->scale(), 1.0);
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.3")); // still the last zoom figure
}

// Handlers run inside the pause: a second hot-zone click there gets its own poster, and the
// first call does not load its poster over it afterwards.
void TestPosterViewer::posterAskedForDuringThePauseWins()
{
    auto viewer = makeViewer();
    QTimer::singleShot(50, viewer.get(),
                       [&] { viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg")); });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QCOMPARE(viewer->viewer()->imageSize(), QSize(400, 300));
    QCOMPARE(viewer->topCaption(), kPan);
    QVERIFY(m_reports.isEmpty());
}

void TestPosterViewer::failedLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("posterBefore");
    QTest::newRow("missing, nothing shown before") << "Panel Graphics/Gone.jpg"
                                                   << "the file does not exist" << false;
    QTest::newRow("missing, a poster shown before") << "Panel Graphics/Gone.jpg"
                                                    << "the file does not exist" << true;
    QTest::newRow("empty") << "Panel Graphics/Empty.jpg"
                           << "the file is empty" << true;
    QTest::newRow("PNG named .jpg") << "Panel Graphics/Picture.jpg"
                                    << "the file holds a PNG picture, not a JPEG picture" << true;
    QTest::newRow("cut short") << "Panel Graphics/Cut.jpg"
                               << "the file is cut short: it ends before the end of the picture" << false;
}

// A poster that cannot be opened is reported with its path and the reason; the window stays
// open with the loading caption and the previous poster grey.
void TestPosterViewer::failedLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(bool, posterBefore);
    auto viewer = makeViewer();
    if (posterBefore)
        viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
    viewer->ShowPanelPoster(file);
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.front(),
             QStringLiteral("Cannot open poster %1: %2").arg(QDir::toNativeSeparators(AppDir + file), reason));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->topCaption(), kLoading);
    QCOMPARE(viewer->viewer()->hasImage(), posterBefore);
    QCOMPARE(viewer->viewer()->isGrey(), posterBefore);
    // The viewer goes on working.
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    QCOMPARE(viewer->topCaption(), kPan);
    QCOMPARE(m_reports.size(), 1);
}

void TestPosterViewer::zoomControls_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("title");
    QTest::newRow("zoom-in button") << "in" << zoomTitle("1.1");
    QTest::newRow("zoom-out button") << "out out" << zoomTitle("0.8");
    QTest::newRow("reset button") << "in in reset" << zoomTitle("1.0");
    QTest::newRow("eleventh zoom-in refused") << QStringList(11, "in").join(' ') << zoomTitle("2.0");
    QTest::newRow("tenth zoom-out refused") << QStringList(10, "out").join(' ') << zoomTitle("0.1");
    QTest::newRow("a refused step keeps the caption") << QStringList(12, "in").join(' ') + " out" << zoomTitle("1.9");
    QTest::newRow("plus key") << "+ +" << zoomTitle("1.2");
    QTest::newRow("equals key (plus without Shift)") << "=" << zoomTitle("1.1");
    QTest::newRow("minus key") << "-" << zoomTitle("0.9");
    QTest::newRow("zero key") << "+ 0" << zoomTitle("1.0");
    QTest::newRow("wheel away from the user zooms out") << "wheelAway" << zoomTitle("0.9");
    QTest::newRow("wheel towards the user zooms in") << "wheelToward wheelToward" << zoomTitle("1.2");
    QTest::newRow("wheel with Shift does nothing") << "wheelAwayShift" << kTitle;
    QTest::newRow("wheel with Ctrl does nothing") << "wheelTowardCtrl" << kTitle;
    QTest::newRow("wheel over a scroll bar zooms too") << "wheelScrollBar" << zoomTitle("0.9");
    QTest::newRow("wheel over the top bar zooms too") << "wheelTop" << zoomTitle("1.1");
    // X11 reports a wheel turned with Alt held as a horizontal turn.
    QTest::newRow("Alt+wheel away, reported sideways, zooms out") << "altAwaySideways" << zoomTitle("0.9");
    QTest::newRow("Alt+wheel towards, reported sideways, zooms in") << "altTowardSideways" << zoomTitle("1.1");
    QTest::newRow("Alt+wheel reported as a turn zooms") << "altToward" << zoomTitle("1.1");
    QTest::newRow("Alt+wheel over a scroll bar zooms too") << "altScrollBar" << zoomTitle("0.9");
    QTest::newRow("Alt+wheel over the top bar zooms too") << "altTop" << zoomTitle("1.1");
    QTest::newRow("a sideways tilt does nothing") << "tiltView tiltScrollBar tiltTop" << kTitle;
    QTest::newRow("Alt with Shift or Ctrl does nothing") << "altShift altCtrl" << kTitle;
    QTest::newRow("double-click resets") << "in in in dblclick" << zoomTitle("1.0");
}

void TestPosterViewer::zoomControls()
{
    QFETCH(QString, actions);
    QFETCH(QString, title);
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QWidget *viewport = viewer->viewer()->viewport();
    const QPoint inside(200, 200);
    for (const QString &action : actions.split(' ')) {
        if (action == "in")
            QTest::mouseClick(viewer->findChild<QToolButton *>("btnImageZoomIn"), Qt::LeftButton);
        else if (action == "out")
            QTest::mouseClick(viewer->findChild<QToolButton *>("btnImageZoomOut"), Qt::LeftButton);
        else if (action == "reset")
            QTest::mouseClick(viewer->findChild<QToolButton *>("btnImageZoomReset"), Qt::LeftButton);
        else if (action.size() == 1)
            QTest::keyClick(viewer->viewer(), action.front().toLatin1());
        else if (action == "wheelAway")
            sendWheel(viewport, inside, 120);
        else if (action == "wheelToward")
            sendWheel(viewport, inside, -120);
        else if (action == "wheelAwayShift")
            sendWheel(viewport, inside, 120, Qt::ShiftModifier);
        else if (action == "wheelTowardCtrl")
            sendWheel(viewport, inside, -120, Qt::ControlModifier);
        else if (action == "wheelScrollBar")
            sendWheel(viewer->viewer()->verticalScrollBar(), QPoint(5, 5), 120);
        else if (action == "wheelTop")
            sendWheel(viewer->findChild<QLabel *>("pnlTop"), QPoint(50, 10), -120);
        else if (action == "altAwaySideways")
            sendWheel(viewport, inside, QPoint(120, 0), Qt::AltModifier);
        else if (action == "altTowardSideways")
            sendWheel(viewport, inside, QPoint(-120, 0), Qt::AltModifier);
        else if (action == "altToward")
            sendWheel(viewport, inside, QPoint(0, -120), Qt::AltModifier);
        else if (action == "altScrollBar")
            sendWheel(viewer->viewer()->verticalScrollBar(), QPoint(5, 5), QPoint(120, 0), Qt::AltModifier);
        else if (action == "altTop")
            sendWheel(viewer->findChild<QLabel *>("pnlTop"), QPoint(50, 10), QPoint(-120, 0), Qt::AltModifier);
        else if (action == "tiltView")
            sendWheel(viewport, inside, QPoint(120, 0));
        else if (action == "tiltScrollBar")
            sendWheel(viewer->viewer()->verticalScrollBar(), QPoint(5, 5), QPoint(-120, 0));
        else if (action == "tiltTop")
            sendWheel(viewer->findChild<QLabel *>("pnlTop"), QPoint(50, 10), QPoint(120, 0));
        else if (action == "altShift")
            sendWheel(viewport, inside, QPoint(120, 0), Qt::AltModifier | Qt::ShiftModifier);
        else if (action == "altCtrl")
            sendWheel(viewport, inside, QPoint(-120, 0), Qt::AltModifier | Qt::ControlModifier);
        else if (action == "dblclick")
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, inside);
        else
            QFAIL(qPrintable("unknown action " + action));
    }
    QCOMPARE(viewer->windowTitle(), title);
    QCOMPARE(viewer->viewer()->scale(), double(viewer->scale()));
}

// The wheel keeps the picture point under the cursor where it is; buttons keep the middle.
void TestPosterViewer::wheelZoomsAboutCursorButtonsAboutCentre()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    view->scrollBy(400, 200);
    const QPoint cursor(150, 120);
    const QPointF under = view->imagePointAt(cursor);
    sendWheel(view->viewport(), cursor, -120);
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.1"));
    QVERIFY(QLineF(view->imagePointAt(cursor), under).length() < 1.0);
    sendWheel(view->viewport(), cursor, 120);
    sendWheel(view->viewport(), cursor, 120);
    QVERIFY(QLineF(view->imagePointAt(cursor), under).length() < 1.5);

    const QPointF middle = view->imagePointAt(view->viewportCentre());
    viewer->btnImageZoomInClick();
    viewer->btnImageZoomInClick();
    QVERIFY(QLineF(view->imagePointAt(view->viewportCentre()), middle).length() < 1.5);
}

void TestPosterViewer::dragStart_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("drags");
    QTest::newRow("left") << int(Qt::LeftButton) << 0 << true;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << false;
    QTest::newRow("Shift and left") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl and left") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false;
}

void TestPosterViewer::dragStart()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, drags);
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    view->scrollBy(300, 300);
    const QPoint before = view->scrollPosition();
    const auto pressed = Qt::MouseButton(button);
    sendMouse(view->viewport(), QEvent::MouseButtonPress, QPoint(300, 300), pressed, pressed,
              Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewer->dragActive(), drags);
    QCOMPARE(view->filter(), drags ? poster::TFilter::Nearest : poster::TFilter::Lanczos);
    sendMouse(view->viewport(), QEvent::MouseMove, QPoint(250, 260), Qt::NoButton, pressed);
    QCOMPARE(view->scrollPosition(), drags ? before + QPoint(50, 40) : before);
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, QPoint(250, 260), pressed, Qt::NoButton);
    QVERIFY(!viewer->dragActive());
}

// While dragging: nearest-neighbour and the move pointer; on release: Lanczos and the default
// pointer. A right release in between changes nothing.
void TestPosterViewer::dragPansWithNearestThenLanczos()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    QWidget *viewport = view->viewport();
    view->scrollBy(500, 300);
    const QPoint start = view->scrollPosition();
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(viewport->cursor().shape(), Qt::SizeAllCursor);
    sendMouse(viewport, QEvent::MouseMove, QPoint(130, 120), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(160, 90), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(view->scrollPosition(), start + QPoint(-60, 10)); // the picture follows the mouse
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(160, 90), Qt::RightButton, Qt::LeftButton);
    QVERIFY(viewer->dragActive());
    QCOMPARE(view->filter(), poster::TFilter::Nearest);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(160, 90), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!viewer->dragActive());
    QCOMPARE(view->filter(), poster::TFilter::Lanczos);
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    sendMouse(viewport, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->scrollPosition(), start + QPoint(-60, 10));
}

void TestPosterViewer::arrowKeysPan()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    const QPoint moved = view->scrollPosition();
    QVERIFY(moved.x() > 0 && moved.y() > moved.x());
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->scrollPosition(), QPoint(0, moved.y() / 2));
}

void TestPosterViewer::layout()
{
    auto viewer = makeViewer();
    QCOMPARE(viewer->size(), QSize(620, 620));
    QCOMPARE(viewer->minimumSize(), QSize(620, 620));
    QCOMPARE(viewer->windowTitle(), kTitle);
    auto *top = viewer->findChild<QLabel *>("pnlTop");
    QVERIFY(top);
    QCOMPARE(top->geometry(), QRect(0, 0, 620, 25));
    QCOMPARE(top->palette().color(QPalette::Window), QColor(0x48, 0x48, 0x48));
    QCOMPARE(top->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(top->font().bold());
    QCOMPARE(top->text(), kPan);
    QCOMPARE(viewer->viewer()->objectName(), QString("imgViewer"));
    QCOMPARE(viewer->viewer()->geometry(), QRect(0, 25, 620, 595));

    const struct
    {
        const char *name;
        int x;
    } buttons[] = {{"btnImageZoomReset", 515}, {"btnImageZoomIn", 544}, {"btnImageZoomOut", 573}};
    for (const auto &b : buttons) {
        auto *button = viewer->findChild<QToolButton *>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->geometry(), QRect(b.x, -2, 28, 28));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->iconSize(), QSize(16, 16));
        QVERIFY(!button->icon().isNull());
    }
    // Anchored to the right edge when the window grows.
    viewer->show();
    viewer->resize(800, 700);
    QCOMPARE(viewer->findChild<QToolButton *>("btnImageZoomOut")->geometry(), QRect(753, -2, 28, 28));
    QCOMPARE(viewer->viewer()->geometry(), QRect(0, 25, 800, 675));
    QCOMPARE(top->width(), 800);
}

// A poster smaller than the view sits in the middle of the #C8C8C8 background; a grey-filled
// one shows #AAAAAA where the picture was.
void TestPosterViewer::smallPosterIsCentredOverBackground()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
    TPosterView *view = viewer->viewer();
    const QSize viewport = view->viewport()->size();
    QCOMPARE(view->imageOffset(), QPoint((viewport.width() - 400) / 2, (viewport.height() - 300) / 2));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    const QImage shot = view->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(3, 3)), QColor(0xC8, 0xC8, 0xC8));
    const QPoint middle = view->imageOffset() + QPoint(200, 150);
    const QRgb expected = fixtures::testPicture(400, 300, 3).pixel(200, 150);
    const QRgb shown = shot.pixel(middle);
    QVERIFY(std::abs(qRed(shown) - qRed(expected)) < 40 && std::abs(qGreen(shown) - qGreen(expected)) < 40);

    view->fillGrey();
    const QImage grey = view->viewport()->grab().toImage();
    QCOMPARE(QColor(grey.pixel(middle)), QColor(0xAA, 0xAA, 0xAA));
    QCOMPARE(QColor(grey.pixel(3, 3)), QColor(0xC8, 0xC8, 0xC8));
}

void TestPosterViewer::closingOnlyHides()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->close()); // refused: it hides instead
    QVERIFY(!viewer->isVisible());
    QCOMPARE(viewer->viewer()->imageSize(), QSize(900, 700));
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->viewer()->imageSize(), QSize(1600, 1000));
    QTest::keyClick(viewer.get(), Qt::Key_Escape); // Escape hides it the same way
    QVERIFY(!viewer->isVisible());
}

void TestPosterViewer::hotZonesOpenTheirPosters_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("button");
    QTest::addColumn<QSize>("poster");
    QTest::newRow("overhead") << "btnOverheadImage"
                              << "Overhead Panel Poster" << QRect(469, 20, 110, 40) << int(Qt::LeftButton)
                              << QSize(1600, 1000);
    QTest::newRow("main instrument, right button")
        << "btnMainInstrumentImage"
        << "Main Instrument Panel Poster" << QRect(585, 20, 110, 40) << int(Qt::RightButton) << QSize(900, 700);
    QTest::newRow("center console, middle button")
        << "btnCenterConsoleImage"
        << "Center Console Panel Poster" << QRect(701, 20, 110, 40) << int(Qt::MiddleButton) << QSize(400, 300);
}

// Each poster hot zone, on any mouse button, opens the viewer with its own poster, centred
// over the main window.
void TestPosterViewer::hotZonesOpenTheirPosters()
{
    QFETCH(QString, zone);
    QFETCH(QString, label);
    QFETCH(QRect, rect);
    QFETCH(int, button);
    QFETCH(QSize, poster);
    TfrmMain main(fakeMainParts());
    auto viewer = makeViewer();
    main.setImageViewer(viewer.get());
    main.move(120, 80);
    main.show();
    QApplication::setActiveWindow(&main);
    AppDir = m_dir.path() + QLatin1Char('/'); // the main window set it to the test's own folder
    THotZone *hotZone = main.hotZone(zone);
    QVERIFY(hotZone);
    QCOMPARE(hotZone->geometry(), rect);
    QCOMPARE(hotZone->accessibleName(), label);
    QTest::mousePress(hotZone, Qt::MouseButton(button));
    QTest::mouseRelease(hotZone, Qt::MouseButton(button));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->viewer()->imageSize(), poster);
    QVERIFY(m_reports.isEmpty());
    // Within the window frame's few pixels, which only exist once the window is shown.
    QVERIFY((viewer->frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 8);
}

void TestPosterViewer::hotZoneWithoutViewerDoesNothing()
{
    TfrmMain main(fakeMainParts());
    main.show();
    THotZone *hotZone = main.hotZone(QStringLiteral("btnOverheadImage"));
    QVERIFY(hotZone);
    QTest::mouseClick(hotZone, Qt::LeftButton);
    QVERIFY(main.isVisible());
}

QTEST_MAIN(TestPosterViewer)
#include "test_poster_viewer.moc"
