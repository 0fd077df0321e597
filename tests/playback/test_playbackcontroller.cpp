// The playback controller against a scripted player: the checked-queue cycle and the order in
// which the transport commands, the run counter and the player's "stopped" reports meet.
#include "appstate.h"
#include "fakemediaplayer.h"
#include "playbackcontroller.h"
#include "recordinglist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestPlaybackController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commands_data();
    void commands();
    void statusMarkup_data();
    void statusMarkup();

private:
    QString pathOf(const QString &title) const { return m_dir.filePath(title + QStringLiteral(".mp3")); }
    void runAction(const QString &action);
    QString checkedTitles() const;

    QTemporaryDir m_dir;
    std::unique_ptr<TFakeMediaPlayer> m_player;
    std::unique_ptr<TRecordingList> m_list;
    std::unique_ptr<TPlaybackController> m_controller;
    // Actions to run inside the controller's next wait.
    QStringList m_duringWait;
};

void TestPlaybackController::init()
{
    QVERIFY(m_dir.isValid());
    QueueRun = 0;
    m_player = std::make_unique<TFakeMediaPlayer>();
    m_list = std::make_unique<TRecordingList>();
    m_duringWait.clear();
    // The pump lets the player's held-back events run, as PumpWait runs the event loop; the
    // user's actions scheduled for the wait happen then too.
    m_controller = std::make_unique<TPlaybackController>(*m_player, *m_list, [this](quint32 ms) {
        m_player->log << QStringLiteral("pump:%1").arg(ms);
        m_player->deliver();
        while (!m_duringWait.isEmpty())
            runAction(m_duringWait.takeFirst());
    });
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
// After each action the player's held-back events run, as when the event loop is idle again.
void TestPlaybackController::runAction(const QString &action)
{
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const int row = action.section(QLatin1Char(':'), 1, 1).toInt();
    if (verb == QLatin1String("during")) {
        m_duringWait << action.section(QLatin1Char(':'), 1);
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
        m_controller->seekBy(verb == QLatin1String("forward") ? TPlaybackController::kSeekStepMs
                                                              : -TPlaybackController::kSeekStepMs);
    else if (verb == QLatin1String("faster") || verb == QLatin1String("slower"))
        m_controller->stepRate(verb == QLatin1String("faster") ? 1 : -1);
    else if (verb == QLatin1String("normal"))
        m_controller->resetRate();
    else if (verb == QLatin1String("selectAll") || verb == QLatin1String("deselectAll"))
        m_controller->setAllChecked(verb == QLatin1String("selectAll"));
    else if (verb == QLatin1String("check") || verb == QLatin1String("uncheck"))
        m_list->setChecked(row, verb == QLatin1String("check"));
    else if (verb == QLatin1String("select"))
        m_list->selectRow(row);
    else if (verb == QLatin1String("vanish"))
        QVERIFY(QFile::remove(m_list->path(row)));
    else
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    m_player->deliver();
}

QString TestPlaybackController::checkedTitles() const
{
    QStringList titles;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->IsItemChecked(row))
            titles << m_list->title(row);
    }
    return titles.join(QLatin1Char(' '));
}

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
    QTest::newRow("stopped from the replaced recording inside the first second starts nothing")
        << "A B* C* D*"
        << "select:0 enter play end"
        << "open:A open:B pump:1000 open:C pump:1000"
        << "D"
        << "C" << 2;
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
    QTest::newRow("pause toggles between pause and resume") << "A B"
                                                            << "select:0 enter pause pause"
                                                            << "open:A pause play"
                                                            << ""
                                                            << "A" << 0;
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
    QTest::newRow("play while paused with checks starts the first checked") << "A B*"
                                                                            << "select:0 enter pause play"
                                                                            << "open:A pause open:B pump:1000"
                                                                            << ""
                                                                            << "B" << 1;
    QTest::newRow("a paused run resumes with the pause button and goes on")
        << "A* B*"
        << "play pause pause end"
        << "open:A pump:1000 pause play open:B pump:1000"
        << ""
        << "B" << 2;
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
    QTest::newRow("a vanished file is skipped silently and halts the run") << "A* B* C*"
                                                                           << "vanish:1 play end"
                                                                           << "open:A pump:1000 pump:1000"
                                                                           << "C"
                                                                           << "B" << 2;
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

    QList<TRecording> recordings;
    QList<int> checked;
    for (QString title : items.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (title.endsWith(QLatin1Char('*'))) {
            title.chop(1);
            checked << recordings.size();
        }
        QFile file(pathOf(title));
        QVERIFY(file.open(QIODevice::WriteOnly));
        recordings.append({title, pathOf(title)});
    }
    m_list->setRecordings(recordings);
    for (int row : checked)
        m_list->setChecked(row, true);

    for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        runAction(action);
        if (QTest::currentTestFailed())
            return;
    }

    QCOMPARE(m_player->log.join(QLatin1Char(' ')), log);
    QCOMPARE(checkedTitles(), checkedAfter);
    QCOMPARE(m_list->title(m_list->selectedRow()), selectedAfter);
    QCOMPARE(QueueRun, queueRunAfter);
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
    QTest::newRow("an entity shows as typed") << "Cannot play A&amp;B"
                                              << "<b>Status:</b> Cannot play A&amp;amp;B";
}

void TestPlaybackController::statusMarkup()
{
    QFETCH(QString, status);
    QFETCH(QString, markup);
    m_player->setStatus(status);
    QCOMPARE(m_controller->statusMarkup(), markup);
}

QTEST_GUILESS_MAIN(TestPlaybackController)
#include "test_playbackcontroller.moc"
