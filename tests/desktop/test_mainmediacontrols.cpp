// The desktop's media controls over the program's own player, playback run and list, with a
// scripted player: each desktop command is the window's own action, and what the desktop shows
// follows the player, whoever changed it.
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/fakemediaplayer.h"
#include "ui/mainmediacontrols.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

class TestMainMediaControls : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QueueRun = 0;
        m_player = std::make_unique<TFakeMediaPlayer>();
        m_list = std::make_unique<TRecordingList>();
        m_controller =
            std::make_unique<TPlaybackController>(*m_player, *m_list, [this](quint32) { m_player->deliver(); });
        m_study = std::make_unique<TStudyControls>(*m_player, *m_controller, *m_list);
        m_window = std::make_unique<QWidget>();
        m_controls = std::make_unique<TMainMediaControls>(*m_controller, *m_study, *m_player, *m_list, m_window.get());
    }

    void cleanup()
    {
        m_controls.reset();
        m_study.reset();
        m_controller.reset();
        m_list.reset();
        m_player.reset();
        m_window.reset();
    }

    // items: titles, "*" checked; before: what the user did first (select:N, play, pause);
    // command: the desktop's; then the player's commands it caused and what the desktop reads.
    void commands_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("status");
        // clang-format off
        QTest::newRow("play plays the highlighted recording") << "A B" << "select:1" << "play" << "open:B" << "Playing";
        QTest::newRow("play runs the checked ones") << "A B* C*" << "select:0" << "play" << "open:B" << "Playing";
        QTest::newRow("play resumes a pause") << "A B" << "select:0 play pause" << "play" << "play" << "Playing";
        QTest::newRow("play while playing does nothing") << "A" << "select:0 play" << "play" << "" << "Playing";
        QTest::newRow("play-pause pauses") << "A" << "select:0 play" << "playPause" << "pause" << "Paused";
        QTest::newRow("play-pause resumes") << "A" << "select:0 play pause" << "playPause" << "play" << "Playing";
        QTest::newRow("pause when stopped does nothing") << "A" << "select:0" << "pause" << "" << "Stopped";
        QTest::newRow("stop") << "A" << "select:0 play" << "stop" << "stop" << "Stopped";
        QTest::newRow("next in a run") << "A* B*" << "play" << "next" << "open:B" << "Playing";
        QTest::newRow("next without a run is the next row") << "A B" << "select:0 play" << "next" << "open:B" << "Playing";
        QTest::newRow("next after the last row does nothing") << "A B" << "select:1 play" << "next" << "" << "Playing";
        QTest::newRow("previous near the start is the row before") << "A B" << "select:1 play" << "previous" << "open:A" << "Playing";
        QTest::newRow("previous is the start of the recording") << "A" << "select:0 play" << "previous" << "seek:0" << "Playing";
        QTest::newRow("previous when stopped does nothing") << "A" << "select:0" << "previous" << "" << "Stopped";
        // clang-format on
    }
    void commands()
    {
        QFETCH(QString, items);
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, log);
        QFETCH(QString, status);
        fill(items);
        perform(before);
        m_player->log.clear();
        const QHash<QString, void (IMediaControls::*)()> commands{
            {QStringLiteral("play"), &IMediaControls::play},
            {QStringLiteral("pause"), &IMediaControls::pause},
            {QStringLiteral("playPause"), &IMediaControls::playPause},
            {QStringLiteral("stop"), &IMediaControls::stop},
            {QStringLiteral("next"), &IMediaControls::next},
            {QStringLiteral("previous"), &IMediaControls::previous},
        };
        QVERIFY(commands.contains(command));
        (m_controls.get()->*commands.value(command))();
        m_player->deliver();
        QCOMPARE(m_player->log.join(QLatin1Char(' ')), log);
        QCOMPARE(statusName(m_controls->playbackStatus()), status);
    }

    // A recording that starts again once it has ended is the same recording for the desktop,
    // which hears that its place jumped back; a new recording or a resume is no jump.
    void restartIsAJump_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("actions"); // as perform() takes them
        QTest::addColumn<QList<qint64>>("jumps");
        // clang-format off
        QTest::newRow("the repeat wraps the lesson") << "A B" << "select:0 repeat play end" << QList<qint64>{0};
        QTest::newRow("twice") << "A" << "select:0 repeat play end end" << QList<qint64>{0, 0};
        QTest::newRow("played again after its end") << "A B" << "select:0 play end play" << QList<qint64>{0};
        QTest::newRow("a run goes on to the next lesson") << "A* B*" << "play end" << QList<qint64>{};
        QTest::newRow("resumed from a pause") << "A" << "select:0 play pause pause" << QList<qint64>{};
        // clang-format on
    }
    void restartIsAJump()
    {
        QFETCH(QString, items);
        QFETCH(QString, actions);
        QFETCH(QList<qint64>, jumps);
        fill(items);
        m_player->setDuration(60000);
        QSignalSpy seeked(m_controls.get(), &IMediaControls::seeked);
        perform(actions);
        QList<qint64> heard;
        for (const QList<QVariant> &signal : std::as_const(seeked))
            heard << signal.value(0).toLongLong();
        QCOMPARE(heard, jumps);
    }

    // The desktop hears the volume from the player, whether it set the volume or the slider did.
    void volumeFollowsThePlayer()
    {
        QSignalSpy changed(m_controls.get(), &IMediaControls::changed);
        m_controls->setVolume(30);
        // The player holds the new value at once; it is the signal to the desktop that waits for
        // deliver().
        QCOMPARE(m_player->volume(), 30);
        QCOMPARE(changed.count(), 0); // not yet reported by the player
        m_player->deliver();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_controls->volume(), 30);

        m_player->setVolume(70); // the window's slider
        m_player->deliver();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_controls->volume(), 70);
    }

    // Raise brings a minimised window back, and an open poster viewer with it (a closed one
    // stays closed); a window hidden by a close request stays hidden.
    void raiseAndQuit()
    {
        QWidget viewer, closedViewer;
        m_window->show();
        viewer.show();
        m_window->setWindowState(Qt::WindowMinimized);
        viewer.setWindowState(Qt::WindowMinimized);
        m_controls->raise();
        QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
        QVERIFY(m_window->isVisible());
        QVERIFY(!(viewer.windowState() & Qt::WindowMinimized));
        QVERIFY(viewer.isVisible());
        QVERIFY(!closedViewer.isVisible());

        m_window->hide();
        m_controls->raise();
        QVERIFY(!m_window->isVisible());

        m_window->show();
        m_controls->quit();
        QVERIFY(!m_window->isVisible());
    }

private:
    // What the user does, one action after another, each followed by the player's events:
    // select:N, play, pause, repeat (switched on), end (the recording plays out).
    void perform(const QString &actions)
    {
        for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (action.startsWith(QLatin1String("select:")))
                m_list->selectRow(action.section(QLatin1Char(':'), 1).toInt());
            else if (action == QLatin1String("play"))
                m_controller->play();
            else if (action == QLatin1String("pause"))
                m_controller->pause();
            else if (action == QLatin1String("repeat"))
                m_study->setRepeat(true);
            else if (action == QLatin1String("end")) {
                m_player->finish();
                m_player->setPlace(0); // what follows, if anything, starts at the beginning
            }
            m_player->deliver();
        }
    }
    void fill(const QString &items)
    {
        QList<TRecording> recordings;
        for (QString title : items.split(QLatin1Char(' '))) {
            const bool checked = title.endsWith(QLatin1Char('*'));
            title.remove(QLatin1Char('*'));
            const QString path = m_dir.filePath(title + QStringLiteral(".mp3"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            recordings << TRecording{title, path};
            m_checked << checked;
        }
        m_list->setRecordings(recordings);
        for (int row = 0; row < m_checked.size(); ++row)
            m_list->setChecked(row, m_checked[row]);
        m_checked.clear();
    }
    static QString statusName(IMediaControls::TStatus status)
    {
        switch (status) {
        case IMediaControls::TStatus::Playing:
            return QStringLiteral("Playing");
        case IMediaControls::TStatus::Paused:
            return QStringLiteral("Paused");
        case IMediaControls::TStatus::Stopped:
            break;
        }
        return QStringLiteral("Stopped");
    }

    QTemporaryDir m_dir;
    QList<bool> m_checked;
    std::unique_ptr<TFakeMediaPlayer> m_player;
    std::unique_ptr<TRecordingList> m_list;
    std::unique_ptr<TPlaybackController> m_controller;
    std::unique_ptr<TStudyControls> m_study;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TMainMediaControls> m_controls;
};

QTEST_MAIN(TestMainMediaControls)
#include "test_mainmediacontrols.moc"
