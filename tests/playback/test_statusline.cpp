// The status line given up part by part in a strip too narrow for it: the note first, then the
// study marks, then the title, the verb and the times last.
#include "playback/statusline.h"

#include <QTest>

// Checks how a status string is split into parts and how those parts are put together again in a
// limited width. Qt Test runs each test function once per row of the function with the same name
// plus _data. The first pair covers the split and its rejoining; the second starts from the same
// split, adds marks and compares the fitted text.
class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void fromStatus_data();
    void fromStatus();
    void fitted_data();
    void fitted();
};

void TestStatusLine::fromStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("head");
    // The expected parts keep their own leading separators: the time begins with its spaced dash,
    // the note with the space before its bracket.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("note");

    // clang-format off
    QTest::newRow("playing silently") << "Playing Fuel — 0:05 / 1:19 (no audio output device — playing silently)"
                                      << "Playing Fuel" << " — 0:05 / 1:19" << " (no audio output device — playing silently)";
    // The title holds a clock of its own, so the split has to fall at the last one; the speed
    // stays with the times.
    QTest::newRow("a title with a dash and a clock in it") << "Playing A — 1:00 B — 0:05 / 1:19 · 1.2 ×"
                                                           << "Playing A — 1:00 B" << " — 0:05 / 1:19 · 1.2 ×" << "";
    // Brackets in a title do not make a note, and the status's own ellipsis stays in the head.
    QTest::newRow("a title with brackets, no times") << "Opening Fuel (part 2)…" << "Opening Fuel (part 2)…" << "" << "";
    QTest::newRow("stopped") << "Stopped" << "Stopped" << "" << "";
    // clang-format on
}

void TestStatusLine::fromStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, head);
    QFETCH(QString, time);
    QFETCH(QString, note);
    const TStatusLine line = TStatusLine::fromStatus(status);
    QCOMPARE(line.head, head);
    QCOMPARE(line.time, time);
    QCOMPARE(line.note, note);
    // With no marks set, joining the parts must give back the status character for character.
    QCOMPARE(line.text(), status);
}

void TestStatusLine::fitted_data()
{
    // The status and the marks; the room in characters (a stand-in for the label's font); the
    // text shown.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shown");

    // Counting the "Status: " prefix, the title ends at 26 characters, the times at 40, the note
    // at 84 and the marks at 118, so the first row fits exactly.
    const QString silent =
        QStringLiteral("Playing Fuel Panel — 0:05 / 1:19 (no audio output device — playing silently)");
    const QStringList marks = {QStringLiteral("repeat"), QStringLiteral("loop 0:42–1:10"), QStringLiteral("muted")};
    // clang-format off
    QTest::newRow("all of it fits") << silent << marks << 118
        << "Status: Playing Fuel Panel — 0:05 / 1:19 (no audio output device — playing silently) · repeat · loop 0:42–1:10 · muted";
    QTest::newRow("the note shortens first") << silent << marks << 100
        << "Status: Playing Fuel Panel — 0:05 / 1:19 (no audio output device…) · repeat · loop 0:42–1:10 · muted";
    QTest::newRow("then it goes") << silent << marks << 76
        << "Status: Playing Fuel Panel — 0:05 / 1:19 · repeat · loop 0:42–1:10 · muted";
    // Keeping the loop mark would take 40 + 9 + 17 + 4 = 70 characters; without it the line takes
    // 53.
    QTest::newRow("then the marks, from the last") << silent << marks << 60
        << "Status: Playing Fuel Panel — 0:05 / 1:19 · repeat · …";
    QTest::newRow("then all of them") << silent << marks << 42
        << "Status: Playing Fuel Panel — 0:05 / 1:19";
    QTest::newRow("then the title, after its verb") << silent << marks << 36
        << "Status: Playing Fuel… — 0:05 / 1:19";
    // The result has 30 characters for a room of 20: fittedMarkup may return more than fits.
    QTest::newRow("the verb and the times stay, for the label to cut") << silent << marks << 20
        << "Status: Playing… — 0:05 / 1:19";
    QTest::newRow("no note: the marks go first") << "Paused Fuel Panel — 0:05 / 1:19" << QStringList{"2 of 5 · 12:40+ left", "muted"} << 66
        << "Status: Paused Fuel Panel — 0:05 / 1:19 · 2 of 5 · 12:40+ left · …";
    QTest::newRow("no times: the title shortens") << "Opening Hydraulic Power Transfer Unit…" << QStringList{} << 30
        << "Status: Opening Hydraulic Pow…";
    // clang-format on
}

void TestStatusLine::fitted()
{
    QFETCH(QString, status);
    QFETCH(QStringList, marks);
    QFETCH(int, room);
    QFETCH(QString, shown);
    TStatusLine line = TStatusLine::fromStatus(status);
    line.marks = marks;
    // One character, one unit: the mark-up less its bold tags (nothing here needs escaping).
    const auto width = [](const QString &markup) {
        // remove() edits in place, so it works on a copy.
        return qreal(QString(markup).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")).size());
    };
    const QString fitted = line.fittedMarkup(width, room);
    QCOMPARE(QString(fitted).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")), shown);
}

QTEST_GUILESS_MAIN(TestStatusLine)
#include "test_statusline.moc"
