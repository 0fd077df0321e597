// The window's keys through the real window with the scripted player: the media keys as the
// desktop's controls, the keys the poster viewer hands on, the key help, the area buttons as
// one group, the direct area keys, and the README's key list against the key table.
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/testparts.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/keyhelppanel.h"
#include "ui/keytable.h"
#include "ui/u_imageviewer.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Drives a real main window with simulated key presses and reads the effect from the fake player's
// log, the focused widget and the global CurrentFolder. initTestCase() fills a temporary folder
// with recordings once; each test then gets a new window from makeWindow(), which points the
// global AppDir at that folder, and sends named keys with press(). Tests about playback call
// deliver() on the player after a key and clear its log once the setup is done, so the log holds
// only what the keys caused. The focus decides where a key goes, so a window has to be active
// before keys are sent.
class TestMainKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mediaKeysActAsTheDesktopControls_data();
    void mediaKeysActAsTheDesktopControls();
    void viewerHandsOnTheWindowsKeys_data();
    void viewerHandsOnTheWindowsKeys();
    void helpOpensOverTheViewer();
    void helpPanelIsOpaqueAndTabClosesIt_data();
    void helpPanelIsOpaqueAndTabClosesIt();
    void helpTellsTheTabOrderTabFollows();
    void arrowsMoveWithinTheAreas_data();
    void arrowsMoveWithinTheAreas();
    void areaKeysShowAnAreaAndGiveTheListTheKeys_data();
    void areaKeysShowAnAreaAndGiveTheListTheKeys();
    void readmeListsEveryKeyOfTheTable();

private:
    // With agree false the window stays at its conditions, where the tests expect the keys to do
    // nothing.
    std::unique_ptr<TfrmMain> makeWindow(bool agree = true);
    // The player is looked up among the window's children, so the pointer is good only as long as
    // the window lives.
    static TFakeMediaPlayer *playerOf(const TfrmMain &w) { return w.findChild<TFakeMediaPlayer *>(); }
    // Key names of a test row ("Play", "Shift+Play", "Alt+3" …) as the keyboard sends them.
    static QKeyCombination keyNamed(const QString &name);
    // Presses and releases the keys on `window`, as the keyboard does.
    static void press(QWidget &window, const QString &keys);

    // A member, so that the folders serve all the tests and are removed with the test object.
    QTemporaryDir m_dir;
};

// QtTest runs this once before the first test. Each area gets three empty files named after its
// label, such as "Misc 1.mp3"; they can be empty because the fake player stands in for real
// playback.
void TestMainKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const TCategory &area : kCategories) {
        const QString folder = m_dir.path() + QLatin1Char('/') + QLatin1String(area.folder);
        QVERIFY(QDir().mkpath(folder));
        for (int i = 1; i <= 3; ++i) {
            // The name is appended without a separator, so area.folder has to end in a slash of
            // its own; otherwise the file would land beside its folder.
            QFile f(folder + QStringLiteral("%1 %2.mp3").arg(QLatin1String(area.label)).arg(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
}

std::unique_ptr<TfrmMain> TestMainKeys::makeWindow(bool agree)
{
    auto w = std::make_unique<TfrmMain>(fakeMainParts());
    w->show();
    // Must be set before btnMiscMouseUp() below, which shows the Misc area, so that its list comes
    // from the temporary folder.
    AppDir = m_dir.path() + QLatin1Char('/');
    w->btnMiscMouseUp();
    if (agree)
        w->btnAgreeMouseUp();
    QApplication::setActiveWindow(w.get());
    // Only a warning, because QVERIFY returns without a value and so cannot be used in a function
    // that returns the window.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// Looks in the table of short names first and reads anything else, such as "Alt+3" or "F1", as key
// sequence text. Text that gives no key ends as Key_unknown or 0, which press() reports as a
// failure.
QKeyCombination TestMainKeys::keyNamed(const QString &name)
{
    static const QHash<QString, QKeyCombination> named = {
        // Shift on the Play key gives the Pause key's code, with Shift still held.
        {QStringLiteral("Play"), Qt::Key_MediaPlay},
        {QStringLiteral("Shift+Play"), Qt::SHIFT | Qt::Key_MediaPause},
        {QStringLiteral("PlayPause"), Qt::Key_MediaTogglePlayPause},
        {QStringLiteral("Pause"), Qt::Key_MediaPause},
        {QStringLiteral("Stop"), Qt::Key_MediaStop},
        {QStringLiteral("Previous"), Qt::Key_MediaPrevious},
        {QStringLiteral("VolUp"), Qt::Key_VolumeUp},
        {QStringLiteral("VolDown"), Qt::Key_VolumeDown},
        {QStringLiteral("Mute"), Qt::Key_VolumeMute},
        {QStringLiteral("Ctrl+Right"), Qt::CTRL | Qt::Key_Right},
        {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Backtab"), Qt::SHIFT | Qt::Key_Backtab},
    };
    if (named.contains(name))
        return named.value(name);
    const QKeySequence sequence(name);
    // Only the first combination counts; a name stands for one key press, not for a sequence of
    // several.
    return sequence.isEmpty() ? QKeyCombination() : sequence[0];
}

// Names are separated by spaces and pressed in order on the window's native handle, so shortcuts
// and the focused widget get their usual turn. The window must have been shown, since
// windowHandle() is null before that. A failed check here leaves only press(): the test is marked
// as failed, but its caller runs on.
void TestMainKeys::press(QWidget &window, const QString &keys)
{
    for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeyCombination key = keyNamed(name);
        QVERIFY2(key.key() != Qt::Key_unknown && key.key() != 0, qPrintable(name));
        // A name of one character also carries its text, "M" as "m" and "0" as "0"; longer names
        // send no text.
        const QString text = name.size() == 1 ? name.toLower() : QString();
        QTest::sendKeyEvent(QTest::Press, window.windowHandle(), key.key(), text, key.keyboardModifiers());
        QTest::sendKeyEvent(QTest::Release, window.windowHandle(), key.key(), text, key.keyboardModifiers());
    }
}

// The route says how the keys arrive: "list" and "slider" set the focus first, "handed" sends the
// event straight to the window, and "conditions" leaves out the agreement.
void TestMainKeys::mediaKeysActAsTheDesktopControls_data()
{
    // The first lesson is highlighted and nothing plays; the volume is at 77. Then: the
    // player's commands, its volume and whether the program is muted.
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("muted");
    // clang-format off
    QTest::newRow("Play plays, pauses, resumes")        << "list"    << "Play Play Play"     << "open:Misc 1 pause play" << 77 << false;
    QTest::newRow("Play/Pause too, on the slider")      << "slider"  << "PlayPause PlayPause" << "open:Misc 1 pause"    << 77 << false;
    // The second Pause adds nothing to the log, whereas a second Play would have logged another
    // command.
    QTest::newRow("the Pause key only pauses")          << "list"    << "Play Pause Pause"   << "open:Misc 1 pause"      << 77 << false;
    QTest::newRow("Shift+Play pauses")                  << "list"    << "Play Shift+Play"    << "open:Misc 1 pause"      << 77 << false;
    QTest::newRow("handed on: Play, Shift+Play, Play")  << "handed"  << "Play Shift+Play Play" << "open:Misc 1 pause play" << 77 << false;
    QTest::newRow("Stop")                               << "list"    << "Play Stop"          << "open:Misc 1 stop"       << 77 << false;
    QTest::newRow("Previous starts the lesson again")   << "list"    << "Play Previous"      << "open:Misc 1 seek:0"     << 77 << false;
    // Two steps up and one down: 77 + 5 + 5 - 5 = 82.
    QTest::newRow("the volume keys step by 5")          << "list"    << "VolUp VolUp VolDown" << ""                      << 82 << false;
    QTest::newRow("handed on, the volume keys too")     << "handed"  << "VolDown VolDown"    << ""                       << 67 << false;
    // Muting puts the player at 0 but the level of 77 is kept, so one step up gives 82, not 5, and
    // also ends the muting.
    QTest::newRow("after the Mute key, up from the level kept") << "list" << "Mute VolUp"   << ""                       << 82 << false;
    QTest::newRow("after M, down from the level kept")  << "slider"  << "M VolDown"          << ""                       << 72 << false;
    // The player's own volume is 0 while muted; the level kept shows only in the next row, where a
    // second press brings back 77.
    QTest::newRow("the Mute key mutes")                 << "list"    << "Mute"               << ""                       << 0  << true;
    QTest::newRow("and again unmutes")                  << "handed"  << "Mute Mute"          << ""                       << 77 << false;
    QTest::newRow("before Agree nothing")               << "conditions" << "Play VolUp Mute" << ""                       << 77 << false;
    // clang-format on
}

void TestMainKeys::mediaKeysActAsTheDesktopControls()
{
    QFETCH(QString, route);
    QFETCH(QString, keys);
    QFETCH(QString, log);
    QFETCH(int, volume);
    QFETCH(bool, muted);
    auto w = makeWindow(route != QLatin1String("conditions"));
    TFakeMediaPlayer *player = playerOf(*w);
    w->setVolume(77);
    w->recordings()->selectRow(0);
    player->deliver();
    // Drops whatever the setup logged, so that the comparison at the end sees only the commands
    // from the keys.
    player->log.clear();
    if (route == QLatin1String("slider"))
        w->findChild<QWidget *>(QStringLiteral("tbVolume"))->setFocus();
    else if (route == QLatin1String("list"))
        w->checkList()->setFocus();
    for (const QString &name : keys.split(QLatin1Char(' '))) {
        if (route == QLatin1String("handed")) {
            // As the poster viewer passes on a key it has no use for.
            const QKeyCombination key = keyNamed(name);
            // Sent directly to the window, past the focused widget and the shortcuts. QWidget's
            // own key handler ignores a key it does not use, so an accepted event shows that the
            // window took it.
            QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QCoreApplication::sendEvent(w.get(), &event);
            QVERIFY(event.isAccepted());
        } else {
            press(*w, name);
        }
        // Delivered after every key, so that the next one meets the state the last one led to: in
        // "Play Play Play" the same key must open, then pause, then resume.
        player->deliver();
    }
    QCOMPARE(player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(player->volume(), volume);
    QCOMPARE(w->study()->isMuted(), muted);
}

// The log starts after the lesson was opened, so the first K or Play finds it playing and gives
// "pause", not "open".
void TestMainKeys::viewerHandsOnTheWindowsKeys_data()
{
    // A lesson plays; the keys are pressed in the poster viewer.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("muted");
    // clang-format off
    QTest::newRow("K pauses and resumes")   << "K K"          << "pause play"  << false;
    QTest::newRow("Shift+Play pauses")      << "Shift+Play"   << "pause"       << false;
    QTest::newRow("Play toggles")           << "Play Play"    << "pause play"  << false;
    QTest::newRow("a seek key")             << "Ctrl+Right"   << "seek:10000"  << false;
    QTest::newRow("M mutes")                << "M"            << ""            << true;
    // An empty log and no muting show that these three keys never reached the lesson.
    QTest::newRow("the viewer's own keys stay its own") << "0 Right Left" << "" << false;
    // clang-format on
}

void TestMainKeys::viewerHandsOnTheWindowsKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, log);
    QFETCH(bool, muted);
    auto w = makeWindow();
    // Declared after the window, so it is destroyed first, while the window it was given still
    // exists.
    TfrmImageViewer viewer(w.get());
    w->setImageViewer(&viewer);
    TFakeMediaPlayer *player = playerOf(*w);
    w->recordings()->selectRow(0);
    w->PlaySelected();
    player->deliver();
    player->log.clear();
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    // Waits for the viewer to become active, since the focus would otherwise still be in the main
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    for (const QString &name : keys.split(QLatin1Char(' '))) {
        press(viewer, name);
        player->deliver();
    }
    QCOMPARE(player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(w->study()->isMuted(), muted);
    // None of the keys handed on may close the viewer as a side effect.
    QVERIFY(viewer.isVisible());
}

void TestMainKeys::helpOpensOverTheViewer()
{
    auto w = makeWindow();
    TfrmImageViewer viewer(w.get());
    w->setImageViewer(&viewer);
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    // Remembered so that closing the help can be checked to give the focus back to this very
    // widget.
    QWidget *before = QApplication::focusWidget();
    press(viewer, QStringLiteral("F1"));
    // Found as a child of the viewer, which shows that the help opened there and not in the main
    // window behind it.
    auto *help = viewer.findChild<TKeyHelpPanel *>(QStringLiteral("pnlKeyHelp"));
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->geometry(), viewer.rect());
    QVERIFY(viewer.rect().contains(help->panelRect()));
    // The cast is needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help));
    // Escape closes the help, not the viewer.
    press(viewer, QStringLiteral("Esc"));
    QVERIFY(!help->isVisible());
    QVERIFY(viewer.isVisible());
    QCOMPARE(QApplication::focusWidget(), before);
    // In the main window again, the help opens there.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    press(*w, QStringLiteral("F1"));
    // The same pointer as before now has the main window as parent: one panel moves to the window
    // that asks for it, and no second one is made.
    QCOMPARE(help->parentWidget(), static_cast<QWidget *>(w.get()));
    QVERIFY(help->isVisible());
}

void TestMainKeys::helpPanelIsOpaqueAndTabClosesIt_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("Shift+Tab") << "Backtab";
}

// Takes two pictures of the panel's area, with and without the list behind it, and expects them to
// be equal. Then it closes the panel by Tab or Shift+Tab and expects focus and highlighted row as
// they were.
void TestMainKeys::helpPanelIsOpaqueAndTabClosesIt()
{
    QFETCH(QString, close);
    auto w = makeWindow();
    // Row 1 rather than the first, so that a selection reset to the start would be noticed.
    w->recordings()->selectRow(1);
    w->checkList()->setFocus(Qt::TabFocusReason);
    press(*w, QStringLiteral("F1"));
    auto *help = w->findChild<TKeyHelpPanel *>(QStringLiteral("pnlKeyHelp"));
    QVERIFY(help && help->isVisible());
    // Nothing behind the panel shows through it: without the list it looks the same.
    const QRect panel = help->panelRect();
    const QImage over = w->grab(panel).toImage();
    // Hiding the list is harmless to the focus at this point, as the keyboard belongs to the panel
    // while it is open.
    w->checkList()->hide();
    const QImage without = w->grab(panel).toImage();
    w->checkList()->show();
    QCOMPARE(over, without);

    press(*w, close);
    QVERIFY(!help->isVisible());
    // The keyboard is back where it was, not moved on behind the panel.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));
    QCOMPARE(w->recordings()->selectedRow(), 1);
}

// Ties three things together: the help's Tab line, tabOrderText() and the stops that real Tab
// presses reach. A change to focusOrder() has to be carried into the text as well, or the first
// comparison or the walk fails.
void TestMainKeys::helpTellsTheTabOrderTabFollows()
{
    auto w = makeWindow();
    QString said;
    for (const auto &[keys, what] : w->keyTable().helpLines()) {
        if (keys.startsWith(QLatin1String("Tab")))
            said = what;
    }
    QCOMPARE(said, TfrmMain::tabOrderText());
    QVERIFY2(said.startsWith(QLatin1String("the list, the volume, the areas, the posters, ")), qPrintable(said));

    // Tab goes the order the help tells, the area buttons as one stop at the area shown.
    QStringList expected;
    // Of the area buttons only that of kCategories[0] is expected, because makeWindow() shows Misc
    // and the group is a single stop at the area shown.
    for (const TfrmMain::TFocusStop &stop : TfrmMain::focusOrder()) {
        const QString name = QLatin1String(stop.name);
        const bool area = std::any_of(std::begin(kCategories), std::end(kCategories),
                                      [&](const TCategory &c) { return name == QLatin1String(c.hotZone); });
        if (!area || name == QLatin1String(kCategories[0].hotZone))
            expected << name;
    }
    // From btnClose the first Tab has to wrap round to the first stop, so the names collected line
    // up with the expected list from its start.
    w->hotZone(QStringLiteral("btnClose"))->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        press(*w, QStringLiteral("Tab"));
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, expected);
}

void TestMainKeys::arrowsMoveWithinTheAreas_data()
{
    // From the volume slider, with Misc shown.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");
    // clang-format off
    QTest::newRow("Tab enters at the area shown")          << "Tab"                         << "btnMisc";
    QTest::newRow("Right to the next area")                << "Tab Right"                   << "btnAFTOverhead";
    QTest::newRow("Down too")                              << "Tab Down Down"               << "btnFWDOverhead";
    // The arrows wrap: one step back from Misc is the last area, btnCenterConsole, and the second
    // Up in the next row goes on to btnMainInstrument.
    QTest::newRow("Left from the first goes round")        << "Tab Left"                    << "btnCenterConsole";
    QTest::newRow("Up from the first goes round")          << "Tab Up Up"                   << "btnMainInstrument";
    QTest::newRow("Tab leaves the group")                  << "Tab Right Right Tab"         << "btnOverheadImage";
    // Misc is still the area shown, yet the group is entered again at the button the arrows had
    // reached.
    QTest::newRow("Shift+Tab comes back where it was left") << "Tab Right Right Tab Backtab" << "btnFWDOverhead";
    // One press from the second button goes to the slider and not to btnMisc, since the buttons
    // are no separate stops for Tab.
    QTest::newRow("Shift+Tab leaves it backwards")         << "Tab Right Backtab"           << "tbVolume";
    QTest::newRow("after an area is shown, Tab enters there") << "Tab Right Space Backtab Tab" << "btnAFTOverhead";
    // clang-format on
}

// The slider comes just before the areas in the Tab order, so the first Tab of each row enters the
// group.
void TestMainKeys::arrowsMoveWithinTheAreas()
{
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    auto w = makeWindow();
    w->findChild<QWidget *>(QStringLiteral("tbVolume"))->setFocus(Qt::TabFocusReason);
    press(*w, keys);
    // Checked for null before its name is read, so that a lost focus fails the test instead of
    // crashing it.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), focus);
    // The keyboard moved it: the mark shows.
    if (auto *zone = qobject_cast<THotZone *>(focused))
        QVERIFY(zone->showsFocusMark());
    // The arrows only move the keyboard: the area changes on Space or Return.
    QCOMPARE(CurrentFolder, QLatin1String(kCategories[keys.contains(QLatin1String("Space")) ? 1 : 0].folder));
}

// The area is an index into kCategories, one less than the digit: Alt+3 gives 2. Alt+1 asks for
// the area already shown and must still move the focus to the list.
void TestMainKeys::areaKeysShowAnAreaAndGiveTheListTheKeys_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("area");
    // clang-format off
    QTest::newRow("Alt+3 in the list")       << true  << "clbxSounds" << "Alt+3" << 2;
    QTest::newRow("Alt+6 on Play")           << true  << "btnPlay"    << "Alt+6" << 5;
    QTest::newRow("Alt+1 on the volume")     << true  << "tbVolume"   << "Alt+1" << 0;
    // Index 0 is Misc, which makeWindow() had shown already: Alt+2 must not change it.
    QTest::newRow("nothing before Agree")    << false << "pnlConditions" << "Alt+2" << 0;
    // clang-format on
}

// The Down after the area key proves where the focus went: only if the list has it does the first
// lesson get highlighted.
void TestMainKeys::areaKeysShowAnAreaAndGiveTheListTheKeys()
{
    QFETCH(bool, agree);
    QFETCH(QString, from);
    QFETCH(QString, key);
    QFETCH(int, area);
    auto w = makeWindow(agree);
    w->findChild<QWidget *>(from)->setFocus(Qt::TabFocusReason);
    // The area and its first lesson in two presses.
    press(*w, key + QStringLiteral(" Down"));
    QCOMPARE(CurrentFolder, QLatin1String(kCategories[area].folder));
    // Without the agreement the focus must not have moved either, and there is no selection to
    // check.
    if (!agree) {
        QCOMPARE(QApplication::focusWidget()->objectName(), from);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->checkList()));
    QCOMPARE(w->recordings()->selectedRow(), 0);
    // The title comes from the file made in initTestCase(), so "Misc 1.mp3" is listed as "Misc 1".
    QCOMPARE(w->recordings()->title(0), QLatin1String(kCategories[area].label) + QStringLiteral(" 1"));
}

// Goes one way only: every line of the help must have its row in the README, while further rows
// there do no harm. The names must match exactly, so renaming a row of the key table means
// changing the README too. Of the descriptions, only the Tab order is compared.
void TestMainKeys::readmeListsEveryKeyOfTheTable()
{
    QFile file(QStringLiteral(SONDREL_SOURCE_DIR "/README.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype start = readme.indexOf(QLatin1String("\n### Keys"));
    QVERIFY(start >= 0);
    // The section runs up to the next heading of the same level. The search starts at start + 1,
    // as it would otherwise find the Keys heading itself and give an empty section.
    const QString section = readme.mid(start, readme.indexOf(QLatin1String("\n### "), start + 1) - start);
    // The first and second cell of each row of the README's key table, without code marks.
    QHash<QString, QString> rows;
    // The first cell may hold no bar, while the second runs to the last bar of the line. The
    // multiline option makes the anchors match at each line instead of only at the ends of the
    // section.
    static const QRegularExpression row(QStringLiteral("^\\| ([^|]+) \\| (.+) \\|$"),
                                        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : row.globalMatch(section))
        rows.insert(m.captured(1).remove(QLatin1Char('`')).trimmed(), m.captured(2));

    auto w = makeWindow();
    for (const auto &[keys, what] : w->keyTable().helpLines())
        QVERIFY2(rows.contains(keys), qPrintable(keys + QStringLiteral(" is not in the README's key list")));
    // A missing row gives an empty string from value(), so this check fails then too.
    QVERIFY2(rows.value(QStringLiteral("Tab / Shift+Tab")).contains(TfrmMain::tabOrderText()),
             qPrintable(rows.value(QStringLiteral("Tab / Shift+Tab"))));
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc code has to be included after
// it.
QTEST_MAIN(TestMainKeys)
#include "test_windowkeys.moc"
