#pragma once

#include "playback/mediaplayer.h"

#include <QObject>
#include <QString>
#include <QTimer>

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
    // its start; at or past its end it ends as at its own end. Inside a loop it goes round
    // within the loop. Otherwise nothing.
    void seekBy(qint64 deltaMs);
    // Plays `steps` steps of 0.1 faster (slower when negative), within the player's range.
    void stepRate(int steps);
    // Back to the normal speed.
    void resetRate();
    // True when a run is on and a checked recording waits to follow the current one.
    bool hasNextChecked() const;

    // The status label's mark-up for the player's status; the status text shows literally.
    QString statusMarkup() const;
    // Applies a volume slider position to the player at once.
    void setVolume(int position);

    bool isPlaying() const;
    bool isPaused() const;

    // ---- study controls: repeat, loop, mute, the place in the lesson and in the run ----

    // "m:ss" (or "h:mm:ss" from an hour on) for a time in milliseconds.
    static QString clockText(qint64 ms);

    // Repeat: at its end the recording starts again instead of the run going on. It holds
    // until it is switched off.
    bool repeats() const { return m_repeat; }
    void setRepeat(bool on);
    void toggleRepeat();

    // The loop key, on a recording that plays or is paused: the first press marks where the
    // loop begins (A), the second where it ends (B), the third clears it. Between A and B the
    // recording plays round and round; seeking and the speed work as ever inside it.
    void markLoop();
    void clearLoop();
    // Where the loop begins and ends in milliseconds; -1 when not marked.
    qint64 loopStart() const { return m_loopStart; }
    qint64 loopEnd() const { return m_loopEnd; }

    // Mute: the player goes silent and the volume the slider shows is kept for unmuting.
    // Moving the volume unmutes.
    bool isMuted() const { return m_muted; }
    void toggleMute();
    // The volume the student has set, 0..100, also while muted.
    int volumeLevel() const;

    // The recording in the player: its place and its length in milliseconds (the player's
    // length, or the one read from the file's header while the player does not know it yet).
    qint64 position() const;
    qint64 length() const;
    // Moves the recording that plays or is paused to `ms` (the progress line); a place outside
    // the loop clears the loop.
    void seekTo(qint64 ms);
    // While the student drags on the progress line, the status shows the time under the
    // pointer instead of the player's status; -1 ends that.
    void setScrubTime(qint64 ms);

    // In a run over the checked recordings: which one plays (1 for the first) and how many the
    // run has, counting those still checked; 0 when no run is on.
    int runIndex() const { return m_runIndex; }
    int runCount() const;
    // How long the run still lasts at the current speed, in milliseconds; -1 when a length in
    // it is not known or no run is on.
    qint64 runTimeLeft() const;

signals:
    // The status label should show `markup` (the player's status has changed).
    void statusChanged(const QString &markup);
    // The place in the recording, its length or the loop has changed (also steadily while it
    // plays), or repeat or mute was switched.
    void progressChanged();

private:
    // ---- study controls ----
    void announce();
    void scheduleLoopCheck();
    void loopCheck();
    // True when the recording that just stopped got to its end (rather than being stopped or
    // failing).
    bool endedAtItsEnd() const;
    QString studySuffix() const;

    bool m_repeat = false;
    qint64 m_loopStart = -1;
    qint64 m_loopEnd = -1;
    bool m_muted = false;
    int m_mutedLevel = 0;
    qint64 m_scrubTime = -1;
    int m_runIndex = 0;
    // The file last handed to the player, and whether a command of ours stopped it.
    QByteArray m_currentFile;
    bool m_stopCommanded = false;
    bool m_sawPlaying = false;
    // Where to go as soon as the recording that starts again plays (-1 for nowhere).
    qint64 m_seekOnPlaying = -1;
    QTimer m_loopTimer;
    static constexpr int kProgressStepMs = 260;
    QTimer m_progressTimer;
    // ---- end study controls ----

    IMediaPlayer &m_player;
    TRecordingList &m_list;
    Pump m_pump;
    // Counts resets of the run, so a wait can tell that its run was ended while it waited.
    quint64 m_runGeneration = 0;
    // Inside the wait after the first start of a run, and whether that recording ended there.
    bool m_firstWait = false;
    bool m_endedInFirstWait = false;
};
