// The volume slider reports what the user does to it, before the new position is applied, and
// stays quiet when the program sets it.
#include "ui/volumeslider.h"

#include <QTest>
#include <QWheelEvent>

// Drives a volume slider with keys, clicks, a drag and the wheel, and checks which positions it
// reports, what its value was at each report and where it ends up. Each data row encodes one
// gesture as a kind and an argument around a colon, which userMoves() decodes and plays on a fresh
// slider. A second test sets the value from code and expects silence.
class TestVolumeSlider : public QObject
{
    Q_OBJECT

private slots:
    void userMoves_data();
    void userMoves();
    void settingFromCodeReportsNothing();
};

namespace {

void wheel(QWidget *widget, int degrees)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts wheel angles in eighths of a degree, so 15 degrees become 120, one notch.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, degrees * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the reports are in before this returns.
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestVolumeSlider::userMoves_data()
{
    // Starting from 50 on the 143-pixel slider (thumb 8 pixels wide, 135 pixels of travel).
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("valueAfter");
    QTest::newRow("right arrow") << "key:right" << QList<int>{51} << 51;
    QTest::newRow("left arrow") << "key:left" << QList<int>{49} << 49;
    QTest::newRow("page up moves one step") << "key:pageup" << QList<int>{51} << 51;
    QTest::newRow("end") << "key:end" << QList<int>{100} << 100;
    QTest::newRow("home") << "key:home" << QList<int>{0} << 0;
    QTest::newRow("click at the right end jumps there") << "click:142" << QList<int>{100} << 100;
    QTest::newRow("click at the left end jumps there") << "click:0" << QList<int>{0} << 0;
    // Half the thumb is taken off first: (105 - 4) / 135 of the range is 74.8, rounded to 75.
    QTest::newRow("click on the track jumps there") << "click:105" << QList<int>{75} << 75;
    // 27 of 135 pixels is a fifth of the range, which takes 50 to 70.
    QTest::newRow("grabbing the thumb does not move it; dragging does") << "drag:27" << QList<int>{70} << 70;
    QTest::newRow("wheel up one notch moves one step") << "wheel:15" << QList<int>{51} << 51;
}

void TestVolumeSlider::userMoves()
{
    QFETCH(QString, gesture);
    QFETCH(QList<int>, reported);
    QFETCH(int, valueAfter);

    // Declared before the slider so that it is destroyed after it; the other way round, the window
    // would delete a child that lives on the stack.
    QWidget window;
    TVolumeSlider slider(QStringLiteral("tbVolume"), &window);
    slider.setGeometry(650, 490, 143, 20);
    window.resize(840, 620);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    slider.setFocus();
    // The expected values in the rows all count from this starting position.
    QCOMPARE(slider.value(), 50);

    QList<int> seen;
    QList<int> valueWhenSeen;
    // Called directly during the signal, so value() here shows what the slider held at the moment
    // of the report.
    connect(&slider, &TVolumeSlider::changing, this, [&](int position) {
        seen << position;
        valueWhenSeen << slider.value();
    });

    const QString kind = gesture.section(QLatin1Char(':'), 0, 0);
    const QString arg = gesture.section(QLatin1Char(':'), 1, 1);
    if (kind == QLatin1String("key")) {
        const Qt::Key key = arg == QLatin1String("right")    ? Qt::Key_Right
                            : arg == QLatin1String("left")   ? Qt::Key_Left
                            : arg == QLatin1String("pageup") ? Qt::Key_PageUp
                            : arg == QLatin1String("end")    ? Qt::Key_End
                                                             : Qt::Key_Home;
        QTest::keyClick(&slider, key);
    } else if (kind == QLatin1String("click")) {
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(arg.toInt(), 10));
    } else if (kind == QLatin1String("drag")) {
        // The middle of the thumb at 50: half its width plus half the travel.
        const QPoint thumb(4 + 135 / 2, 10);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumb);
        // The press alone must report nothing, or the jump of a track click would be mixed into
        // the drag.
        QCOMPARE(seen, QList<int>());
        QTest::mouseMove(&slider, thumb + QPoint(arg.toInt(), 0));
        // Released where the move ended, so no second report is expected.
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(arg.toInt(), 0));
    } else if (kind == QLatin1String("wheel")) {
        wheel(&slider, arg.toInt());
    }

    QCOMPARE(seen, reported);
    // Each report came before the slider took the position.
    QList<int> previous{50};
    // Each report should see the position before it: reports of 51 and 52 would need 50 and 51. A
    // row must therefore expect at least one report, as the list always starts with 50.
    previous << reported.mid(0, reported.size() - 1);
    QCOMPARE(valueWhenSeen, previous);
    QCOMPARE(slider.value(), valueAfter);
}

void TestVolumeSlider::settingFromCodeReportsNothing()
{
    TVolumeSlider slider(QStringLiteral("tbVolume"), nullptr);
    int reports = 0;
    connect(&slider, &TVolumeSlider::changing, this, [&reports] { ++reports; });
    // 30 differs from the starting 50, so this is a real change that could have been reported.
    slider.setValue(30);
    QCOMPARE(reports, 0);
    QCOMPARE(slider.value(), 30);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestVolumeSlider)
#include "test_volumeslider.moc"
