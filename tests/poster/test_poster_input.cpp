// Zoom stepping and bounds of the poster viewer, and its pan-drag state machine.
#include "ui/pandrag.h"
#include "ui/posterzoom.h"

#include <QTest>

class TestPosterInput : public QObject
{
    Q_OBJECT
private slots:
    void zoomSteps_data();
    void zoomSteps();
    void zoomReachesBothBoundsJustOutside();
    void dragStart_data();
    void dragStart();
    void dragFollowsMouseAndEndsOnLeftRelease();
};

// Steps: '+' zoom in, '-' zoom out, 'r' reset. The caption is what the window shows: it only
// changes when a step is taken.
void TestPosterInput::zoomSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("refused");

    const QString prefix = QStringLiteral("Cockpit Panel Poster Viewer - Zoom: ");
    QTest::newRow("one step in") << "+" << prefix + "1.1" << 0;
    QTest::newRow("three steps in") << "+++" << prefix + "1.3" << 0;
    QTest::newRow("ten steps in reach 2.0") << QString(10, '+') << prefix + "2.0" << 0;
    QTest::newRow("the eleventh step in is refused") << QString(11, '+') << prefix + "2.0" << 1;
    QTest::newRow("further steps in stay refused") << QString(14, '+') << prefix + "2.0" << 4;
    QTest::newRow("down again after the top") << QString(11, '+') + "-" << prefix + "1.9" << 1;
    QTest::newRow("nine steps out reach 0.1") << QString(9, '-') << prefix + "0.1" << 0;
    QTest::newRow("the tenth step out is refused") << QString(10, '-') << prefix + "0.1" << 1;
    QTest::newRow("up again after the bottom") << QString(10, '-') + "+" << prefix + "0.2" << 1;
    QTest::newRow("in and out come back") << "+-+-" << prefix + "1.0" << 0;
    QTest::newRow("reset after zooming") << "+++r" << prefix + "1.0" << 0;
    QTest::newRow("reset from the bottom, then in") << QString(10, '-') + "r+" << prefix + "1.1" << 1;
    QTest::newRow("reset alone") << "r" << prefix + "1.0" << 0;
}

void TestPosterInput::zoomSteps()
{
    QFETCH(QString, steps);
    QFETCH(QString, caption);
    QFETCH(int, refused);

    TPosterZoom zoom;
    QString shown = QStringLiteral("Cockpit Panel Poster Viewer");
    int refusals = 0;
    for (const QChar step : steps) {
        const float before = zoom.Scale;
        bool taken = true;
        if (step == '+')
            taken = zoom.zoomIn();
        else if (step == '-')
            taken = zoom.zoomOut();
        else
            zoom.reset();
        if (taken) {
            shown = zoom.caption();
        } else {
            ++refusals;
            QCOMPARE(zoom.Scale, before); // a refused step changes nothing at all
        }
    }
    QCOMPARE(shown, caption);
    QCOMPARE(refusals, refused);
}

// The steps are taken in double precision and rounded to 32 bits each time, which drifts: the
// top lands a little above 2.0 and the bottom a little below 0.1, and both are the last steps.
void TestPosterInput::zoomReachesBothBoundsJustOutside()
{
    TPosterZoom up;
    for (int i = 0; i < 10; ++i)
        QVERIFY(up.zoomIn());
    QVERIFY(static_cast<double>(up.Scale) > 2.0);
    QVERIFY(static_cast<double>(up.Scale) < 2.0 + 1e-5);
    QVERIFY(!up.zoomIn());

    TPosterZoom down;
    for (int i = 0; i < 9; ++i)
        QVERIFY(down.zoomOut());
    QVERIFY(static_cast<double>(down.Scale) < 0.1);
    QVERIFY(static_cast<double>(down.Scale) > 0.1 - 1e-5);
    QVERIFY(!down.zoomOut());
}

void TestPosterInput::dragStart_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("drags");

    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
    QTest::newRow("plain left press") << left << left << 0 << false << true;
    QTest::newRow("keypad flag is not a modifier") << left << left << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("right press") << right << right << 0 << false << false;
    QTest::newRow("middle press") << middle << middle << 0 << false << false;
    QTest::newRow("shift and left") << left << left << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("ctrl and left") << left << left << int(Qt::ControlModifier) << false << false;
    QTest::newRow("alt and left") << left << left << int(Qt::AltModifier) << false << false;
    QTest::newRow("left while right is held") << left << (left | right) << 0 << false << false;
    QTest::newRow("right while left is held") << right << (left | right) << 0 << false << false;
    QTest::newRow("second press of a double-click") << left << left << 0 << true << false;
}

void TestPosterInput::dragStart()
{
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(int, modifiers);
    QFETCH(bool, doubleClick);
    QFETCH(bool, drags);

    TPanDrag drag;
    const bool started = drag.mouseDown(Qt::MouseButton(button), Qt::MouseButtons(buttons),
                                        Qt::KeyboardModifiers(modifiers), doubleClick, QPoint(40, 50));
    QCOMPARE(started, drags);
    QCOMPARE(drag.DragActive, drags);
    // Without a drag, moving the mouse scrolls nothing.
    QCOMPARE(drag.mouseMove(QPoint(10, 10)).has_value(), drags);
}

void TestPosterInput::dragFollowsMouseAndEndsOnLeftRelease()
{
    TPanDrag drag;
    QVERIFY(drag.mouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, false, QPoint(100, 100)));
    // The mouse moves right and down: the view scrolls left and up so the picture follows.
    QCOMPARE(drag.mouseMove(QPoint(130, 90)), std::optional<QPoint>(QPoint(-30, 10)));
    QCOMPARE(drag.DragLast, QPoint(130, 90));
    QCOMPARE(drag.mouseMove(QPoint(130, 90)), std::optional<QPoint>(QPoint(0, 0)));
    // Releasing another button changes nothing.
    QVERIFY(!drag.mouseUp(Qt::RightButton));
    QVERIFY(drag.DragActive);
    QVERIFY(drag.mouseUp(Qt::LeftButton));
    QVERIFY(!drag.DragActive);
    QVERIFY(!drag.mouseMove(QPoint(0, 0)).has_value());
    // A left release without a drag still restores the sharp filter.
    QVERIFY(drag.mouseUp(Qt::LeftButton));
}

QTEST_APPLESS_MAIN(TestPosterInput)
#include "test_poster_input.moc"
