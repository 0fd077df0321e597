// The poster viewer window: the order of ShowPanelPoster, the failure path, zoom controls,
// panning, layout, and the main window's three poster hot zones.
#include "core/appstate.h"
#include "tests/poster/posterfixtures.h"
#include "tests/support/eventwait.h"
#include "tests/support/testparts.h"
#include "tools/jpegwriter/jpegwriter.h"
#include "ui/hotzone.h"
#include "ui/posterview.h"
#include "ui/u_imageviewer.h"
#include "ui/u_main.h"

#include <QAccessible>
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

#include <sys/stat.h>

namespace {

// This bare title is what the window carries until a zoom step or reset is taken. Tests that
// expect an input to be ignored compare against it, because even a reset would leave "Zoom: 1.0"
// behind.
const QString kTitle = QStringLiteral("Cockpit Panel Poster Viewer");
const QString kLoading = QStringLiteral("Loading high resolution cockpit image...");
const QString kPan = QStringLiteral("Use the scroll bars or click and drag to pan around the image.");

// Builds the title expected after a step: zoomTitle("1.1") gives "Cockpit Panel Poster Viewer -
// Zoom: 1.1". The figure is passed as text, so the comparison also fixes its one decimal place.
QString zoomTitle(const char *zoom)
{
    return kTitle + QStringLiteral(" - Zoom: ") + QLatin1String(zoom);
}

// Delivers the event before returning, so a check can follow on the next line. The caller must
// keep Qt's convention for the two button arguments: `buttons` is the state after the event, so a
// press includes its own button, a release leaves it out, and a move passes NoButton with whatever
// is still held.
void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// The full form, with both axes and an optional pixel distance. Angles are in eighths of a degree,
// so 120 is one notch of an ordinary wheel. A null `pixels` is what a plain mouse reports;
// touchpads may fill it in.
void sendWheel(QWidget *target, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               QPoint pixels = QPoint())
{
    QWheelEvent event(QPointF(at), target->mapToGlobal(QPointF(at)), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Records the keys that reach it.
class TKeyLog : public QWidget
{
public:
    // Key presses in order of arrival, as portable text such as "Ctrl+Right".
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QTest presses the modifier keys as separate events before the key itself. Without this
        // filter "Ctrl+Right" would log two entries, one for Ctrl and one for the combination, and
        // no longer equal the single expected string.
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            keys << QKeySequence(event->keyCombination()).toString(QKeySequence::PortableText);
    }
};

// Short form for an ordinary vertical wheel. The type of the third argument picks the overload: an
// int is a vertical turn, a QPoint gives both axes.
void sendWheel(QWidget *target, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendWheel(target, at, QPoint(0, delta), modifiers);
}

} // namespace

// A typical test takes a fresh viewer from makeViewer(), opens a poster by a path relative to
// AppDir, sends events to the view and reads the result back from the title, the scroll position
// or the view's state. ShowPanelPoster runs the event loop during its pause and returns after the
// load has ended, so what must be seen during the pause is captured by a zero timer set before the
// call.
class TestPosterViewer : public QObject
{
    Q_OBJECT
private:
    // Holds the poster files shared by the tests. It lives as long as the test object and deletes
    // the folder with it.
    QTemporaryDir m_dir;
    // Filled by the viewer that makeViewer() made. There is one list for the whole class, so a
    // second viewer in the same test starts it again from empty.
    QStringList m_reports;

    // A viewer whose failure reports are collected instead of shown in a message box.
    std::unique_ptr<TfrmImageViewer> makeViewer(QWidget *keyTarget = nullptr)
    {
        // The viewer gets `keyTarget` as the receiver of keys it does not use; null means there is
        // none. The target must outlive the viewer, so a test declares it first.
        auto viewer = std::make_unique<TfrmImageViewer>(keyTarget);
        // Reports left by an earlier test or data row would otherwise spoil the checks on the
        // number of reports.
        m_reports.clear();
        // The handler captures `this`, which is fine because each viewer is a local of a test
        // method and is gone before the test object. It also keeps a failing load from opening a
        // message box that would block the run.
        viewer->setErrorReport([this](const QString &message) { m_reports << message; });
        return viewer;
    }

    // The seed decides the picture's content, so a test can build the same picture again from size
    // and seed and compare pixels with it; smallPosterIsCentredOverBackground() does this with 400
    // x 300 and seed 3.
    void writePoster(const QString &name, QSize size, quint32 seed)
    {
        poster::TJpegWriteOptions options;
        options.restartRows = 1;
        QVERIFY(
            fixtures::writeFile(m_dir.filePath(QStringLiteral("Panel Graphics/") + name),
                                poster::encodeJpeg(fixtures::testPicture(size.width(), size.height(), seed), options)));
    }

private slots:
    // QtTest finds these slots by name: initTestCase runs once at the start, init before each test
    // function and again before each data row, and a slot ending in _data supplies the rows for
    // the slot of the same name without the ending. Rename such a pair together, or the test loses
    // its rows.
    void initTestCase();
    void init();
    void showPanelPosterInOrder();
    void secondPosterReusesWindowAndResetsScale();
    void posterAskedForDuringThePauseWins();
    void posterDecodesDuringThePause();
    void minimisedViewerIsRestored();
    void failedLoad_data();
    void failedLoad();
    void zoomControls_data();
    void zoomControls();
    void wheelZoomsAboutCursorButtonsAboutCentre();
    void dragStart_data();
    void dragStart();
    void dragPansWithNearestThenLanczos();
    void arrowKeysPan();
    void viewerKeys_data();
    void viewerKeys();
    void sidewaysWheelPans_data();
    void sidewaysWheelPans();
    void unusedKeysGoToTheMainWindow_data();
    void unusedKeysGoToTheMainWindow();
    void memoryIsGivenBackAfterAWhileHidden();
    void accessibleNamesAndRoles();
    void layout();
    void smallPosterIsCentredOverBackground();
    void closingOnlyHides();
    void hotZonesOpenTheirPosters_data();
    void hotZonesOpenTheirPosters();
    void hotZoneWithoutViewerDoesNothing();
};

void TestPosterViewer::initTestCase()
{
    // The three posters have different sizes on purpose: imageSize() alone then tells which one is
    // loaded. Overhead is larger than the 620 x 595 view both ways, so it can be scrolled, while
    // Center Console is smaller than the view and cannot. Changing a size breaks the expected
    // numbers in the fit, drag and centring tests.
    QVERIFY(m_dir.isValid());
    writePoster(QStringLiteral("Overhead.jpg"), QSize(1600, 1000), 1);
    writePoster(QStringLiteral("Instrument.jpg"), QSize(900, 700), 2);
    writePoster(QStringLiteral("Center Console.jpg"), QSize(400, 300), 3);
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Empty.jpg"), QByteArray("")));
    // Real PNG data stored under a .jpg name, so that the row expecting "holds a PNG picture" can
    // pass only if the content is examined rather than the extension.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    fixtures::testPicture(50, 50).save(&buffer, "PNG");
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Picture.jpg"), png));
    // The cut file is made from the first half of Overhead.jpg, so that poster must already be
    // written. The start is a genuine JPEG and only the end is missing.
    QFile overhead(m_dir.filePath("Panel Graphics/Overhead.jpg"));
    QVERIFY(overhead.open(QIODevice::ReadOnly));
    QVERIFY(fixtures::writeFile(m_dir.filePath("Panel Graphics/Cut.jpg"), overhead.read(overhead.size() / 2)));
    // mkfifo returns 0 on success, and the path is passed as the bytes the file system uses.
    // Nothing ever opens the writing end, so a plain blocking open for reading would hang the
    // test.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("Panel Graphics/Pipe.jpg")).constData(), 0600), 0);
}

void TestPosterViewer::init()
{
    // Set again before each test and row, because creating a main window changes this global. The
    // trailing slash is needed: paths are formed by plain joining, as in AppDir + "Panel
    // Graphics/Gone.jpg".
    AppDir = m_dir.path() + QLatin1Char('/');
}

// Scale reset, grey fill, loading caption and the window shown all before the pause; the pan
// caption after the load; the window caption untouched.
void TestPosterViewer::showPanelPosterInOrder()
{
    // The flag starts false and the caption empty, so the checks fail if the timer does not fire
    // inside the call. The lambda writes to locals by reference, and giving the viewer as the
    // timer's context drops a pending call if the viewer is destroyed first.
    auto viewer = makeViewer();
    bool shownDuringPause = false;
    QString captionDuringPause;
    // The first event the pause lets run looks; a timer's time could come only after the pause.
    QTimer::singleShot(0, viewer.get(), [&] {
        shownDuringPause = viewer->isVisible();
        captionDuringPause = viewer->topCaption();
    });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QVERIFY(shownDuringPause);
    QCOMPARE(captionDuringPause, kLoading);
    QCOMPARE(viewer->topCaption(), kPan);
    QCOMPARE(viewer->viewer()->imageSize(), QSize(1600, 1000));
    QCOMPARE(viewer->scale(), 1.0f);
    // Loading sets the scale to 1.0 without taking a zoom step, so no zoom figure appears in the
    // title.
    QCOMPARE(viewer->windowTitle(), kTitle);
    QVERIFY(m_reports.isEmpty());
}

// Separates the two things a zoom leaves behind. Three steps give scale 1.3 and the title "1.3";
// opening the next poster puts the scale back to 1.0 but does not rewrite the title, so at the end
// the title says 1.3 while the picture is drawn at 1.0.
void TestPosterViewer::secondPosterReusesWindowAndResetsScale()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    for (int i = 0; i < 3; ++i)
        viewer->btnImageZoomInClick();
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.3"));

    // Start values that are wrong on purpose: grey must become true and the scale must become 1.0,
    // so a timer that never ran cannot pass for success.
    bool greyDuringPause = false;
    float scaleDuringPause = 0;
    // The first event the pause lets run looks; a timer's time could come only after the pause.
    QTimer::singleShot(0, viewer.get(), [&] {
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
    // The calls nest: the inner ShowPanelPoster runs from a timer inside the outer one's pause and
    // finishes before the outer call goes on. The outer call must then notice that it has been
    // overtaken. The final size tells the outcome: 400 x 300 is the inner request, 1600 x 1000
    // would mean that the outer one loaded over it.
    auto viewer = makeViewer();
    // Asked for by the first event the pause lets run, as a click there would be.
    QTimer::singleShot(0, viewer.get(),
                       [&] { viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg")); });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QCOMPARE(viewer->viewer()->imageSize(), QSize(400, 300));
    QCOMPARE(viewer->topCaption(), kPan);
    QVERIFY(m_reports.isEmpty());
}

// The decode runs while the window shows its loading caption: a poster decoded within the pause
// still appears only after it.
void TestPosterViewer::posterDecodesDuringThePause()
{
    // Waiting inside the timer handler holds the outer call in its pause, so the decode is known
    // to be finished while the caption is read. If the end of the decode itself put the poster on
    // show, the caption would already be the pan text.
    auto viewer = makeViewer();
    bool decodedDuringPause = false;
    QString captionWhenDecoded;
    // The first event the pause lets run waits there for the decode, however long it takes.
    QTimer::singleShot(0, viewer.get(), [&] {
        decodedDuringPause = QTest::qWaitFor([&] { return viewer->preparation().isFinished(); }, 60000);
        captionWhenDecoded = viewer->topCaption();
    });
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
    QVERIFY2(decodedDuringPause, "the decode did not finish within a minute");
    QCOMPARE(captionWhenDecoded, kLoading);
    QCOMPARE(viewer->topCaption(), kPan);
    QCOMPARE(viewer->viewer()->imageSize(), QSize(400, 300));
}

void TestPosterViewer::minimisedViewerIsRestored()
{
    // Being minimised is a window state kept apart from visibility, so showing the window again is
    // not enough; the state itself has to be cleared. That is why both are checked.
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
    viewer->showMinimized();
    QVERIFY(viewer->isMinimized());
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    QVERIFY(!viewer->isMinimized());
    QVERIFY(viewer->isVisible());
}

// `reason` is the exact tail of the report. `posterBefore` makes the test open a good poster
// first, and it is also the expected answer to whether a grey picture remains afterwards.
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
    QTest::newRow("cut short, a poster shown before")
        << "Panel Graphics/Cut.jpg"
        << "the file is cut short: it ends before the end of the picture" << true;
    // A pipe with no writer: refused at once, the window never waits on it.
    QTest::newRow("named pipe") << "Panel Graphics/Pipe.jpg"
                                << "it is a named pipe, not a picture file" << false;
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
    // Exactly one report: the good poster opened first must add none, and the failure must not be
    // reported twice.
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.front(),
             QStringLiteral("Cannot open poster %1: %2").arg(QDir::toNativeSeparators(AppDir + file), reason));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->topCaption(), kLoading);
    // A greyed view still counts as having an image, although its poster() is null. With nothing
    // opened before, both hasImage() and isGrey() are false.
    QCOMPARE(viewer->viewer()->hasImage(), posterBefore);
    QCOMPARE(viewer->viewer()->isGrey(), posterBefore);
    QCOMPARE(viewer->viewer()->poster(), nullptr); // nothing is shown
    // The viewer goes on working.
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    // The caption must move on from the loading text, and the count stays at the one earlier
    // report because the list is emptied only by makeViewer().
    QCOMPARE(viewer->topCaption(), kPan);
    QCOMPARE(m_reports.size(), 1);
}

// `actions` is a list of words separated by single spaces, carried out in order by zoomControls().
// A word of one character is typed as a key; longer words name a button click or a wheel turn. A
// row whose title is the bare kTitle claims that no step was taken at all.
void TestPosterViewer::zoomControls_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("title");
    QTest::newRow("zoom-in button") << "in" << zoomTitle("1.1");
    QTest::newRow("zoom-out button") << "out out" << zoomTitle("0.8");
    QTest::newRow("reset button") << "in in reset" << zoomTitle("1.0");
    QTest::newRow("eleventh zoom-in refused") << QStringList(11, "in").join(' ') << zoomTitle("2.0");
    QTest::newRow("tenth zoom-out refused") << QStringList(10, "out").join(' ') << zoomTitle("0.1");
    // Twelve steps in are ten taken, up to 2.0, and two refused. The step out then starts from 2.0
    // and gives 1.9, so refused steps are not stored up.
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
    // A high-resolution wheel or a touchpad: one step per 120 units turned.
    QTest::newRow("four small turns make one step") << "fine fine fine fine" << zoomTitle("1.1");
    // Each "fine" is a turn of -30 units. Three make -90, short of a notch, so nothing happens;
    // four make -120 and one step in; eight make -240 and two steps.
    QTest::newRow("less than a notch does nothing") << "fine fine fine" << kTitle;
    QTest::newRow("eight small turns make two steps") << QStringList(8, "fine").join(' ') << zoomTitle("1.2");
    // The plain sum here is -90 + 30 - 60 = -120, which would zoom in if small turns were merely
    // added up. Dropping the remainder at each change of direction leaves 30 after the turn back,
    // and then only -60 at the end, so no step is taken.
    QTest::newRow("a turn back starts afresh") << "fine fine fine fineBack fine fine" << kTitle;
    QTest::newRow("a turn of nothing does nothing") << "none none" << kTitle;
}

// Plays one row's actions against a fresh viewer and checks only the end state. A word that
// matches no branch fails the test, so a typing slip in the table cannot pass as an input that
// does nothing.
void TestPosterViewer::zoomControls()
{
    QFETCH(QString, actions);
    QFETCH(QString, title);
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QWidget *viewport = viewer->viewer()->viewport();
    // A point well inside the viewport, away from the scroll bars and the top bar, which have
    // actions of their own.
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
        else if (action == "fine")
            sendWheel(viewport, inside, -30);
        else if (action == "fineBack")
            sendWheel(viewport, inside, 30);
        else if (action == "none")
            sendWheel(viewport, inside, 0);
        else if (action == "dblclick")
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, inside);
        else
            QFAIL(qPrintable("unknown action " + action));
    }
    QCOMPARE(viewer->windowTitle(), title);
    // The viewer keeps its scale as a float and the view as a double. Widening is exact, so the
    // two must agree even where the float is only near the printed figure.
    QCOMPARE(viewer->viewer()->scale(), double(viewer->scale()));
}

// The wheel keeps the picture point under the cursor where it is; buttons keep the middle.
void TestPosterViewer::wheelZoomsAboutCursorButtonsAboutCentre()
{
    // Scrolling away from the corner first matters: at an edge the scroll range would clamp the
    // position and the point could not be held. The wheel part goes 1.0, 1.1, 1.0, 0.9, and at
    // each of these scales the poster is still larger than the view in both directions.
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    view->scrollBy(400, 200);
    const QPoint cursor(150, 120);
    const QPointF under = view->imagePointAt(cursor);
    sendWheel(view->viewport(), cursor, -120);
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.1"));
    // The scroll position is in whole pixels, so the point cannot be held exactly. The allowance
    // is one picture pixel after a single step and 1.5 after three, as rounding can add up.
    QVERIFY(QLineF(view->imagePointAt(cursor), under).length() < 1.0);
    sendWheel(view->viewport(), cursor, 120);
    sendWheel(view->viewport(), cursor, 120);
    QVERIFY(QLineF(view->imagePointAt(cursor), under).length() < 1.5);

    // Taken anew at scale 0.9, so the drift of the wheel steps does not count against the buttons.
    // The two clicks bring the scale back to 1.1.
    const QPointF middle = view->imagePointAt(view->viewportCentre());
    viewer->btnImageZoomInClick();
    viewer->btnImageZoomInClick();
    QVERIFY(QLineF(view->imagePointAt(view->viewportCentre()), middle).length() < 1.5);
}

// Buttons and modifiers travel as plain ints and are turned back into Qt types in the test. These
// rows check that the window passes real events on to the drag logic, including the modifiers.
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
    // Starting at (300, 300) leaves room on all sides, so the expected movement is not cut off by
    // the end of the scroll range.
    view->scrollBy(300, 300);
    const QPoint before = view->scrollPosition();
    const auto pressed = Qt::MouseButton(button);
    sendMouse(view->viewport(), QEvent::MouseButtonPress, QPoint(300, 300), pressed, pressed,
              Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewer->dragActive(), drags);
    QCOMPARE(view->filter(), drags ? poster::TFilter::Nearest : poster::TFilter::Lanczos);
    // The mouse goes from (300, 300) to (250, 260), 50 left and 40 up. The picture follows it, so
    // the scroll position grows by (50, 40). If the press did not start a drag, the same move must
    // scroll nothing.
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
    // Movements are compared with this position. The moves are (+30, +20) and then (+30, -30),
    // together (+60, -10) for the mouse and so (-60, +10) for the scroll position. Measuring each
    // move from the press point instead of the last point would give a different sum.
    const QPoint start = view->scrollPosition();
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(viewport->cursor().shape(), Qt::SizeAllCursor);
    sendMouse(viewport, QEvent::MouseMove, QPoint(130, 120), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(160, 90), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(view->scrollPosition(), start + QPoint(-60, 10)); // the picture follows the mouse
    // The event still lists the left button as held, as it would be when only the right one is let
    // go.
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(160, 90), Qt::RightButton, Qt::LeftButton);
    QVERIFY(viewer->dragActive());
    QCOMPARE(view->filter(), poster::TFilter::Nearest);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(160, 90), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!viewer->dragActive());
    QCOMPARE(view->filter(), poster::TFilter::Lanczos);
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    // A move after the release must leave the scroll position alone, which shows that the drag has
    // really ended and not just the pointer changed.
    sendMouse(viewport, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->scrollPosition(), start + QPoint(-60, 10));
}

void TestPosterViewer::arrowKeysPan()
{
    // The step size is not fixed here, only its regularity: after one step right and two down, y
    // must exceed x. One step left then returns x to 0, and one step up leaves half of the height
    // moved, which holds only if the steps are equal and none was cut off by the range.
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

void TestPosterViewer::viewerKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("place"); // where the view is scrolled to: start, end or middle
    // The 1600 x 1000 poster fits the 620 x 595 view at 0.3875: the step below is 0.3.
    QTest::newRow("F fits the poster") << "F" << zoomTitle("0.3") << "start";
    // The fit does not depend on the scale before it: from 1.2 it lands on the same 0.3. The width
    // decides, since 620 / 1600 is less than 595 / 1000; at 0.4 the poster would be 640 wide and
    // no longer fit, at 0.3 it is 480 x 300.
    QTest::newRow("F after zooming in") << "+ + F" << zoomTitle("0.3") << "start";
    QTest::newRow("End goes to the far corner") << "End" << kTitle << "end";
    QTest::newRow("Home goes back") << "End Home" << kTitle << "start";
    // The far corner must be that of the enlarged picture, so the end position has to come from
    // the scroll range at 1.1, not from the one at 1.0.
    QTest::newRow("End after zooming in") << "+ End" << zoomTitle("1.1") << "end";
    QTest::newRow("Escape hides the viewer") << "Escape" << kTitle << "start";
}

void TestPosterViewer::viewerKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, place);
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    // Each word is read as a key sequence by Qt, so names such as "Home" and "Escape" work as well
    // as single characters.
    for (const QString &key : keys.split(' '))
        QTest::keySequence(view, QKeySequence(key));
    QCOMPARE(viewer->windowTitle(), title);
    QCOMPARE(viewer->isVisible(), !keys.contains("Escape"));
    // A fitted poster leaves nothing to scroll, so the check below that both scroll ranges are
    // above zero would fail. `place` is not looked at for these rows.
    if (keys.contains('F')) {
        QVERIFY(view->contentSize().width() <= view->width() && view->contentSize().height() <= view->height());
        return;
    }
    // Guards the next check: with an empty range the start and the end would be the same point and
    // the row would prove nothing.
    QVERIFY(view->scrollMaximum().x() > 0 && view->scrollMaximum().y() > 0);
    QCOMPARE(view->scrollPosition(), place == "end" ? view->scrollMaximum() : QPoint(0, 0));
}

// Angle and movement have opposite signs: -120 moves the view 120 to the right. Where a pixel
// distance is given it is used instead of the angle, so the swipe of -60 units and -45 pixels
// moves 45. The small vertical part of the drifting swipe must neither scroll nor zoom.
void TestPosterViewer::sidewaysWheelPans_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("moved"); // how far right the view moves
    QTest::newRow("wheel tilted right") << QPoint(-120, 0) << QPoint() << 0 << 120;
    QTest::newRow("wheel tilted left") << QPoint(120, 0) << QPoint() << 0 << -120;
    QTest::newRow("touchpad swipe") << QPoint(-60, 0) << QPoint(-45, 0) << 0 << 45;
    QTest::newRow("swipe with a little downward drift") << QPoint(-60, 10) << QPoint(-45, 8) << 0 << 45;
    QTest::newRow("with Shift nothing") << QPoint(-120, 0) << QPoint() << int(Qt::ShiftModifier) << 0;
    QTest::newRow("with Ctrl nothing") << QPoint(-120, 0) << QPoint() << int(Qt::ControlModifier) << 0;
}

// A sideways wheel or swipe pans without zooming.
void TestPosterViewer::sidewaysWheelPans()
{
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(int, modifiers);
    QFETCH(int, moved);
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    TPosterView *view = viewer->viewer();
    // Leaves more than 120 pixels on the left, so the leftward row is not cut short at zero.
    view->scrollBy(300, 100);
    const QPoint before = view->scrollPosition();
    sendWheel(view->viewport(), QPoint(200, 200), angle, Qt::KeyboardModifiers(modifiers), pixels);
    QCOMPARE(view->scrollPosition(), before + QPoint(moved, 0));
    QCOMPARE(viewer->windowTitle(), kTitle);
}

void TestPosterViewer::unusedKeysGoToTheMainWindow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("a study key") << "K" << true;
    QTest::newRow("Space") << "Space" << true;
    // The counterpart of the plain Right row below: the same key belongs to the viewer without
    // Ctrl and to the main window with it.
    QTest::newRow("seek with Ctrl+Right") << "Ctrl+Right" << true;
    QTest::newRow("Pause") << "Pause" << true;
    QTest::newRow("media play") << "Media Play" << true;
    QTest::newRow("zoom in") << "+" << false;
    QTest::newRow("fit") << "F" << false;
    QTest::newRow("plain arrow pans") << "Right" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void TestPosterViewer::unusedKeysGoToTheMainWindow()
{
    QFETCH(QString, key);
    QFETCH(bool, forwarded);
    // Takes the place of the main window. It is declared before the viewer, so it is destroyed
    // after it and the viewer never holds a dead pointer.
    TKeyLog main;
    auto viewer = makeViewer(&main);
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QTest::keySequence(viewer->viewer(), QKeySequence(key));
    // The whole list is compared, so a forwarded key must arrive exactly once, with its modifiers,
    // and a key used by the viewer must not arrive at all.
    QCOMPARE(main.keys,
             forwarded ? QStringList{QKeySequence(key).toString(QKeySequence::PortableText)} : QStringList{});
    // Without a main window the keys are simply not used.
    auto alone = makeViewer();
    // Opening a second viewer does not disturb the log checked above. The part that follows passes
    // simply by coming back from a key press with no receiver.
    alone->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
    QTest::keySequence(alone->viewer(), QKeySequence(key));
}

// The poster stays for a quick reopen, and goes once the viewer has been hidden for a while.
void TestPosterViewer::memoryIsGivenBackAfterAWhileHidden()
{
    auto viewer = makeViewer();
    // A short delay in place of the normal one, so the test need not wait long. The 250 ms wait
    // below is well past it: a release timer still running after the window was shown again would
    // have fired by then.
    viewer->setReleaseDelay(100);
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
    viewer->close();
    viewer->show(); // reopened before the time is up: kept
    QTest::qWait(250);
    QVERIFY(viewer->viewer()->poster());
    viewer->close();
    // Polls until the image is gone, since the release comes from the event loop some time after
    // close(). Loading another poster afterwards shows that an emptied viewer can still be used.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->viewer()->hasImage(), kEventWaitMs);
    QCOMPARE(viewer->viewer()->poster(), nullptr);
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QCOMPARE(viewer->viewer()->imageSize(), QSize(1600, 1000));
    QCOMPARE(viewer->topCaption(), kPan);
}

// What a screen reader finds: the caption with the zoom as the window's name, three named push
// buttons that can be pressed, and the poster as a named image.
void TestPosterViewer::accessibleNamesAndRoles()
{
    auto viewer = makeViewer();
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    const struct
    {
        const char *button;
        const char *name;
    } buttons[] = {{"btnImageZoomReset", "Reset zoom"}, {"btnImageZoomIn", "Zoom in"}, {"btnImageZoomOut", "Zoom out"}};
    for (const auto &b : buttons) {
        auto *button = viewer->findChild<QToolButton *>(b.button);
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(button);
        QVERIFY2(access, b.button);
        QCOMPARE(access->text(QAccessible::Name), QString(b.name));
        QCOMPARE(access->role(), QAccessible::PushButton);
        QVERIFY(access->state().focusable);
        QAccessibleActionInterface *actions = access->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    auto *zoomIn = viewer->findChild<QToolButton *>("btnImageZoomIn");
    // Presses the button through the accessibility interface, as assistive software would, and
    // expects the same effect as a click. The window's accessible name must follow the new title.
    QAccessible::queryAccessibleInterface(zoomIn)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCOMPARE(viewer->windowTitle(), zoomTitle("1.1"));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(viewer.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), zoomTitle("1.1"));

    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(viewer->viewer());
    QVERIFY(picture);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Overhead poster"));
    QVERIFY(picture->state().focusable);
    QAccessibleImageInterface *image = picture->imageInterface();
    QVERIFY(image);
    // After the press the scale is 1.1, so the two figures differ: the image size is the size as
    // drawn, while the description keeps the poster's own 1600 x 1000 pixels.
    QCOMPARE(image->imageSize(), viewer->viewer()->contentSize());
    QCOMPARE(image->imageDescription(), QStringLiteral("1600 x 1000 pixels"));
}

// Pins the window's geometry to the pixel. The 25 pixel bar and the 595 pixel view make up the 620
// pixel height.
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
    // The buttons are 28 wide and placed 29 apart, which leaves one pixel between them. The last
    // ends at 573 + 28 = 601, so 19 pixels stay free at the right edge.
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
    // Qt holds back the resize event of a hidden window until it is shown, so the window is shown
    // before it grows. The 180 extra pixels move the last button from 573 to 753, and the view
    // takes the 700 - 25 = 675 pixels below the bar.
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
    // In a 620 x 595 viewport this gives (110, 147), the odd pixel of the height being lost in the
    // division. The range of zero on the next line confirms that a poster narrower than the view
    // does not scroll.
    QCOMPARE(view->imageOffset(), QPoint((viewport.width() - 400) / 2, (viewport.height() - 300) / 2));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    const QImage shot = view->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(3, 3)), QColor(0xC8, 0xC8, 0xC8));
    const QPoint middle = view->imageOffset() + QPoint(200, 150);
    const QRgb expected = fixtures::testPicture(400, 300, 3).pixel(200, 150);
    const QRgb shown = shot.pixel(middle);
    // JPEG is lossy, so the pixel is compared with the generated picture within a tolerance. That
    // is enough to tell the picture from a wrong place or a plain fill.
    QVERIFY(std::abs(qRed(shown) - qRed(expected)) < 40 && std::abs(qGreen(shown) - qGreen(expected)) < 40);

    view->fillGrey();
    // The view is drawn afresh, and the same two points are read again: only the picture's area
    // may turn grey, and the background around it keeps its colour.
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
    // Hiding does not drop the poster straight away; memoryIsGivenBackAfterAWhileHidden() covers
    // its later release.
    QCOMPARE(viewer->viewer()->imageSize(), QSize(900, 700));
    viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->viewer()->imageSize(), QSize(1600, 1000));
    QTest::keyClick(viewer.get(), Qt::Key_Escape); // Escape hides it the same way
    QVERIFY(!viewer->isVisible());
}

// Each row uses a different mouse button, so together they cover left, right and middle. The zones
// are 110 wide with 6 pixels between them: 469 + 110 + 6 = 585, and 585 + 110 + 6 = 701. The last
// column is the size written by initTestCase(), which identifies the poster.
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
    // Press and release are both sent with the row's button. The viewer can be checked right after
    // them because the events are handled before these calls return, including the pause and the
    // load.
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
    // setImageViewer() is deliberately not called, so the click reaches a hot zone with nothing to
    // open. The main window must simply carry on.
    TfrmMain main(fakeMainParts());
    main.show();
    THotZone *hotZone = main.hotZone(QStringLiteral("btnOverheadImage"));
    QVERIFY(hotZone);
    QTest::mouseClick(hotZone, Qt::LeftButton);
    QVERIFY(main.isVisible());
}

// Creates the application object that these widget tests need. The include after it brings in the
// meta-object code, which is required because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestPosterViewer)
#include "test_poster_viewer.moc"
