// Which changes of the status line a screen reader is told: what it says, and the place when
// it jumps, but never the clock's ticks.
#include "ui/statusnews.h"

#include <QtTest>

// A run of status texts, each with the moment it was shown, and which of them are news.
class TestStatusNews : public QObject
{
    Q_OBJECT
private slots:
    void newsIsAChangeOrAJump_data();
    void newsIsAChangeOrAJump();
};

// The news column holds one letter per text, N for news and - for none. The moments are in
// milliseconds: in the plain ticks the shown place gains one second for every 1000.
void TestStatusNews::newsIsAChangeOrAJump_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("moments");
    QTest::addColumn<QString>("news");
    // %1 is the place and %2 the time left, so a mere tick changes two numbers in the text at
    // once.
    const QString p = QStringLiteral("Playing Fuel — %1 / 3:10 · 1 of 2 · %2 left");
    // clang-format off
    QTest::newRow("ticks while playing")   << QStringList{p.arg("0:01", "6:19"), p.arg("0:02", "6:18"), p.arg("0:03", "6:17")} << QList<int>{0, 1000, 2000} << "---";
    // The place gains 2 s in each second that passes, and that still has to count as ticking.
    QTest::newRow("ticks at double speed") << QStringList{p.arg("0:01", "3:09"), p.arg("0:03", "3:08"), p.arg("0:05", "3:07")} << QList<int>{0, 1000, 2000} << "---";
    // From 0:01 to 0:12 is 11 s within one second, too far for a tick.
    QTest::newRow("ten seconds on")        << QStringList{p.arg("0:01", "6:19"), p.arg("0:12", "6:08")} << QList<int>{0, 1000} << "-N";
    QTest::newRow("five seconds back")     << QStringList{p.arg("0:10", "6:10"), p.arg("0:06", "6:14")} << QList<int>{0, 1000} << "-N";
    // The place moves 10 s while 30 s pass, less than the time elapsed, yet it is news because a
    // paused clock does not advance by itself.
    QTest::newRow("seek while paused")     << QStringList{"Paused Fuel — 0:10 / 3:10", "Paused Fuel — 0:20 / 3:10"} << QList<int>{0, 30000} << "-N";
    // After 9 s the place has gained only 2 s; lagging behind the elapsed time is no jump.
    QTest::newRow("tick after a stall")    << QStringList{p.arg("0:01", "6:19"), p.arg("0:03", "6:17")} << QList<int>{0, 9000} << "--";
    // The place stays at 0:04 throughout, so only the changed first word makes the news.
    QTest::newRow("pause, then resume")    << QStringList{p.arg("0:04", "6:16"), "Paused Fuel — 0:04 / 3:10", p.arg("0:04", "6:16")} << QList<int>{0, 500, 900} << "-NN";
    QTest::newRow("speed")                 << QStringList{"Playing Fuel — 0:04 / 3:10", "Playing Fuel — 0:05 / 3:10 · 1.1 ×"} << QList<int>{0, 1000} << "-N";
    QTest::newRow("mute")                  << QStringList{"Playing Fuel — 0:04 / 3:10", "Playing Fuel — 0:04 / 3:10 · muted"} << QList<int>{0, 300} << "-N";
    QTest::newRow("the same text again")   << QStringList{"Stopped", "Stopped"} << QList<int>{0, 1000} << "--";
    // There is no earlier text to compare with, so the first one is not news.
    QTest::newRow("the first text")        << QStringList{"Playing Fuel — 0:04 / 3:10"} << QList<int>{0} << "-";
    // With an hours part, 1:00:01 to 1:00:02 is a tick and the step to 1:10:02 is a jump of 600 s.
    QTest::newRow("an hour and more")      << QStringList{"Playing Long — 1:00:01 / 2:00:00", "Playing Long — 1:00:02 / 2:00:00", "Playing Long — 1:10:02 / 2:00:00"} << QList<int>{0, 1000, 2000} << "--N";
    // clang-format on
}

void TestStatusNews::newsIsAChangeOrAJump()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, moments);
    QFETCH(QString, news);
    TStatusNews statusNews;
    QString told;
    // One object takes the texts in order, since each verdict depends on what was noted before; a
    // fresh object per text would see only first texts.
    for (int i = 0; i < texts.size(); ++i)
        told += statusNews.note(texts[i], moments[i]) ? QLatin1Char('N') : QLatin1Char('-');
    QCOMPARE(told, news);
}

QTEST_GUILESS_MAIN(TestStatusNews)
#include "test_statusnews.moc"
