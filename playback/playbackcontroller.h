#pragma once

#include "mediaplayer.h"

#include <QObject>
#include <QString>

#include <functional>

class TRecordingList;

// Turns the transport buttons, the list's keys and the player's events into player commands:
// it plays the selected recording, or the checked ones one after another from the top of the
// list, unchecking each as it starts. The run is counted in QueueRun. It listens to the player
// itself and tells the window what to show.
class TPlaybackController : public QObject
{
    Q_OBJECT
public:
    // Waits `ms` milliseconds while processing user-interface events (PumpWait in the program).
    using Pump = std::function<void(quint32 ms)>;

    // How long a queued start is given to settle before QueueRun counts it.
    static constexpr quint32 kQueuedStartWaitMs = 1000;

    TPlaybackController(IMediaPlayer &player, TRecordingList &list, Pump pump, QObject *parent = nullptr);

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
    // Pause button: pauses what plays, resumes what is paused; the run carries on afterwards.
    void pause();
    // Stop button: ends the run, then stops what plays or is paused.
    void stop();
    // Before the list shows another area: ends the run, then stops what plays or is paused.
    void preSwitchCategory();
    // Select All / Deselect All: ends the run (what plays goes on to its end), then checks or
    // unchecks every item at once.
    void setAllChecked(bool checked);
    // Ends the run: QueueRun goes to 0 and nothing that happened in it moves the queue on.
    void resetRun();
    // The player's play state changed: a "stopped" moves a running queue on to the next item.
    void playStateChange(IMediaPlayer::PlayState newState);

    // How far a seek key moves.
    static constexpr qint64 kSeekStepMs = 10000;

    // Moves the recording that plays or is paused by `deltaMs` (back when negative): held at
    // its start; at or past its end it ends as at its own end. Otherwise nothing.
    void seekBy(qint64 deltaMs);
    // Plays `steps` steps of 0.1 faster (slower when negative), within the player's range.
    void stepRate(int steps);
    // Back to the normal speed.
    void resetRate();
    // True when a run is on and a checked recording waits to follow the current one.
    bool hasNextChecked() const;

    // The status label's mark-up for the player's status; the status text shows literally.
    QString statusMarkup() const;
    // The player's volume, 0..100.
    int playerVolume() const;
    // Applies a volume slider position to the player at once.
    void setVolume(int position);

    bool isPlaying() const;
    bool isPaused() const;

signals:
    // The status label should show `markup` (the player's status has changed).
    void statusChanged(const QString &markup);

private:
    IMediaPlayer &m_player;
    TRecordingList &m_list;
    Pump m_pump;
    // Counts resets of the run, so a wait can tell that its run was ended while it waited.
    quint64 m_runGeneration = 0;
    // Inside the wait after the first start of a run, and whether that recording ended there.
    bool m_firstWait = false;
    bool m_endedInFirstWait = false;
};
