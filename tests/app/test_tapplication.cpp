// The last resort: a failure escaping a handler is shown in a box and the program goes on.
#include "app/tapplication.h"
#include "tests/online/onlinefakes.h"
#include "tests/support/eventwait.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

// The same box is held by the application and by the tests, so the tests can read what the
// application showed. It has to exist before the application is built and before init() touches
// it.
std::shared_ptr<TRecordingMessageBox> g_box;

// A widget whose handlers fail the way a handler's bug would, until told to stop.
class TFailingWidget : public QWidget
{
public:
    QString failWith; // "std" for a std::exception, "other" for anything else, empty: no failure
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Counted before the failure, so a press that throws is still counted.
        ++presses;
        fail();
    }
    void keyPressEvent(QKeyEvent *) override { fail(); }

public:
    // With failWith empty, or any text other than the two names, this returns normally, which is
    // how a test switches the failures off.
    void fail() const
    {
        if (failWith == QLatin1String("std"))
            throw std::runtime_error("The poster file is damaged.");
        if (failWith == QLatin1String("other"))
            throw 42;
    }
};

} // namespace

class TestTApplication : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every data row; without it the boxes of earlier rows would add up and the
    // expected count of 1 would fail from the second row on.
    void init() { g_box->shown.clear(); }

    // The text column is the exception's own message for a std::exception and a fixed sentence for
    // anything else, since a thrown int carries no text to show.
    void failureInAHandlerIsShownAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        const QString message = QStringLiteral("The poster file is damaged.");
        const QString unknown = QStringLiteral("An unexpected error occurred.");
        QTest::newRow("mouse press, std::exception") << "press"
                                                     << "std" << message;
        QTest::newRow("key press, std::exception") << "key"
                                                   << "std" << message;
        QTest::newRow("timer in the event loop, std::exception") << "timer"
                                                                 << "std" << message;
        QTest::newRow("queued call in the event loop, std::exception") << "queued"
                                                                       << "std" << message;
        QTest::newRow("mouse press, something else thrown") << "press"
                                                            << "other" << unknown;
        QTest::newRow("timer in the event loop, something else thrown") << "timer"
                                                                        << "other" << unknown;
    }
    void failureInAHandlerIsShownAndTheProgramGoesOn()
    {
        QFETCH(QString, event);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        TFailingWidget widget;
        widget.resize(100, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Set only once the window is exposed, so that showing it happens with the failures still
        // off.
        widget.failWith = failure;

        if (event == "press") {
            QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(10, 10));
        } else if (event == "key") {
            QTest::keyClick(&widget, Qt::Key_A);
        } else if (event == "timer") {
            // Nothing is thrown here: the call only runs when the event loop turns, in the wait
            // below, so the failure leaves from the loop and not from this function. The same goes
            // for the queued call.
            QTimer::singleShot(0, &widget, [&widget] { widget.fail(); });
        } else if (event == "queued") {
            QMetaObject::invokeMethod(
                &widget, [&widget] { widget.fail(); }, Qt::QueuedConnection);
        }
        // The press and key rows have delivered their event by now, while the timer and queued
        // rows fail during this wait.
        QTRY_COMPARE_WITH_TIMEOUT(g_box->shown.size(), 1, kEventWaitMs);
        QCOMPARE(g_box->shown.first().title, QStringLiteral("Sondrel"));
        QCOMPARE(g_box->shown.first().text, text);
        QCOMPARE(g_box->shown.first().buttons, TMessageBoxRequest::Buttons::Ok);

        // The event loop goes on and the window keeps answering.
        widget.failWith.clear();
        bool later = false;
        // A new timer that fires shows that events are still delivered after the failure.
        QTimer::singleShot(0, &widget, [&later] { later = true; });
        QTRY_VERIFY_WITH_TIMEOUT(later, kEventWaitMs);
        // The count is 1 in the press rows and 0 in the others, so the click is measured against
        // it and not against a fixed number.
        const int before = widget.presses;
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(widget.presses, before + 1);
        QVERIFY(widget.isVisible());
        // Still the one box: neither the later timer nor the click caused another.
        QCOMPARE(g_box->shown.size(), 1);
    }
};

// Written out because QTEST_MAIN would build a plain QApplication, and the failures must reach a
// TApplication that was given the recording box.
int main(int argc, char *argv[])
{
    g_box = std::make_shared<TRecordingMessageBox>();
    // The answer is set in advance, as nobody is there to press a button.
    g_box->answer = TMessageBoxAnswer::Ok;
    TApplication app(argc, argv, g_box);
    TestTApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tapplication.moc"
