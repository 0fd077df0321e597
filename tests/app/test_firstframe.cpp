// Work held back until a window's first frame: it runs once, after that frame was painted.
#include "tests/support/eventwait.h"
#include "ui/firstframe.h"

#include <QTest>
#include <QWidget>

namespace {

// Counts its own paints.
class TCountingWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT
private slots:
    void workRunsOnceAfterThePaint_data()
    {
        QTest::addColumn<bool>("alreadyOnScreen");
        QTest::newRow("asked right after show") << false;
        QTest::newRow("asked once the window is on screen") << true;
    }
    void workRunsOnceAfterThePaint()
    {
        QFETCH(bool, alreadyOnScreen);
        TCountingWidget window;
        window.resize(200, 100);
        window.show();
        // In this case the first frame is already past when the work is handed over, so the work
        // must not depend on a first paint still to come.
        if (alreadyOnScreen)
            QTRY_VERIFY_WITH_TIMEOUT(window.paints > 0, kEventWaitMs);
        int runs = 0, paintsBefore = -1;
        // The lambda notes how many paints had happened when it ran; the -1 it replaces would fail
        // the check below.
        afterFirstFrame(window, [&] {
            ++runs;
            paintsBefore = window.paints;
        });
        QCOMPARE(runs, 0); // never inside the call
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, kEventWaitMs);
        QVERIFY(paintsBefore > 0);
        // A further paint must not start the work again. The short wait afterwards gives a second
        // run, if one were queued, time to show up in the count.
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(window.paints > paintsBefore, kEventWaitMs);
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestFirstFrame)
#include "test_firstframe.moc"
