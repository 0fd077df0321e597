// The playback controller against a scripted player: the checked-queue cycle and the order in
// which the transport commands, the run counter and the player's "stopped" reports meet.
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/fakemediaplayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs the playback controller, the study controls and the recording list against a fake player,
// from short scripts written in the test tables. A row's item string becomes empty files and a
// listing, its action string is carried out one action at a time, and the commands the player
// logged are compared as one string together with the state left behind. The controller's wait is
// a callback supplied here, so scripted actions can also happen in the middle of a controller
// call. Both scripted tests share listAndRun and runAction and work on objects that init makes
// anew for each row; only the folder of files is kept from row to row.
class TestPlaybackController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commands_data();
    void commands();
    void statusMarkup_data();
    void statusMarkup();
    void study_data();
    void study();

private:
    // The title is also the file name, so a title used twice in one item string would stand for a
    // single file.
    QString pathOf(const QString &title) const { return m_dir.filePath(title + QStringLiteral(".mp3")); }
    void runAction(const QString &action);
    // Lists `items` (titles, "*" for a checked one), then runs `actions` (see runAction).
    void listAndRun(const QString &items, const QString &actions);
    QString checkedTitles() const;

    // One folder serves all rows. listAndRun creates the files it lists each time, so a file that
    // vanish removed in one row is there again when a later row lists the same title.
    QTemporaryDir m_dir;
    std::unique_ptr<TFakeMediaPlayer> m_player;
    std::unique_ptr<TRecordingList> m_list;
    std::unique_ptr<TPlaybackController> m_controller;
    std::unique_ptr<TStudyControls> m_study;
    // Actions to run inside the controller's next wait.
    QStringList m_duringWait;
};

// Qt Test calls this before each test function and again before each row of its table, so the log,
// checks, loop, speed and volume of one row do not reach the next.
void TestPlaybackController::init()
{
    QVERIFY(m_dir.isValid());
    // QueueRun is not part of the objects made below, so it is set back by hand. The row that
    // plays A, C and D from the checked queue ends with 3, for example, and the next row has to
    // count from 0.
    QueueRun = 0;
    m_player = std::make_unique<TFakeMediaPlayer>();
    m_list = std::make_unique<TRecordingList>();
    m_duringWait.clear();
    // The pump lets the player's held-back events run, as PumpWait runs the event loop; the
    // user's actions scheduled for the wait happen then too.
    m_controller = std::make_unique<TPlaybackController>(*m_player, *m_list, [this](quint32 ms) {
        // The pump is logged before anything happens in it, so commands caused during the wait
        // stand after it. With "during:stop play" on a good file the log reads "open:A pump:1000
        // stop".
        m_player->log << QStringLiteral("pump:%1").arg(ms);
        // The player's reports come before the scripted actions. In the rows with a corrupt first
        // file the failure is therefore already known when the user's stop arrives, and no stop
        // command is expected in the log.
        m_player->deliver();
        // Each action is taken off the list before it runs. An action such as play waits in its
        // turn and enters this callback again; if it were still listed, it would be run again from
        // inside itself without end.
        while (!m_duringWait.isEmpty())
            runAction(m_duringWait.takeFirst());
    });
    // Made last, because it is given references to the player, the controller and the list, which
    // must all exist by then.
    m_study = std::make_unique<TStudyControls>(*m_player, *m_controller, *m_list);
}

// Actions, as the window's handlers and the user would cause them:
//   play pause stop switch enter   the transport buttons, the area switch, Enter in the list
//   end                            the recording that plays comes to its end
//   selectAll deselectAll          the two hot zones (they reset the run, then set every check)
//   check:N uncheck:N select:N     the user works the list
//   vanish:N                       item N's file is deleted
//   during:ACTION                  ACTION happens inside the controller's next wait
//   forward back                   the seek keys (10 s on or back)
//   faster slower normal           the speed keys
//   repeat loop mute               the repeat, loop and mute keys
//   at:MS length:MS fail           the player gets to MS, knows its length as MS, fails halfway
//   lengths:MS,MS,...              the lengths read from the listed files' headers
//   stale:MS,MS,...                the same, read for the listing before this one
//   volume:N                       the volume slider is moved to N
//   goto:MS                        a press on the progress line at MS
//   wait                           the event loop runs for a moment (the controller's timers)
// After each action the player's held-back events run, as when the event loop is idle again.
void TestPlaybackController::runAction(const QString &action)
{
    // An action is split at its colons: "check:2" gives the verb check and the number 2, while
    // "play" has only a verb.
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    // Depending on the verb this is a row counted from 0, a time in milliseconds or a volume.
    // Without a number toInt gives 0, which the verbs that take none do not look at.
    const int row = action.section(QLatin1Char(':'), 1, 1).toInt();
    if (verb == QLatin1String("during")) {
        // Everything after the first colon is kept, so "during:check:1" would queue "check:1"
        // whole. It has to stand before the action that waits, as in "during:stop play". An action
        // whose wait never comes is not run, and init drops it before the next row.
        m_duringWait << action.section(QLatin1Char(':'), 1);
        // Nothing has happened to the player yet, so the delivery at the end of the function is
        // left out.
        return;
    }
    if (verb == QLatin1String("play"))
        m_controller->play();
    else if (verb == QLatin1String("pause"))
        m_controller->pause();
    else if (verb == QLatin1String("stop"))
        m_controller->stop();
    else if (verb == QLatin1String("switch"))
        m_controller->preSwitchCategory();
    else if (verb == QLatin1String("enter"))
        m_controller->playSelected();
    else if (verb == QLatin1String("end"))
        m_player->finish();
    else if (verb == QLatin1String("forward") || verb == QLatin1String("back"))
        m_study->seekBy(verb == QLatin1String("forward") ? TStudyControls::kSeekStepMs : -TStudyControls::kSeekStepMs);
    else if (verb == QLatin1String("faster") || verb == QLatin1String("slower"))
        m_study->stepRate(verb == QLatin1String("faster") ? 1 : -1);
    else if (verb == QLatin1String("normal"))
        m_study->resetRate();
    else if (verb == QLatin1String("selectAll") || verb == QLatin1String("deselectAll"))
        m_controller->setAllChecked(verb == QLatin1String("selectAll"));
    else if (verb == QLatin1String("check") || verb == QLatin1String("uncheck"))
        m_list->setChecked(row, verb == QLatin1String("check"));
    else if (verb == QLatin1String("select"))
        m_list->selectRow(row);
    else if (verb == QLatin1String("vanish"))
        QVERIFY(QFile::remove(m_list->path(row)));
    else if (verb == QLatin1String("repeat"))
        m_study->toggleRepeat();
    else if (verb == QLatin1String("loop"))
        m_study->markLoop();
    else if (verb == QLatin1String("mute"))
        m_study->toggleMute();
    else if (verb == QLatin1String("at"))
        m_player->setPlace(row);
    else if (verb == QLatin1String("length"))
        m_player->setDuration(row);
    else if (verb == QLatin1String("fail"))
        m_player->failNow();
    else if (verb == QLatin1String("goto"))
        m_study->seekTo(row);
    else if (verb == QLatin1String("volume"))
        m_study->setVolume(row);
    else if (verb == QLatin1String("wait"))
        QTest::qWait(20);
    else if (verb == QLatin1String("lengths") || verb == QLatin1String("stale")) {
        // One value for each listed row, in list order. A 0 stands for a length that could not be
        // told, as in "60000,0,30000", where the second lesson's length is unknown.
        QList<qint64> lengths;
        for (const QString &ms : action.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
            lengths << ms.toLongLong();
        // Lengths are handed over with the number of the listing they were read for. One less than
        // the current number plays the part of a slow reader whose result arrives after the list
        // has changed, and the list must not take it.
        m_list->setLengths(m_list->listing() - (verb == QLatin1String("stale") ? 1 : 0), lengths);
    } else
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    // Actions run from inside the controller's wait come through here too, so the reports they
    // cause are delivered before that wait is over.
    m_player->deliver();
}

// Gives the checked titles in list order, whatever the order they were checked in, and an empty
// string when no row is checked. The expected column must therefore follow the order of the items.
QString TestPlaybackController::checkedTitles() const
{
    QStringList titles;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->IsItemChecked(row))
            titles << m_list->title(row);
    }
    return titles.join(QLatin1Char(' '));
}

// Spaces separate both titles and actions, so neither can contain one. The log is joined with
// spaces in the same way. Only opens that belong to a checked run are followed by a pump in the
// expected logs; a single lesson opened from the selection has none.
void TestPlaybackController::commands_data()
{
    // items: titles, "*" marks a checked one; actions: see runAction; log: the player's
    // commands and the controller's pumps; then the checks left, the highlighted title and
    // QueueRun at the end.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("checkedAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<int>("queueRunAfter");

    // Rows count from 0, so select:1 is B. With no check set, play takes the highlighted row, and
    // QueueRun stays 0 because this is no run.
    QTest::newRow("play with nothing checked plays the selection") << "A B C"
                                                                   << "select:1 play"
                                                                   << "open:B"
                                                                   << ""
                                                                   << "B" << 0;
    QTest::newRow("play with nothing checked, selected or paused does nothing") << "A B"
                                                                                << "play"
                                                                                << ""
                                                                                << ""
                                                                                << "" << 0;
    // Row 1 is selected, but checks win over the selection and A is opened first. Each lesson
    // loses its check when it starts and becomes the highlighted one. The third end finds no check
    // left, so nothing is opened; QueueRun keeps the 3 lessons started and is not set back to 0.
    QTest::newRow("checked queue plays from the top, unchecking each, and stops after the last")
        << "A* B C* D*"
        << "select:1 play end end end"
        << "open:A pump:1000 open:C pump:1000 open:D pump:1000"
        << ""
        << "D" << 3;
    QTest::newRow("play while playing with checks: the first checked replaces what plays") << "A B* C*"
                                                                                           << "select:0 enter play"
                                                                                           << "open:A open:B pump:1000"
                                                                                           << "C"
                                                                                           << "B" << 1;
    // Opening B over A leaves A's report of "stopped" to come in during the pump. Only the later
    // end may open C. If A's report counted as an end, C would be opened in the first second, the
    // scripted end would go on to D, and D's check would be gone.
    QTest::newRow("stopped from the replaced recording inside the first second starts nothing")
        << "A B* C* D*"
        << "select:0 enter play end"
        << "open:A open:B pump:1000 open:C pump:1000"
        << "D"
        << "C" << 2;
    // Stopping makes the player report "stopped" just as a lesson's end does. The run has to be
    // over, with QueueRun at 0, before that report is handled, or B would start. B and C keep
    // their checks for a later play.
    QTest::newRow("stop during a run: its own stopped does not advance") << "A* B* C*"
                                                                         << "play stop"
                                                                         << "open:A pump:1000 stop"
                                                                         << "B C"
                                                                         << "A" << 0;
    QTest::newRow("area switch during a run: its own stopped does not advance") << "A* B* C*"
                                                                                << "play switch"
                                                                                << "open:A pump:1000 stop"
                                                                                << "B C"
                                                                                << "A" << 0;
    QTest::newRow("stop while stopped commands nothing") << "A B"
                                                         << "stop"
                                                         << ""
                                                         << ""
                                                         << "" << 0;
    // The second pause is logged as the player's play command and not as another open, so the
    // lesson goes on from where it was held.
    QTest::newRow("pause toggles between pause and resume") << "A B"
                                                            << "select:0 enter pause pause"
                                                            << "open:A pause play"
                                                            << ""
                                                            << "A" << 0;
    // A lesson still opening (a large tag before its audio) is reached by the transport too.
    QTest::newRow("stop while a lesson is opening stops it") << "openingA B"
                                                             << "select:0 enter stop"
                                                             << "open:openingA stop"
                                                             << ""
                                                             << "openingA" << 0;
    QTest::newRow("an area switch while a lesson is opening stops it") << "openingA B"
                                                                       << "select:0 enter switch"
                                                                       << "open:openingA stop"
                                                                       << ""
                                                                       << "openingA" << 0;
    QTest::newRow("pause while a lesson is opening pauses it; again resumes it") << "openingA"
                                                                                 << "select:0 enter pause pause"
                                                                                 << "open:openingA pause play"
                                                                                 << ""
                                                                                 << "openingA" << 0;
    // The end after the stop is there to show that a late report finds no run: B stays checked and
    // is not opened.
    QTest::newRow("stop while the first of a run is opening ends the run") << "openingA* B*"
                                                                           << "play stop end"
                                                                           << "open:openingA pump:1000 stop"
                                                                           << "B"
                                                                           << "openingA" << 0;
    QTest::newRow("pause while stopped does nothing") << "A B"
                                                      << "select:0 pause"
                                                      << ""
                                                      << ""
                                                      << "A" << 0;
    QTest::newRow("play while paused with nothing checked resumes") << "A B"
                                                                    << "select:0 enter pause play"
                                                                    << "open:A pause play"
                                                                    << ""
                                                                    << "A" << 0;
    // The checks decide what play does with a paused lesson. With none set, as in the row above,
    // it resumes; with B checked, the paused A is given up and a run starts at B with QueueRun 1.
    QTest::newRow("play while paused with checks starts the first checked") << "A B*"
                                                                            << "select:0 enter pause play"
                                                                            << "open:A pause open:B pump:1000"
                                                                            << ""
                                                                            << "B" << 1;
    // A pause leaves the run alone, unlike a stop: after the resume the end of A still leads to B,
    // and QueueRun goes on to 2.
    QTest::newRow("a paused run resumes with the pause button and goes on")
        << "A* B*"
        << "play pause pause end"
        << "open:A pump:1000 pause play open:B pump:1000"
        << ""
        << "B" << 2;
    // Setting all checks puts QueueRun back to 0 while A plays on. The end of A then starts
    // nothing although all three rows are checked, A included, whose check had been cleared when
    // it started.
    QTest::newRow("select all during a run: the current ends and nothing follows") << "A* B C"
                                                                                   << "play selectAll end"
                                                                                   << "open:A pump:1000"
                                                                                   << "A B C"
                                                                                   << "A" << 0;
    QTest::newRow("deselect all during a run: the current ends and nothing follows") << "A* B* C*"
                                                                                     << "play deselectAll end"
                                                                                     << "open:A pump:1000"
                                                                                     << ""
                                                                                     << "A" << 0;
    // The queue is no copy made when the run starts. What comes next is read from the checks when
    // a lesson ends, so B, unchecked on the way, is passed over. The next row shows the same for a
    // check that is added.
    QTest::newRow("unchecking during a run takes the item out of the queue") << "A* B* C*"
                                                                             << "play uncheck:1 end"
                                                                             << "open:A pump:1000 open:C pump:1000"
                                                                             << ""
                                                                             << "C" << 2;
    QTest::newRow("checking during a run adds the item to the queue") << "A* B C"
                                                                      << "play check:2 end"
                                                                      << "open:A pump:1000 open:C pump:1000"
                                                                      << ""
                                                                      << "C" << 2;
    // For the missing B there is a pump but no open. As the player was given nothing to play, no
    // "stopped" report comes to carry the run on, so it halts with C still checked. B has lost its
    // check, is highlighted and is counted in QueueRun, which is 2.
    QTest::newRow("a vanished file is skipped silently and halts the run") << "A* B* C*"
                                                                           << "vanish:1 play end"
                                                                           << "open:A pump:1000 pump:1000"
                                                                           << "C"
                                                                           << "B" << 2;
    // The second play begins a new run at the first check left, which is C, so QueueRun is 1 and
    // not 3.
    QTest::newRow("after a vanished file Play goes on with the rest") << "A* B* C*"
                                                                      << "vanish:1 play end play"
                                                                      << "open:A pump:1000 pump:1000 open:C pump:1000"
                                                                      << ""
                                                                      << "C" << 1;
    QTest::newRow("a vanished selection plays nothing") << "A B"
                                                        << "select:0 vanish:0 enter play"
                                                        << ""
                                                        << ""
                                                        << "A" << 0;
    QTest::newRow("a corrupt file later in a run reports stopped and the run goes on")
        << "A* corruptB* C*"
        << "play end"
        << "open:A pump:1000 open:corruptB pump:1000 open:C pump:1000"
        << ""
        << "C" << 3;
    // The single end in the script belongs to B. The step from corruptA to B comes from the
    // failure reported during the pump, and the corrupt file counts as one of the 3 lessons
    // started.
    QTest::newRow("a corrupt first file fails inside the first second and the run goes on")
        << "corruptA* B* C*"
        << "play end"
        << "open:corruptA pump:1000 open:B pump:1000 open:C pump:1000"
        << ""
        << "C" << 3;
    QTest::newRow("a corrupt first file with nothing after it ends the run quietly") << "corruptA*"
                                                                                     << "play"
                                                                                     << "open:corruptA pump:1000"
                                                                                     << ""
                                                                                     << "corruptA" << 1;
    // The study keys.
    QTest::newRow("ten seconds on and back while playing") << "A B"
                                                           << "select:0 enter forward forward back"
                                                           << "open:A seek:10000 seek:20000 seek:10000"
                                                           << ""
                                                           << "A" << 0;
    // The place is 0, and 10 seconds back would be -10000, so the seek is held at 0. It is still
    // sent to the player.
    QTest::newRow("back from near the start holds at the start") << "A B"
                                                                 << "select:0 enter back"
                                                                 << "open:A seek:0"
                                                                 << ""
                                                                 << "A" << 0;
    QTest::newRow("seeking while paused keeps the pause") << "A B"
                                                          << "select:0 enter pause forward"
                                                          << "open:A pause seek:10000"
                                                          << ""
                                                          << "A" << 0;
    QTest::newRow("seek keys do nothing while stopped") << "A B"
                                                        << "select:0 forward back"
                                                        << ""
                                                        << ""
                                                        << "A" << 0;
    QTest::newRow("speed keys step by a tenth and back to normal") << "A"
                                                                   << "faster faster slower normal"
                                                                   << "rate:1.1 rate:1.2 rate:1.1 rate:1"
                                                                   << ""
                                                                   << "" << 0;
    // Six steps down from 1 ask for 0.9 to 0.4, but the player holds 0.5. The step up gives 0.6
    // because it is worked out from the speed the player really has. Counting from the 0.4 last
    // asked for would give 0.5.
    QTest::newRow("below the slowest the player holds it, and the next step up is from there")
        << "A"
        << "slower slower slower slower slower slower faster"
        << "rate:0.9 rate:0.8 rate:0.7 rate:0.6 rate:0.5 rate:0.4 rate:0.6"
        << ""
        << "" << 0;
    // The user acts within the first second of a run, while the controller waits.
    QTest::newRow("stop in the first second after a corrupt first file ends the run") << "corruptA* B* C*"
                                                                                      << "during:stop play"
                                                                                      << "open:corruptA pump:1000"
                                                                                      << "B C"
                                                                                      << "corruptA" << 0;
    // The check that corruptA lost when it started comes back with the others, yet QueueRun is 0
    // by then, so the failure already reported must not start B once the wait is over.
    QTest::newRow("select all in the first second after a corrupt first file ends the run") << "corruptA* B C"
                                                                                            << "during:selectAll play"
                                                                                            << "open:corruptA pump:1000"
                                                                                            << "corruptA B C"
                                                                                            << "corruptA" << 0;
    QTest::newRow("deselect all in the first second after a corrupt first file ends the run")
        << "corruptA* B* C*"
        << "during:deselectAll play"
        << "open:corruptA pump:1000"
        << ""
        << "corruptA" << 0;
    QTest::newRow("area switch in the first second after a corrupt first file ends the run")
        << "corruptA* B* C*"
        << "during:switch play"
        << "open:corruptA pump:1000"
        << "B C"
        << "corruptA" << 0;
    QTest::newRow("stop in the first second: the run is over, a later end starts nothing") << "A* B* C*"
                                                                                           << "during:stop play end"
                                                                                           << "open:A pump:1000 stop"
                                                                                           << "B C"
                                                                                           << "A" << 0;
    QTest::newRow("select all in the first second: the current ends and nothing follows") << "A* B C"
                                                                                          << "during:selectAll play end"
                                                                                          << "open:A pump:1000"
                                                                                          << "A B C"
                                                                                          << "A" << 0;
    // The second play runs inside the first one's wait: the first has opened A, the second opens B
    // and waits in its turn. QueueRun is 1 because the new run counts from the start, and the
    // first play must not add to it when its own wait returns. At the end of B no check is left,
    // so nothing follows.
    QTest::newRow("play again in the first second starts a new run that goes on") << "A* B* C"
                                                                                  << "during:play play end"
                                                                                  << "open:A pump:1000 open:B pump:1000"
                                                                                  << ""
                                                                                  << "B" << 1;
}

void TestPlaybackController::commands()
{
    QFETCH(QString, items);
    QFETCH(QString, actions);
    QFETCH(QString, log);
    QFETCH(QString, checkedAfter);
    QFETCH(QString, selectedAfter);
    QFETCH(int, queueRunAfter);

    listAndRun(items, actions);
    // A failed check in listAndRun returns only from there. Without this test the comparisons
    // below would run on a script that was cut short.
    if (QTest::currentTestFailed())
        return;

    // The whole log is compared, so a command too many or in the wrong place fails the row just as
    // a missing one does.
    QCOMPARE(m_player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(checkedTitles(), checkedAfter);
    // With no row highlighted the expected title is empty, so title() has to accept what
    // selectedRow() gives in that case.
    QCOMPARE(m_list->title(m_list->selectedRow()), selectedAfter);
    QCOMPARE(QueueRun, queueRunAfter);
}

// Creates the files, lists them, sets the checks and only then runs the script. A failure ends it
// early, so callers must ask whether the test has failed before they compare anything.
void TestPlaybackController::listAndRun(const QString &items, const QString &actions)
{
    QList<TRecording> recordings;
    QList<int> checked;
    // The title is a copy because its star is cut off before it is used as title and file name.
    for (QString title : items.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (title.endsWith(QLatin1Char('*'))) {
            title.chop(1);
            // The size before the title is added is the row it will get: "A* B C*" gives the rows
            // 0 and 2.
            checked << recordings.size();
        }
        // An empty file is enough, since the player is a fake. It has to exist all the same,
        // because the controller passes over files that are gone. It is closed at the end of each
        // turn of the loop.
        QFile file(pathOf(title));
        QVERIFY(file.open(QIODevice::WriteOnly));
        recordings.append({title, pathOf(title)});
    }
    m_list->setRecordings(recordings);
    // Rows can be checked only once they are listed, so the numbers were collected first.
    for (int row : checked)
        m_list->setChecked(row, true);

    for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        runAction(action);
        // QVERIFY and QFAIL return only from the function they stand in. Without this test the
        // script would go on after an unknown action or a file that could not be removed.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPlaybackController::statusMarkup_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("markup");
    QTest::newRow("plain") << QString::fromUtf8("Playing Fuel Panel — 0:42 / 3:10")
                           << QString::fromUtf8("<b>Status:</b> Playing Fuel Panel — 0:42 / 3:10");
    QTest::newRow("a title cannot form mark-up")
        << "Opening <b>x</b> & <a href=\"y\">z</a>"
        << "<b>Status:</b> Opening &lt;b&gt;x&lt;/b&gt; &amp; &lt;a href=&quot;y&quot;&gt;z&lt;/a&gt;";
    // The ampersand is escaped even where it already begins an entity. If "&amp;" were left as it
    // is, the label would show "A&B" and not the title as typed.
    QTest::newRow("an entity shows as typed") << "Cannot play A&amp;B"
                                              << "<b>Status:</b> Cannot play A&amp;amp;B";
}

void TestPlaybackController::statusMarkup()
{
    QFETCH(QString, status);
    QFETCH(QString, markup);
    // No lesson is listed or played here; the status text is put straight into the fake player,
    // from which the controller takes it.
    m_player->setStatus(status);
    QCOMPARE(m_controller->statusMarkup(), markup);
}

void TestPlaybackController::study_data()
{
    // items and actions as for commands; then the player's commands, the status the label
    // shows (the scripted player's own status is "Stopped"), the title of the row that carries
    // the playing mark and the player's volume.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("playing");
    QTest::addColumn<int>("volume");

    // clang-format off
    // Repeat.
    QTest::newRow("repeat: at its end the lesson starts again and the run waits for it")
        << "A* B*" << "repeat play end end"
        << "open:A pump:1000 open:A open:A" << "Stopped · 1 of 2 · repeat" << "A" << 50;
    // Starting A again is a plain open with no pump, and it does not count as another lesson of
    // the run: after repeat is switched off, B is still 2 of 2.
    QTest::newRow("repeat switched off again: the run goes on at the next end")
        << "A* B*" << "repeat play end repeat end"
        << "open:A pump:1000 open:A open:B pump:1000" << "Stopped · 2 of 2" << "B" << 50;
    // Of the three opens two come from enter, and the last is the repeat at the end of A. The
    // "stopped" that follows the stop command must not be taken for an end.
    QTest::newRow("repeat holds over a stop; the stop itself starts nothing")
        << "A B" << "repeat select:0 enter stop enter end"
        << "open:A stop open:A open:A" << "Stopped · repeat" << "A" << 50;
    QTest::newRow("a file that cannot be played is not repeated")
        << "corruptA B" << "repeat select:0 enter"
        << "open:corruptA" << "Cannot play · repeat" << "" << 50;
    // This row and the next differ only in how A ends. Here the player stops at 20000 of 60000,
    // short of the end, which is a failure; starting again could fail at the same place over and
    // over.
    QTest::newRow("a lesson that fails halfway is not repeated")
        << "A B" << "repeat length:60000 select:0 enter at:20000 fail"
        << "open:A" << "Stopped · repeat" << "" << 50;
    QTest::newRow("a lesson of known length is repeated when it got to its end")
        << "A B" << "repeat length:60000 select:0 enter end"
        << "open:A open:A" << "Stopped · repeat" << "A" << 50;
    // Loop.
    QTest::newRow("loop: A, then B, and at B back to A")
        << "A" << "select:0 enter at:42000 loop at:70000 loop wait"
        << "open:A seek:42000" << "Stopped · loop 0:42–1:10" << "A" << 50;
    // 42000 ms is shown as 0:42, and the dots stand for the end that is not marked yet.
    QTest::newRow("loop: the first press shows where it begins")
        << "A" << "select:0 enter at:42000 loop"
        << "open:A" << "Stopped · loop 0:42–…" << "A" << 50;
    // The earlier of the two places becomes A whatever the order of the presses. The lesson now
    // stands at A itself, before B, so no seek is expected.
    QTest::newRow("loop marked backwards: the ends change places")
        << "A" << "select:0 enter at:70000 loop at:42000 loop"
        << "open:A" << "Stopped · loop 0:42–1:10" << "A" << 50;
    // 80000 lies beyond the old B, and the wait gives the controller's timers time to act. A loop
    // still in force would seek back to 42000 here.
    QTest::newRow("loop: the third press clears it and the lesson plays on")
        << "A" << "select:0 enter at:42000 loop at:70000 loop loop at:80000 wait"
        << "open:A" << "Stopped" << "A" << 50;
    QTest::newRow("loop: before B nothing moves")
        << "A" << "select:0 enter at:42000 loop at:70000 loop at:50000 wait"
        << "open:A" << "Stopped · loop 0:42–1:10" << "A" << 50;
    QTest::newRow("loop: another lesson starts without it")
        << "A B" << "select:0 enter at:1000 loop at:5000 loop select:1 enter"
        << "open:A open:B" << "Stopped" << "B" << 50;
    // The scripted player accepts a place even while stopped, so it is the loop key that must
    // refuse when no lesson is open.
    QTest::newRow("loop: nothing to mark while stopped")
        << "A" << "at:1000 loop at:5000 loop"
        << "" << "Stopped" << "" << 50;
    // B is the very end, so the lesson is over before the player can be sent back. A is therefore
    // opened again and then moved to 50000, although repeat is off.
    QTest::newRow("loop up to the very end starts again at A when the lesson ends")
        << "A" << "length:60000 select:0 enter at:50000 loop at:60000 loop end"
        << "open:A open:A seek:50000" << "Stopped · loop 0:50–1:00" << "A" << 50;
    // Steps past one end of the loop carry over to the other. From 65000 forward would be 75000,
    // 5000 past B, and becomes 42000 + 5000 = 47000. Back from there would be 37000, 5000 before
    // A, and becomes 70000 - 5000 = 65000. The last step stays inside: 55000.
    QTest::newRow("loop: the seek keys go round inside it")
        << "A" << "select:0 enter at:42000 loop at:70000 loop at:65000 forward back back"
        << "open:A seek:47000 seek:65000 seek:55000" << "Stopped · loop 0:42–1:10" << "A" << 50;
    // Carrying over applies only from inside the loop. The place is still before A, so the step is
    // the plain 20000 + 10000 = 30000, and the loop is kept.
    QTest::newRow("loop: a seek key from before it goes on as ever")
        << "A" << "select:0 enter at:42000 loop at:70000 loop at:20000 forward"
        << "open:A seek:30000" << "Stopped · loop 0:42–1:10" << "A" << 50;
    QTest::newRow("loop: a press on the line inside it keeps it")
        << "A" << "select:0 enter at:42000 loop at:70000 loop at:50000 goto:60000"
        << "open:A seek:60000" << "Stopped · loop 0:42–1:10" << "A" << 50;
    // 90000 is past B, so a loop left in force would pull the lesson back to 42000 during the wait
    // and undo the press.
    QTest::newRow("loop: a press on the line outside it clears it")
        << "A" << "select:0 enter at:42000 loop at:70000 loop at:50000 goto:90000 wait"
        << "open:A seek:90000" << "Stopped" << "A" << 50;
    QTest::newRow("stop clears the loop")
        << "A" << "select:0 enter at:1000 loop at:5000 loop stop"
        << "open:A stop" << "Stopped" << "" << 50;
    // Mute and volume.
    QTest::newRow("mute silences the player") << "A" << "mute" << "" << "Stopped · muted" << "" << 0;
    // The volume is set to 80 first, because coming back to the 50 that an untouched player has
    // would not show that the volume was remembered.
    QTest::newRow("mute again brings the volume back") << "A" << "volume:80 mute mute" << "" << "Stopped" << "" << 80;
    QTest::newRow("moving the volume unmutes") << "A" << "volume:80 mute volume:30" << "" << "Stopped" << "" << 30;
    // The place in the run and the time it still lasts.
    QTest::newRow("run: which lesson of how many and the time left")
        << "A* B* C*" << "lengths:60000,120000,30000 play"
        << "open:A pump:1000" << "Stopped · 1 of 3 · 3:30 left" << "A" << 50;
    // The three lengths add up to 210 s; with 30 s of A played, 180 s are left, shown as 3:00.
    QTest::newRow("run: the time left counts from the place in the lesson")
        << "A* B* C*" << "lengths:60000,120000,30000 play at:30000"
        << "open:A pump:1000" << "Stopped · 1 of 3 · 3:00 left" << "A" << 50;
    // The same 180 s at speed 1.5 take 120 s, shown as 2:00.
    QTest::newRow("run: the time left is at the current speed")
        << "A* B* C*" << "lengths:60000,120000,30000 play at:30000 faster faster faster faster faster"
        << "open:A pump:1000 rate:1.1 rate:1.2 rate:1.3 rate:1.4 rate:1.5" << "Stopped · 1 of 3 · 2:00 left" << "A" << 50;
    QTest::newRow("run: the next lesson")
        << "A* B* C*" << "lengths:60000,120000,30000 play end"
        << "open:A pump:1000 open:B pump:1000" << "Stopped · 2 of 3 · 2:30 left" << "B" << 50;
    // The header says 60 s for A, the player 90 s. 90 + 120 = 210 s gives 3:30, where the header's
    // figure would give 3:00. B is not open yet, so its length comes from the header.
    QTest::newRow("run: the player's own length wins over the header's")
        << "A* B*" << "lengths:60000,120000 length:90000 play"
        << "open:A pump:1000" << "Stopped · 1 of 2 · 3:30 left" << "A" << 50;
    // The total is the lessons started plus the checks still set: 1 + 1 = 2. The time left drops C
    // as well: 60 + 120 = 180 s.
    QTest::newRow("run: a lesson unchecked on the way counts no more")
        << "A* B* C*" << "lengths:60000,120000,30000 play uncheck:2"
        << "open:A pump:1000" << "Stopped · 1 of 2 · 3:00 left" << "A" << 50;
    // B adds nothing to the sum, so 60 + 30 = 90 s is a lower bound, and the plus sign says so.
    QTest::newRow("run: a length not known: what is known is left at least")
        << "A* B* C*" << "lengths:60000,0,30000 play"
        << "open:A pump:1000" << "Stopped · 1 of 3 · 1:30+ left" << "A" << 50;
    QTest::newRow("run: the lesson that plays of a length not known")
        << "A* B*" << "lengths:0,120000 play"
        << "open:A pump:1000" << "Stopped · 1 of 2 · 2:00+ left" << "A" << 50;
    // With no length known at all the time is left out, rather than shown as a bare lower bound of
    // nothing.
    QTest::newRow("run: lengths read for an earlier listing are not taken")
        << "A* B*" << "stale:60000,120000 play"
        << "open:A pump:1000" << "Stopped · 1 of 2" << "A" << 50;
    // QueueRun alone does not tell that a run is over, since it keeps its count after the last
    // lesson. The label must drop the run once nothing plays.
    QTest::newRow("run: over after the last, and the playing mark goes")
        << "A* B*" << "lengths:60000,120000 play end end"
        << "open:A pump:1000 open:B pump:1000" << "Stopped" << "" << 50;
    QTest::newRow("run: a damaged first file with nothing after it is no run to count")
        << "corruptA*" << "lengths:60000 play" << "open:corruptA pump:1000" << "Cannot play" << "" << 50;
    QTest::newRow("run: a vanished first file halts it")
        << "A* B*" << "lengths:60000,120000 vanish:0 play" << "pump:1000" << "Stopped" << "" << 50;
    // corruptA is counted as started, so B is the second: 2 started and 1 still checked make 3.
    // Only B and C count for the time, 120 + 30 = 150 s. "Cannot play" is the scripted player's
    // own status, left from corruptA.
    QTest::newRow("run: after a damaged first file the next one counts as the second")
        << "corruptA* B* C*" << "lengths:60000,120000,30000 play"
        << "open:corruptA pump:1000 open:B pump:1000" << "Cannot play · 2 of 3 · 2:30 left" << "B" << 50;
    QTest::newRow("run: stop ends it") << "A* B*" << "play stop" << "open:A pump:1000 stop" << "Stopped" << "" << 50;
    // 3000 + 1000 = 4000 s is 1 hour, 6 minutes and 40 seconds; from an hour on the minutes get
    // two digits.
    QTest::newRow("run: an hour and more")
        << "A* B*" << "lengths:3000000,1000000 play"
        << "open:A pump:1000" << "Stopped · 1 of 2 · 1:06:40 left" << "A" << 50;
    // The playing mark stays on its row while the student browses.
    QTest::newRow("the playing mark stays while another row is selected")
        << "A B C" << "select:0 enter select:2" << "open:A" << "Stopped" << "A" << 50;
    QTest::newRow("the playing mark stays while paused") << "A B" << "select:1 enter pause" << "open:B pause" << "Stopped" << "B" << 50;
    // clang-format on
}

void TestPlaybackController::study()
{
    QFETCH(QString, items);
    QFETCH(QString, actions);
    QFETCH(QString, log);
    QFETCH(QString, status);
    QFETCH(QString, playing);
    QFETCH(int, volume);

    listAndRun(items, actions);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_player->log.join(QLatin1Char(' ')), log);
    // The tables hold the status as plain text. It is escaped here, as the label's text has to be,
    // so a row need not be written as mark-up.
    QCOMPARE(m_study->statusMarkup(), QStringLiteral("<b>Status:</b> ") + status.toHtmlEscaped());
    // When no row carries the playing mark the expected title is empty, as for the highlighted row
    // in commands.
    QCOMPARE(m_list->title(m_list->playingRow()), playing);
    QCOMPARE(m_player->volume(), volume);
}

// The guiless main sets up a core application: no display is needed, yet there is an event loop
// for the timers that the wait action relies on.
QTEST_GUILESS_MAIN(TestPlaybackController)
#include "test_playbackcontroller.moc"
