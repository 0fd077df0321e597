// The lesson list through the main window with the scripted player: each row's length column
// and marks beside a title clipped before them, the rim under the highlighted row's text, the
// lessons heard this session, and what a screen reader is told and when.
#include "core/appstate.h"
#include "playback/clocktext.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglengths.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/eventwait.h"
#include "tests/support/testwindow.h"
#include "ui/checklistbox.h"
#include "ui/u_main.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Far too long for a row, and with no space where it is cut.
const QString kLongTitle =
    QStringLiteral("2. How the Lessons Are Arranged: ") + QStringLiteral("Hydraulics").repeated(12);
const QString kShortTitle = QStringLiteral("2. Oxygen");

// WCAG's relative luminance of a colour.
double luminance(QRgb rgb)
{
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The item events a screen reader is sent, as "<event> <row>", while one is being recorded.
QStringList *g_events = nullptr;

void recordEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *item = event->accessibleInterface();
    if (!g_events || !item || item->role() != QAccessible::CheckBox || !item->parent())
        return;
    const int row = item->parent()->indexOfChild(item);
    switch (event->type()) {
    case QAccessible::Focus:
        *g_events << QStringLiteral("focus %1").arg(row);
        break;
    case QAccessible::Selection:
        *g_events << QStringLiteral("selection %1").arg(row);
        break;
    case QAccessible::StateChanged:
        if (static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked)
            *g_events << QStringLiteral("checked %1").arg(row);
        break;
    case QAccessible::DescriptionChanged:
        *g_events << QStringLiteral("description %1").arg(row);
        break;
    default:
        break;
    }
}

} // namespace

class TestLessonList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleIsClippedBeforeTheMarksAndTheLength_data();
    void titleIsClippedBeforeTheMarksAndTheLength();
    void lengthsStandRightAlignedInOneColumn_data();
    void lengthsStandRightAlignedInOneColumn();
    void highlightedTextStandsOutFromTheGradient_data();
    void highlightedTextStandsOutFromTheGradient();
    void spokenLengths_data();
    void spokenLengths();
    void readerHearsTheLengthAndMarksAfterTheTitle_data();
    void readerHearsTheLengthAndMarksAfterTheTitle();
    void lessonsPlayedToTheirEndStayHeardInEveryArea_data();
    void lessonsPlayedToTheirEndStayHeardInEveryArea();
    void readerIsToldOfRealFocusTicksAndNewDescriptions_data();
    void readerIsToldOfRealFocusTicksAndNewDescriptions();

private:
    std::unique_ptr<TfrmMain> makeWindow();
    // Shows `titles` in the window's list (with these lengths, once the reading of the files
    // is over), so that a row's look does not depend on the files.
    static void showRows(TfrmMain &w, const QStringList &titles, const QList<qint64> &lengths);
    // The list's rows as painted at `scale`.
    static QImage paintedList(TfrmMain &w, qreal scale);
    // Where anything but the row's ground is painted in a row, in device pixels: the first
    // and last column at or right of `from`.
    static QPair<int, int> inkSpan(const QImage &image, const QRect &row, int from, int to);

    QTemporaryDir m_dir;
};

void TestLessonList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *area : {"Misc", "Aft Overhead Panel"}) {
        const QString folder = m_dir.path() + QStringLiteral("/Recordings/") + QLatin1String(area) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        for (int i = 1; i <= 4; ++i) {
            QFile f(folder + QStringLiteral("Lesson %1.mp3").arg(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
}

std::unique_ptr<TfrmMain> TestLessonList::makeWindow()
{
    auto w = ::makeWindow(m_dir.path());
    // It says why when the window does not get the keyboard; the test's checks then tell.
    [[maybe_unused]] const bool active = makeActive(*w);
    return w;
}

void TestLessonList::showRows(TfrmMain &w, const QStringList &titles, const QList<qint64> &lengths)
{
    QList<TRecording> rows;
    for (const QString &title : titles)
        rows.append({title, QStringLiteral("/nowhere/") + title + QStringLiteral(".mp3")});
    TRecordingList *list = w.recordings();
    list->setRecordings(rows);
    auto *reading = w.findChild<TRecordingLengths *>();
    QVERIFY(reading);
    QTRY_VERIFY_WITH_TIMEOUT(!reading->isReading(), 10000);
    QCoreApplication::processEvents();
    list->setLengths(list->listing(), lengths);
}

QImage TestLessonList::paintedList(TfrmMain &w, qreal scale)
{
    QWidget *viewport = w.checkList()->viewport();
    QImage image((QSizeF(viewport->size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    viewport->render(&image);
    return image;
}

QPair<int, int> TestLessonList::inkSpan(const QImage &image, const QRect &row, int from, int to)
{
    const qreal scale = image.devicePixelRatio();
    // The row's ground, line by line (the highlight's gradient changes from line to line), is
    // what lies just inside its right end.
    const int top = qCeil((row.top() + 2) * scale), bottom = qFloor((row.bottom() - 1) * scale);
    const int ground = qFloor((row.right() - 1) * scale);
    int first = -1, last = -1;
    for (int x = qRound(from * scale); x < qRound(to * scale); ++x) {
        for (int y = top; y < bottom; ++y) {
            const QRgb a = image.pixel(x, y), b = image.pixel(ground, y);
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 60) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

void TestLessonList::titleIsClippedBeforeTheMarksAndTheLength_data()
{
    // The first row, with a title far too long for the row, in these states and at this scale.
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("heard");
    QTest::addColumn<bool>("highlighted");

    // clang-format off
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        const QByteArray at = QByteArray::number(scale) + "x ";
        QTest::newRow(at + "length only")            << scale << false << false << false;
        QTest::newRow(at + "playing")                << scale << true  << false << false;
        QTest::newRow(at + "heard")                  << scale << false << true  << false;
        QTest::newRow(at + "heard and playing")      << scale << true  << true  << false;
        QTest::newRow(at + "highlighted and playing") << scale << true << false << true;
    }
    // clang-format on
}

void TestLessonList::titleIsClippedBeforeTheMarksAndTheLength()
{
    QFETCH(qreal, scale);
    QFETCH(bool, playing);
    QFETCH(bool, heard);
    QFETCH(bool, highlighted);
    auto w = makeWindow();
    TRecordingList *list = w->recordings();
    TCheckListBox *view = w->checkList();
    // The same row with a short title and with the long one: right of where the short title
    // ends, the two must look alike, the marks and the length untouched by the long title.
    const auto paintRow = [&](const QString &title) {
        showRows(*w, {title, QStringLiteral("3. Using the Posters")}, {63000, 65000});
        if (playing)
            list->setPlayingRow(0);
        if (heard)
            list->markHeard(list->file(0));
        list->selectRow(highlighted ? 0 : 1);
        return paintedList(*w, scale);
    };
    const QImage shortRow = paintRow(kShortTitle);
    const QImage longRow = paintRow(kLongTitle);
    const QRect row = view->visualRect(list->index(0));
    // In the short row: the title's ink, a clear stretch, then the marks and the length.
    const QPair<int, int> shortTitle = inkSpan(shortRow, row, row.left() + 20, row.left() + 120);
    const QPair<int, int> rest = inkSpan(shortRow, row, row.left() + 120, row.right() - 1);
    QVERIFY(shortTitle.second > 0 && rest.first > shortTitle.second);
    const int from = rest.first - qRound(2 * scale);
    for (int y = qRound(row.top() * scale); y < qRound((row.bottom() + 1) * scale); ++y) {
        for (int x = from; x < qRound(row.right() * scale); ++x)
            QVERIFY2(shortRow.pixel(x, y) == longRow.pixel(x, y),
                     qPrintable(QStringLiteral("the long title shows at %1, %2 (the marks start at %3)")
                                    .arg(x)
                                    .arg(y)
                                    .arg(rest.first)));
    }
    // The long title is cut there, not ended early: its ink reaches close to the marks.
    const QPair<int, int> longTitle = inkSpan(longRow, row, row.left() + 20, int(from / scale));
    QVERIFY2(longTitle.second >= from - qRound(9 * scale),
             qPrintable(QStringLiteral("the title ends at %1, the marks start at %2").arg(longTitle.second).arg(from)));
}

void TestLessonList::lengthsStandRightAlignedInOneColumn_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("1.5x") << 1.5;
    QTest::newRow("2x") << 2.0;
}

void TestLessonList::lengthsStandRightAlignedInOneColumn()
{
    QFETCH(qreal, scale);
    auto w = makeWindow();
    // Lengths of every width, one not known (nothing shows for it), and the longest an hour.
    const QList<qint64> lengths = {5000, 63000, 754000, 0, 3723000};
    showRows(*w, {"a", "b", "c", "d", "e"}, lengths);
    const QImage image = paintedList(*w, scale);
    const QFontMetrics metrics(w->checkList()->font());
    int right = -1;
    for (int row = 0; row < lengths.size(); ++row) {
        const QRect rect = w->checkList()->visualRect(w->recordings()->index(row));
        const QPair<int, int> ink = inkSpan(image, rect, rect.left() + 40, rect.right() - 1);
        if (lengths.at(row) == 0) {
            QCOMPARE(ink.first, -1);
            continue;
        }
        // The painted length is as wide as its text in the list's font, and ends where the
        // others end, a few pixels short of the row's end.
        const qreal width = (ink.second + 1 - ink.first) / scale;
        const qreal expected = metrics.tightBoundingRect(clockText(lengths.at(row))).width();
        QVERIFY2(qAbs(width - expected) <= 2,
                 qPrintable(QStringLiteral("%1 wide, %2 expected").arg(width).arg(expected)));
        right = right < 0 ? ink.second : right;
        QVERIFY2(qAbs(ink.second - right) <= qCeil(scale),
                 qPrintable(QStringLiteral("row %1 ends at %2, not %3").arg(row).arg(ink.second).arg(right)));
        QVERIFY(rect.right() - ink.second / scale >= 4 && rect.right() - ink.second / scale <= 9);
    }
}

void TestLessonList::highlightedTextStandsOutFromTheGradient_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("1.5x") << 1.5;
    QTest::newRow("2x") << 2.0;
}

void TestLessonList::highlightedTextStandsOutFromTheGradient()
{
    QFETCH(qreal, scale);
    auto w = makeWindow();
    showRows(*w, {"1. Welcome to the Course", kLongTitle}, {63000, 5000});
    w->recordings()->setPlayingRow(0);
    w->recordings()->selectRow(0);
    const QImage image = paintedList(*w, scale);
    const QRect row = w->checkList()->visualRect(w->recordings()->index(0));
    const QColor textColour = w->checkList()->palette().color(QPalette::Active, QPalette::HighlightedText);
    const double text = luminance(textColour.rgb());
    // From each edge of the text's strokes outwards, the darkest pixel within a pixel of rim
    // and its blend: the ground the text stands on. Gaps inside and between letters narrower
    // than that are the letters' own. The typical ground of the upper, middle and lower part of
    // the row (the gradient is light at both ends, dark in the middle) must give 4.5:1.
    const int left = qRound((row.left() + 20) * scale), right = qRound((row.right() - 1) * scale);
    const int top = qCeil((row.top() + 1) * scale), bottom = qFloor(row.bottom() * scale);
    const auto isText = [&](int x, int y) { return luminance(image.pixel(x, y)) >= text * 0.85; };
    const int reach = 2 * qMax(1, qRound(scale)) + 1;
    QList<double> grounds[3];
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!isText(x, y))
                continue;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                double darkest = 1;
                bool open = true;
                for (int k = 1; k <= reach && open; ++k) {
                    const QPoint at = QPoint(x, y) + step * k;
                    if (at.x() < left || at.x() >= right || at.y() < top || at.y() >= bottom || isText(at.x(), at.y()))
                        open = false;
                    else
                        darkest = std::min(darkest, luminance(image.pixel(at)));
                }
                if (open)
                    grounds[std::min(2, (y - top) * 3 / (bottom - top))].append(darkest);
            }
        }
    }
    for (QList<double> &ground : grounds) {
        QVERIFY(ground.size() > 20);
        std::sort(ground.begin(), ground.end());
        const double ratio = (text + 0.05) / (ground.at(ground.size() / 2) + 0.05);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio)));
    }
}

void TestLessonList::spokenLengths_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("spoken");

    // clang-format off
    QTest::newRow("under a second")   << qint64(999)     << "0 seconds";
    QTest::newRow("one second")       << qint64(1000)    << "1 second";
    QTest::newRow("minute and some")  << qint64(63999)   << "1 minute 3 seconds";
    QTest::newRow("whole minutes")    << qint64(120000)  << "2 minutes";
    QTest::newRow("an hour")          << qint64(3600000) << "1 hour";
    QTest::newRow("hour and seconds") << qint64(3601000) << "1 hour 1 second";
    QTest::newRow("all of them")      << qint64(7384000) << "2 hours 3 minutes 4 seconds";
    // clang-format on
}

void TestLessonList::spokenLengths()
{
    QFETCH(qint64, ms);
    QFETCH(QString, spoken);
    QCOMPARE(spokenLength(ms), spoken);
}

void TestLessonList::readerHearsTheLengthAndMarksAfterTheTitle_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("heard");
    QTest::addColumn<QString>("description");

    // clang-format off
    QTest::newRow("nothing known")    << qint64(0)     << false << false << "";
    QTest::newRow("length")           << qint64(63000) << false << false << "1 minute 3 seconds";
    QTest::newRow("playing")          << qint64(0)     << true  << false << "Playing";
    QTest::newRow("length, playing")  << qint64(63000) << true  << false << "1 minute 3 seconds, playing";
    QTest::newRow("heard")            << qint64(0)     << false << true  << "Heard this session";
    QTest::newRow("all three")        << qint64(45000) << true  << true  << "45 seconds, playing, heard this session";
    // clang-format on
}

void TestLessonList::readerHearsTheLengthAndMarksAfterTheTitle()
{
    QFETCH(qint64, length);
    QFETCH(bool, playing);
    QFETCH(bool, heard);
    QFETCH(QString, description);
    auto w = makeWindow();
    showRows(*w, {"1. Welcome to the Course", "2. Oxygen"}, {length, 5000});
    if (playing)
        w->recordings()->setPlayingRow(0);
    if (heard)
        w->recordings()->markHeard(w->recordings()->file(0));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->checkList());
    QVERIFY(list && list->child(0));
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("1. Welcome to the Course"));
    QCOMPARE(list->child(0)->text(QAccessible::Description), description);
}

void TestLessonList::lessonsPlayedToTheirEndStayHeardInEveryArea_data()
{
    // Lesson 2 of Misc plays and then ends this way; Lesson 3 of AFT Overhead plays to its end
    // in any case. Then Misc is listed again, ticked lessons and all.
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("heard");

    // clang-format off
    QTest::newRow("to its end")          << "end"    << true;
    QTest::newRow("stopped")             << "stop"   << false;
    QTest::newRow("failing halfway")     << "fail"   << false;
    QTest::newRow("repeated at its end") << "repeat" << true;
    // clang-format on
}

void TestLessonList::lessonsPlayedToTheirEndStayHeardInEveryArea()
{
    QFETCH(QString, ending);
    QFETCH(bool, heard);
    auto w = makeWindow();
    auto *player = w->findChild<TFakeMediaPlayer *>();
    TRecordingList *list = w->recordings();
    player->setDuration(5000);
    const auto play = [&](int row) {
        list->selectRow(row);
        w->PlaySelected();
        player->deliver();
    };
    if (ending == QLatin1String("repeat"))
        w->study()->setRepeat(true);
    play(1);
    if (ending == QLatin1String("stop")) {
        w->btnStopMouseUp();
        player->deliver();
    } else if (ending == QLatin1String("fail")) {
        player->failNow();
    } else {
        player->finish();
    }
    player->deliver();
    QCOMPARE(list->isHeard(1), heard);
    QCOMPARE(list->isHeard(0), false);
    w->study()->setRepeat(false);
    w->btnStopMouseUp();
    player->deliver();

    w->btnAFTOverheadMouseUp();
    QVERIFY(!list->isHeard(1)); // another area's Lesson 2
    play(2);
    player->finish();
    player->deliver();
    QVERIFY(list->isHeard(2));

    list->setAllChecked(true);
    w->btnMiscMouseUp();
    for (int row = 0; row < list->count(); ++row) {
        QVERIFY(!list->IsItemChecked(row));
        QCOMPARE(list->isHeard(row), heard && row == 1);
    }
    w->btnAFTOverheadMouseUp();
    QVERIFY(list->isHeard(2));
}

void TestLessonList::readerIsToldOfRealFocusTicksAndNewDescriptions_data()
{
    // Keys in the list or clicks elsewhere, and what the reader is sent about the lessons.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("events");

    // clang-format off
    QTest::newRow("first Down in a fresh list") << "Down"            << QStringList{"focus 0", "selection 0"};
    QTest::newRow("Down, Down")                 << "Down Down"       << QStringList{"focus 0", "selection 0", "selection 0", "focus 1", "selection 1"};
    QTest::newRow("a tick")                     << "Down Space"      << QStringList{"focus 0", "selection 0", "checked 0"};
    QTest::newRow("Return plays")               << "Down Return"     << QStringList{"focus 0", "selection 0", "description 0"};
    QTest::newRow("Play with focus on Play")    << "tick2 Play"      << QStringList{};
    QTest::newRow("Tab back to a highlight")    << "Down Play Tab"   << QStringList{"focus 0", "selection 0", "description 0", "focus 0"};
    QTest::newRow("Select All")                 << "Down SelectAll"  << QStringList{"focus 0", "selection 0", "checked 0"};
    QTest::newRow("another area")               << "Down Area Down"  << QStringList{"focus 0", "selection 0", "focus 0", "selection 0"};
    // clang-format on
}

void TestLessonList::readerIsToldOfRealFocusTicksAndNewDescriptions()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, events);
    // The events reach a reader only where one could listen: on a desktop with the
    // accessibility bus.
    // Where the bus is up, the bridge comes in its own time; elsewhere it never comes.
    const bool busUp = qEnvironmentVariableIsSet("ACCESSIBILITY_BUS_INNER");
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, busUp ? kEventWaitMs : 3000)) {
        if (busUp)
            QFAIL("the accessibility bus is up, but Qt's bridge to it is not on");
        QSKIP("no accessibility bus: the reader's events are checked where one runs");
    }
    auto w = makeWindow();
    auto *player = w->findChild<TFakeMediaPlayer *>();
    TCheckListBox *list = w->checkList();
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasFocus(), kEventWaitMs);
    QWidget *play = w->findChild<QWidget *>(QStringLiteral("btnPlay"));
    QStringList seen;
    g_events = &seen;
    QAccessible::installUpdateHandler(&recordEvent);
    const auto stopRecording = qScopeGuard([] {
        QAccessible::installUpdateHandler(nullptr);
        g_events = nullptr;
    });
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("Down"))
            QTest::keyClick(w->windowHandle(), Qt::Key_Down);
        else if (step == QLatin1String("Space"))
            QTest::keyClick(w->windowHandle(), Qt::Key_Space);
        else if (step == QLatin1String("Return"))
            QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        else if (step == QLatin1String("tick2"))
            w->recordings()->setChecked(2, true);
        else if (step == QLatin1String("Play")) {
            play->setFocus(Qt::TabFocusReason);
            w->btnPlayMouseUp();
        } else if (step == QLatin1String("Tab"))
            list->setFocus(Qt::TabFocusReason);
        else if (step == QLatin1String("SelectAll"))
            w->btnSelectAllMouseUp();
        else if (step == QLatin1String("Area"))
            w->btnAFTOverheadMouseUp();
        player->deliver();
    }
    QCOMPARE(seen.join(QLatin1String(", ")), events.join(QLatin1String(", ")));
    if (steps.endsWith(QLatin1String("Play")))
        QCOMPARE(QApplication::focusWidget(), play);
}

QTEST_MAIN(TestLessonList)
#include "test_lessonlist.moc"
