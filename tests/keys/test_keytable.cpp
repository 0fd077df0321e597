// The key table without a window: which row a key reaches, which keys a widget keeps, and the
// help's lines.
#include "ui/keytable.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

// Tests a small key table whose actions append a mark to a string, so that the string shows which
// action ran and how often. Rows of key presses go through trigger(), and both its return value
// and the string are compared; the other tests send shortcut-override events to bare widgets and
// read the names from helpLines(). A test declares its string before its table, because the
// actions write through a reference to it.
class TestKeyTable : public QObject
{
    Q_OBJECT

private slots:
    void keyReachesItsRow_data();
    void keyReachesItsRow();
    void keptKeysStayWithTheirWidget();
    void helpListsNamedRowsInOrder();

private:
    // A table whose actions write their row's mark into `ran`.
    static QList<TKeyRow> rows(QString &ran);
};

// The last field, true on the seek and volume rows, lets an action run again while its key is
// held. The first row has neither keys nor action and serves the help only; the Ctrl+Right row is
// the reverse, with keys but no name.
QList<TKeyRow> TestKeyTable::rows(QString &ran)
{
    // The string is captured by reference and must outlive the table, while m is copied as a
    // pointer, which is enough because the marks are string literals.
    const auto mark = [&ran](const char *m) { return [&ran, m] { ran += QLatin1String(m); }; };
    // clang-format off
    return {
        {{}, QStringLiteral("Space (list)"), QStringLiteral("tick"), {}},
        {{QKeySequence(Qt::Key_K), QKeySequence(Qt::Key_Pause)}, QStringLiteral("K or Pause"), QStringLiteral("pause"), mark("k")},
        {{QKeySequence(Qt::CTRL | Qt::Key_Left)}, QStringLiteral("Ctrl+Left / Ctrl+Right"), QStringLiteral("seek"), mark("<"), true},
        {{QKeySequence(Qt::CTRL | Qt::Key_Right)}, {}, {}, mark(">"), true},
        {{QKeySequence(Qt::Key_MediaPause)}, QStringLiteral("Pause key"), QStringLiteral("pause"), mark("p")},
        {{QKeySequence(Qt::Key_VolumeUp)}, QStringLiteral("Volume Up key"), QStringLiteral("louder"), mark("+"), true},
        {{QKeySequence(QStringLiteral("]"))}, QStringLiteral("]"), QStringLiteral("faster"), mark("]")},
    };
    // clang-format on
}

void TestKeyTable::keyReachesItsRow_data()
{
    // A key pressed (or repeated while held): whether the table takes it, and what ran.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("ran");
    // Held as int because QTest checks the type of a value against its column, and the modifiers
    // column is int.
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    // clang-format off
    QTest::newRow("a letter")                           << int(Qt::Key_K)            << 0              << false << true  << "k";
    QTest::newRow("the row's second key")               << int(Qt::Key_Pause)        << 0              << false << true  << "k";
    // Shift makes K miss its row, while the Pause and Volume Up media keys further down are still
    // found with Shift held.
    QTest::newRow("a letter with Shift is another key") << int(Qt::Key_K)            << shift          << false << false << "";
    QTest::newRow("with Ctrl")                          << int(Qt::Key_Right)        << ctrl           << false << true  << ">";
    QTest::newRow("Ctrl+Shift is not Ctrl")             << int(Qt::Key_Right)        << (ctrl | shift) << false << false << "";
    QTest::newRow("a plain arrow is no row's")          << int(Qt::Key_Right)        << 0              << false << false << "";
    QTest::newRow("the keypad's key is the same key")   << int(Qt::Key_Left)         << (ctrl | keypad) << false << true << "<";
    QTest::newRow("Shift+Play is the Pause key")        << int(Qt::Key_MediaPause)   << shift          << false << true  << "p";
    QTest::newRow("a volume key with Shift held")       << int(Qt::Key_VolumeUp)     << shift          << false << true  << "+";
    QTest::newRow("a character key")                    << int(Qt::Key_BracketRight) << 0              << false << true  << "]";
    QTest::newRow("a listed key has no action here")    << int(Qt::Key_Space)        << 0              << false << false << "";
    // Taken although no action runs: the repeat counts as handled, so holding K does not switch
    // the pause on and off.
    QTest::newRow("a switch held down acts once")       << int(Qt::Key_K)            << 0              << true  << true  << "";
    QTest::newRow("a seek key held down repeats")       << int(Qt::Key_Left)         << ctrl           << true  << true  << "<";
    QTest::newRow("a volume key held down repeats")     << int(Qt::Key_VolumeUp)     << 0              << true  << true  << "+";
    // clang-format on
}

void TestKeyTable::keyReachesItsRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, taken);
    QFETCH(QString, ran);
    QString actual;
    TKeyTable table(rows(actual));
    const QKeyCombination pressed{Qt::KeyboardModifiers(modifiers), Qt::Key(key)};
    QCOMPARE(table.trigger(pressed, autoRepeat), taken);
    QCOMPARE(actual, ran);
    // Switched off (behind a covering screen), no key acts.
    table.setEnabled(false);
    // The string must stay as the first call left it: for K it is still "k", where a second run
    // would have made it "kk".
    QVERIFY(!table.trigger(pressed, autoRepeat));
    QCOMPARE(actual, ran);
}

void TestKeyTable::keptKeysStayWithTheirWidget()
{
    QString ran;
    TKeyTable table(rows(ran));
    QWidget list, other;
    table.keepFor(&list, {Qt::Key_PageUp, Qt::Key_PageDown});
    QVERIFY(table.keeps(&list, Qt::Key_PageDown));
    QVERIFY(!table.keeps(&other, Qt::Key_PageDown));
    QVERIFY(!table.keeps(&list, Qt::Key_K));
    // With a modifier it is another key, which the widget does not keep.
    QVERIFY(!table.keeps(&list, Qt::CTRL | Qt::Key_PageDown));
    // The widget gets the key instead of the window's shortcut.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &override);
    QVERIFY(override.isAccepted());
    QKeyEvent elsewhere(QEvent::ShortcutOverride, Qt::Key_PageUp, Qt::NoModifier);
    // Starts out ignored, so that an acceptance can only come from the delivery below.
    elsewhere.ignore();
    QCoreApplication::sendEvent(&other, &elsewhere);
    QVERIFY(!elsewhere.isAccepted());
}

void TestKeyTable::helpListsNamedRowsInOrder()
{
    QString ran;
    const TKeyTable table(rows(ran));
    QStringList names;
    for (const auto &[name, help] : table.helpLines())
        names << name;
    // Ctrl+Right's row has no name: the help lists it with Ctrl+Left.
    QCOMPARE(names.join(QLatin1Char('|')),
             QStringLiteral("Space (list)|K or Pause|Ctrl+Left / Ctrl+Right|Pause key|Volume Up key|]"));
}

QTEST_MAIN(TestKeyTable)
#include "test_keytable.moc"
