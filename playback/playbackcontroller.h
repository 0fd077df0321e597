#pragma once

#include "playback/mediaplayer.h"

#include <QObject>
#include <QString>

#include <functional>

class TRecordingList;

// Turns the transport buttons, the list's keys and the player's events into player commands:
// it plays the selected recording, or the checked ones one after another from the top of the
// list, unchecking each as it starts. The run is counted in QueueRun. It listens to the player
// itself and tells the window what to show; what the study controls add watches it from outside.
class TPlaybackController : public QObject
{
    Q_OBJECT
public:
    // Waits `ms` milliseconds while processing user-interface events (PumpWait in the program).
    using Pump = std::function<void(quint32 ms)>;
    // Asked first on every "stopped" report: true when it is taken care of (the recording was
    // started again in its place, or the student asked for a pause at its end), so that the run
    // does not move on.
    using RestartCheck = std::function<bool()>;

    // How long a queued start is given to settle before QueueRun counts it.
    static constexpr quint32 kQueuedStartWaitMs = 1000;

    TPlaybackController(IMediaPlayer &player, TRecordingList &list, Pump pump, QObject *parent = nullptr);

    void setRestartCheck(RestartCheck check) { m_restartCheck = std::move(check); }

    // Hands the selected item's file to the player if the file still exists; returns whether
    // it did. No selection or a vanished file: nothing plays, nothing is reported. QueueRun is
    // left alone.
    bool playSelected();
    // Starts the first checked item from the top: selects and unchecks it, plays it, waits a
    // second with events running, then counts it in QueueRun. Nothing checked: nothing. A run
    // that is reset during the wait (Stop, Play, Select All ...) is not counted on.
    void playNextChecked();

    // Play button: a new run over the checked items, else resume a pause, else the selection.
    void play();
    // Pause button: pauses what plays or is opening, resumes what is paused; the run carries
    // on afterwards.
    void pause();
    // Stop button: ends the run, then stops what plays, is paused or is opening.
    void stop();
    // Before the list shows another area: ends the run, then stops what plays, is paused or is
    // opening.
    void preSwitchCategory();
    // Select All / Deselect All: ends the run (what plays goes on to its end), then checks or
    // unchecks every item at once.
    void setAllChecked(bool checked);
    // Ends the run: QueueRun goes to 0 and nothing that happened in it moves the queue on.
    void resetRun();
    // The player's play state changed: a "stopped" moves a running queue on to the next item.
    void playStateChange(IMediaPlayer::PlayState newState);

    // True when a run is on and a checked recording waits to follow the current one.
    bool hasNextChecked() const;
    // True inside the wait after the first start of a run, before QueueRun counts it.
    bool inFirstWait() const { return m_firstWait; }

    // The status label's mark-up for the player's status; the status text shows literally.
    QString statusMarkup() const;
    // Applies a volume slider position to the player at once.
    void setVolume(int position);

    bool isPlaying() const;
    bool isPaused() const;
    // True while the player opens a recording that is not yet audible.
    bool isOpening() const;

signals:
    // The status label should show `markup` (the player's status has changed).
    void statusChanged(const QString &markup);
    // The file of list row `row` was handed to the player.
    void recordingStarted(int row);
    // A checked item was taken as the next of the run (started or not), before the wait.
    void runAdvanced();
    // The wait after a queued start is over and the run still stands.
    void runSettled();
    // The run was ended.
    void runReset();
    // Stop or an area switch is about to stop the player.
    void stopping();
    // A paused recording is about to be resumed.
    void resuming();

private:
    IMediaPlayer &m_player;
    TRecordingList &m_list;
    Pump m_pump;
    RestartCheck m_restartCheck;
    // Counts resets of the run, so a wait can tell that its run was ended while it waited.
    quint64 m_runGeneration = 0;
    // Inside the wait after the first start of a run, and whether that recording ended there.
    bool m_firstWait = false;
    bool m_endedInFirstWait = false;
};
