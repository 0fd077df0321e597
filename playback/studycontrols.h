#pragma once

#include "playback/mediaplayer.h"
#include "playback/statusline.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class TPlaybackController;
class TRecordingList;

// What a student adds to the queue run: repeat, a loop, mute, seeking and speed, the playing
// mark, the place in the run and the time it still lasts, and the status line that shows them.
// It watches the player and the controller; the controller knows nothing of it but the one
// question it asks at a recording's end (whether the recording starts again).
class TStudyControls : public QObject
{
    Q_OBJECT
public:
    TStudyControls(IMediaPlayer &player, TPlaybackController &controller, TRecordingList &list,
                   QObject *parent = nullptr);

    // A steady clock in milliseconds (a test sets its own).
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // How far a seek key moves.
    static constexpr qint64 kSeekStepMs = 10000;

    // The next lesson: in a run the next ticked one, else the row after the lesson in the
    // player (or the highlighted one). Nothing after the last row.
    void nextLesson();
    // The lesson in the player from its start when it is more than kRestartAfterMs in (or has
    // no row before it), else the row before it.
    void previousLesson();
    bool canGoNext() const;
    bool canGoPrevious() const;
    static constexpr qint64 kRestartAfterMs = 3000;

    // A lesson resumed after a pause of at least `pausedMs` goes `backMs` back, never before its
    // start or out of its loop; the longest pause a row holds for decides. Shorter pauses resume
    // where they paused.
    struct TRewindRule
    {
        qint64 pausedMs;
        qint64 backMs;
    };
    static constexpr TRewindRule kRewindRules[] = {{600000, 10000}, {60000, 5000}, {10000, 3000}};
    // How far a pause of `pausedMs` takes the lesson back.
    static qint64 rewindFor(qint64 pausedMs);

    // The sleep timer: each press goes on to the next setting, off → the end of this lesson →
    // 15, 30, 45, 60 minutes of listening → off. When it runs out the sound fades over
    // kSleepFadeMs and the lesson pauses, at its set volume again; a press while it fades
    // switches the sleep off.
    enum class Sleep {
        Off,
        LessonEnd,
        Minutes15,
        Minutes30,
        Minutes45,
        Minutes60,
    };
    void cycleSleep();
    Sleep sleep() const { return m_sleep; }
    // The listening time left before the sleep, in milliseconds; -1 when not counting.
    qint64 sleepLeft() const { return m_sleep >= Sleep::Minutes15 ? m_sleepLeftMs : -1; }
    bool isFading() const { return m_fadeStart >= 0; }
    static constexpr qint64 kSleepFadeMs = 4000;

    // Moves the recording that plays or is paused by `deltaMs` (back when negative): held at
    // its start; at or past its end it ends as at its own end. Inside a loop it goes round
    // within the loop. Otherwise nothing.
    void seekBy(qint64 deltaMs);
    // Plays `steps` steps of 0.1 faster (slower when negative), within the player's range.
    void stepRate(int steps);
    // Back to the normal speed.
    void resetRate();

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
    // The volume slider or a volume key: unmutes, then sets the player's volume.
    void setVolume(int position);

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
    // How long the run still lasts at the current speed, in milliseconds, counting the lengths
    // that are known; -1 when none is or no run is on. `complete` tells whether every length
    // in it was known.
    qint64 runTimeLeft(bool *complete = nullptr) const;

    // The status line: the player's status (or the time under the pointer while the student
    // drags) and the study marks after it; and its mark-up for the status label.
    TStatusLine statusLine() const;
    QString statusMarkup() const;

signals:
    // The status label should show `markup`.
    void statusChanged(const QString &markup);
    // The place in the recording, its length or the loop has changed (while it plays, with each
    // second of the status's clock), or repeat or mute was switched.
    void progressChanged();

private:
    // The controller's status mark-up with the study marks after it.
    void showStatus(const QString &controllerMarkup);
    void announce();
    void recordingStarted(int row);
    // The controller's first look at a "stopped": true when the recording starts again.
    bool restartAtEnd();
    void playStateChange(IMediaPlayer::PlayState newState);
    void scheduleLoopCheck();
    void loopCheck();
    // True when the recording that just stopped got to its end (rather than being stopped or
    // failing).
    bool endedAtItsEnd() const;
    QStringList studyMarks() const;
    bool hasRecording() const;
    // Reads the lengths of `row` and of the rows still checked again, off this thread: their
    // files may have been replaced, cut short or deleted since the listing.
    void rereadLengths(int row);

    IMediaPlayer &m_player;
    TPlaybackController &m_controller;
    TRecordingList &m_list;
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
    struct TLengthsRead
    {
        quint64 listing = 0;
        QList<int> rows;
        QList<qint64> lengths;
    };
    QFutureWatcher<TLengthsRead> m_lengthsWatcher;

    // The lesson row Next and Previous count from.
    int currentRow() const;
    void playRow(int row);
    qint64 now() const;
    void resumeFromPause();
    void sleepTick();
    void startFade(qint64 durationMs);
    // Ends the fade: back at the set volume; `pause` pauses the lesson first.
    void endFade(bool pause);
    void setSleep(Sleep sleep);
    Clock m_clock;
    qint64 m_pausedSince = -1;
    Sleep m_sleep = Sleep::Off;
    qint64 m_sleepLeftMs = 0;
    qint64 m_sleepCountedTo = -1;
    QTimer m_sleepTimer;
    qint64 m_fadeStart = -1;
    qint64 m_fadeLength = 0;
    int m_fadeLevel = 0;
    QTimer m_fadeTimer;
};
