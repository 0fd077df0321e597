#include "playback/studycontrols.h"

#include "core/appstate.h"
#include "playback/clocktext.h"
#include "playback/mp3length.h"
#include "playback/playbackcontroller.h"
#include "playback/playbacklog.h"
#include "playback/recordinglist.h"

#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cmath>

TStudyControls::TStudyControls(IMediaPlayer &player, TPlaybackController &controller, TRecordingList &list,
                               QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_controller(controller)
    , m_list(list)
{
    controller.setRestartCheck([this] { return restartAtEnd(); });
    connect(&controller, &TPlaybackController::statusChanged, this, &TStudyControls::showStatus);
    connect(&controller, &TPlaybackController::recordingStarted, this, &TStudyControls::recordingStarted);
    connect(&controller, &TPlaybackController::runAdvanced, this, [this] {
        m_runIndex = QueueRun == 0 ? 1 : m_runIndex + 1;
        announce();
    });
    // Nothing plays after the wait (a vanished file, or nothing after a damaged one): the run
    // has halted.
    connect(&controller, &TPlaybackController::runSettled, this, [this] {
        if (!hasRecording() && m_runIndex != 0) {
            m_runIndex = 0;
            announce();
        }
    });
    connect(&controller, &TPlaybackController::runReset, this, [this] {
        if (m_runIndex != 0) {
            m_runIndex = 0;
            announce();
        }
    });
    connect(&controller, &TPlaybackController::stopping, this, [this] {
        clearLoop();
        m_stopCommanded = true;
        if (isFading())
            endFade(false);
    });
    connect(&controller, &TPlaybackController::resuming, this, &TStudyControls::resumeFromPause);
    // The sleep counts the listening time and watches the lesson's end; the fade steps often
    // enough to sound smooth.
    m_sleepTimer.setInterval(250);
    connect(&m_sleepTimer, &QTimer::timeout, this, &TStudyControls::sleepTick);
    m_fadeTimer.setInterval(50);
    connect(&m_fadeTimer, &QTimer::timeout, this, [this] {
        const qint64 done = now() - m_fadeStart;
        if (done >= m_fadeLength)
            endFade(true);
        else
            m_controller.setVolume(int(std::llround(m_fadeLevel * double(m_fadeLength - done) / m_fadeLength)));
    });
    // After the controller's own handler, so that a run that moved on is seen to have.
    connect(&player, &IMediaPlayer::playStateChange, this, &TStudyControls::playStateChange);

    // The loop's end is watched by a timer of its own, set for the moment the recording gets
    // there at its speed: the player's own clock ticks only once a second.
    m_loopTimer.setSingleShot(true);
    m_loopTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_loopTimer, &QTimer::timeout, this, &TStudyControls::loopCheck);
    // The progress line steps with the status's clock, whose news comes as each second of the
    // recording begins: both are drawn in one repaint, after one wake-up a second, and nothing
    // while paused. A line of its own steps would cost a wake-up and a round trip to the
    // display for each, for a move the next second shows anyway.
    connect(&player, &IMediaPlayer::seeked, this, [this] {
        scheduleLoopCheck();
        emit progressChanged();
    });
    connect(&player, &IMediaPlayer::rateChange, this, [this] {
        scheduleLoopCheck();
        announce();
    });
    connect(&m_lengthsWatcher, &QFutureWatcherBase::finished, this, [this] {
        const TLengthsRead read = m_lengthsWatcher.result();
        if (read.listing != m_list.listing())
            return; // another area is listed now
        QList<qint64> lengths;
        for (int row = 0; row < m_list.count(); ++row)
            lengths << m_list.length(row);
        for (int i = 0; i < read.rows.size(); ++i)
            lengths[read.rows[i]] = read.lengths[i];
        m_list.setLengths(read.listing, lengths);
        announce();
    });
}

void TStudyControls::rereadLengths(int row)
{
    TLengthsRead read{m_list.listing(), {row}, {}};
    for (int r = 0; r < m_list.count(); ++r) {
        if (r != row && m_list.IsItemChecked(r))
            read.rows << r;
    }
    QList<QByteArray> files;
    for (const int r : std::as_const(read.rows))
        files << m_list.file(r);
    m_lengthsWatcher.setFuture(QtConcurrent::run([read, files] {
        TLengthsRead done = read;
        for (const QByteArray &file : files)
            done.lengths << mp3length::lengthOfFile(file);
        return done;
    }));
}

bool TStudyControls::hasRecording() const
{
    return m_controller.isPlaying() || m_controller.isPaused() || m_controller.isOpening();
}

void TStudyControls::recordingStarted(int row)
{
    // A new recording: the loop of the one before does not carry over.
    clearLoop();
    m_currentFile = m_list.file(row);
    m_stopCommanded = false;
    m_sawPlaying = false;
    m_seekOnPlaying = -1;
    m_pausedSince = -1;
    m_list.setPlayingRow(row);
    rereadLengths(row);
}

bool TStudyControls::restartAtEnd()
{
    // A "stopped" while the player holds a recording is the news of one it left.
    if (hasRecording())
        return false;
    m_loopTimer.stop();
    // A lesson played to its end is marked as heard for the rest of the session.
    if (!m_currentFile.isEmpty() && endedAtItsEnd())
        m_list.markHeard(m_currentFile);
    // At its end, a repeated recording (or a loop that reaches the end) starts again, and the
    // run waits for it.
    const bool looping = m_loopStart >= 0 && m_loopEnd >= 0;
    // A sleep at the lesson's end that the lesson got to first: the run waits there too.
    if (m_sleep == Sleep::LessonEnd && !m_currentFile.isEmpty() && endedAtItsEnd()) {
        if (isFading())
            endFade(false);
        setSleep(Sleep::Off);
        clearLoop();
        m_list.setPlayingRow(-1);
        return true;
    }
    if ((m_repeat || looping) && !m_currentFile.isEmpty() && endedAtItsEnd()) {
        m_stopCommanded = false;
        m_sawPlaying = false;
        m_seekOnPlaying = looping ? m_loopStart : -1;
        m_player.setFile(m_currentFile);
        announce();
        return true;
    }
    clearLoop();
    m_list.setPlayingRow(-1);
    return false;
}

void TStudyControls::playStateChange(IMediaPlayer::PlayState newState)
{
    if (newState == IMediaPlayer::Playing) {
        m_sawPlaying = true;
        if (m_seekOnPlaying >= 0) {
            m_player.setPosition(m_seekOnPlaying);
            m_seekOnPlaying = -1;
        }
        scheduleLoopCheck();
        if (m_sleep != Sleep::Off) {
            m_sleepCountedTo = now();
            m_sleepTimer.start();
        }
    } else if (newState == IMediaPlayer::Paused) {
        m_loopTimer.stop();
        sleepTick();
        m_sleepTimer.stop();
        m_pausedSince = now();
        // Paused by the student while the sound fades: awake after all.
        if (isFading())
            endFade(false);
    } else if (newState == IMediaPlayer::Stopped && !hasRecording() && !m_controller.inFirstWait()) {
        // Nothing followed: the run is over.
        m_runIndex = 0;
    }
    if (newState == IMediaPlayer::Stopped && !hasRecording()) {
        m_sleepTimer.stop();
        if (isFading())
            endFade(false);
    }
    announce();
}

qint64 TStudyControls::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int TStudyControls::currentRow() const
{
    return m_list.playingRow() >= 0 ? m_list.playingRow() : m_list.selectedRow();
}

void TStudyControls::playRow(int row)
{
    m_list.selectRow(row);
    m_controller.playSelected();
}

void TStudyControls::nextLesson()
{
    if (m_controller.hasNextChecked()) {
        m_controller.playNextChecked();
        return;
    }
    const int row = currentRow();
    if (row >= 0 && row + 1 < m_list.count())
        playRow(row + 1);
}

void TStudyControls::previousLesson()
{
    const int row = currentRow();
    if ((m_controller.isPlaying() || m_controller.isPaused()) && (position() > kRestartAfterMs || row <= 0))
        seekTo(0);
    else if (row > 0)
        playRow(row - 1);
}

bool TStudyControls::canGoNext() const
{
    const int row = currentRow();
    return m_controller.hasNextChecked() || (row >= 0 && row + 1 < m_list.count());
}

bool TStudyControls::canGoPrevious() const
{
    return m_controller.isPlaying() || m_controller.isPaused() || currentRow() > 0;
}

qint64 TStudyControls::rewindFor(qint64 pausedMs)
{
    for (const TRewindRule &rule : kRewindRules) {
        if (pausedMs >= rule.pausedMs)
            return rule.backMs;
    }
    return 0;
}

void TStudyControls::resumeFromPause()
{
    if (m_pausedSince < 0)
        return;
    const qint64 back = rewindFor(now() - m_pausedSince);
    m_pausedSince = -1;
    if (back <= 0)
        return;
    const qint64 at = m_player.position();
    qint64 to = qMax<qint64>(0, at - back);
    // Inside a loop the lesson stays in it.
    if (m_loopEnd >= 0 && at >= m_loopStart && at <= m_loopEnd)
        to = qMax(to, m_loopStart);
    if (to < at)
        m_player.setPosition(to);
}

void TStudyControls::cycleSleep()
{
    // A press while the sound fades: the student is awake, the sleep is off.
    setSleep(m_sleep == Sleep::Minutes60 || isFading() ? Sleep::Off : Sleep(int(m_sleep) + 1));
}

void TStudyControls::setSleep(Sleep sleep)
{
    if (isFading())
        endFade(false);
    m_sleep = sleep;
    if (sleep >= Sleep::Minutes15)
        m_sleepLeftMs = 15 * 60000 * (int(sleep) - int(Sleep::Minutes15) + 1);
    m_sleepCountedTo = now();
    if (sleep != Sleep::Off && m_controller.isPlaying())
        m_sleepTimer.start();
    else
        m_sleepTimer.stop();
    announce();
}

void TStudyControls::sleepTick()
{
    if (m_sleep == Sleep::Off || isFading() || !m_controller.isPlaying())
        return;
    const qint64 at = now();
    const QString before = clockText(m_sleepLeftMs);
    if (m_sleep == Sleep::LessonEnd) {
        // The fade ends just short of the lesson's end, so that it pauses there rather than
        // ends (a run would go on).
        constexpr qint64 kShortOfTheEndMs = 500;
        const qint64 ahead = std::llround((length() - position()) / m_player.rate()) - kShortOfTheEndMs;
        if (length() > 0 && ahead <= kSleepFadeMs)
            startFade(qMax<qint64>(0, ahead));
        return;
    }
    m_sleepLeftMs = qMax<qint64>(0, m_sleepLeftMs - (at - m_sleepCountedTo));
    m_sleepCountedTo = at;
    if (m_sleepLeftMs == 0)
        startFade(kSleepFadeMs);
    else if (clockText(m_sleepLeftMs) != before)
        announce();
}

void TStudyControls::startFade(qint64 durationMs)
{
    m_fadeStart = now();
    m_fadeLength = qMax<qint64>(1, durationMs);
    m_fadeLevel = m_player.volume();
    m_fadeTimer.start();
    announce();
}

void TStudyControls::endFade(bool pause)
{
    m_fadeTimer.stop();
    m_fadeStart = -1;
    if (pause && m_controller.isPlaying())
        m_controller.pause();
    m_controller.setVolume(m_fadeLevel);
    setSleep(Sleep::Off);
}

void TStudyControls::seekBy(qint64 deltaMs)
{
    if (!m_controller.isPlaying() && !m_controller.isPaused())
        return;
    const qint64 at = m_player.position();
    // Inside a loop the seek keys go round in it, as the lesson does.
    if (m_loopEnd > m_loopStart && at >= m_loopStart && at <= m_loopEnd) {
        const qint64 span = m_loopEnd - m_loopStart;
        m_player.setPosition(m_loopStart + ((at - m_loopStart + deltaMs) % span + span) % span);
        return;
    }
    m_player.setPosition(qMax<qint64>(0, at + deltaMs));
}

void TStudyControls::stepRate(int steps)
{
    // Whole steps from the current speed, so that repeated presses never drift.
    m_player.setRate((qRound(m_player.rate() * 10.0) + steps) / 10.0);
}

void TStudyControls::resetRate()
{
    m_player.setRate(1.0);
}

TStatusLine TStudyControls::statusLine() const
{
    TStatusLine line;
    if (m_scrubTime < 0) {
        line = TStatusLine::fromStatus(m_player.status());
    } else {
        line.head = QStringLiteral("Go to");
        line.time = QLatin1Char(' ') + clockText(m_scrubTime);
        if (length() > 0)
            line.time += QStringLiteral(" / ") + clockText(length());
    }
    line.marks = studyMarks();
    return line;
}

QString TStudyControls::statusMarkup() const
{
    return statusLine().markup();
}

void TStudyControls::showStatus(const QString &controllerMarkup)
{
    const TStatusLine marks{{}, {}, {}, studyMarks()};
    emit statusChanged(m_scrubTime < 0 ? controllerMarkup + marks.text().toHtmlEscaped() : statusMarkup());
    emit progressChanged();
}

void TStudyControls::announce()
{
    showStatus(m_controller.statusMarkup());
}

void TStudyControls::setRepeat(bool on)
{
    if (m_repeat == on)
        return;
    m_repeat = on;
    announce();
}

void TStudyControls::toggleRepeat()
{
    setRepeat(!m_repeat);
}

void TStudyControls::markLoop()
{
    // The shortest loop: a shorter one would only stutter.
    constexpr qint64 kShortestLoopMs = 500;
    if (m_loopStart >= 0 && m_loopEnd >= 0) {
        clearLoop();
        return;
    }
    if (!m_controller.isPlaying() && !m_controller.isPaused())
        return;
    const qint64 at = position();
    if (m_loopStart < 0) {
        m_loopStart = at;
    } else {
        // Marked backwards, the two ends simply change places.
        qint64 from = qMin(m_loopStart, at), to = qMax(m_loopStart, at);
        to = qMax(to, from + kShortestLoopMs);
        if (length() > 0)
            to = qMin(to, length());
        m_loopStart = from;
        m_loopEnd = to;
        qCDebug(lcPlayback) << "loop from" << from << "ms to" << to << "ms";
        scheduleLoopCheck();
    }
    announce();
}

void TStudyControls::clearLoop()
{
    if (m_loopStart < 0 && m_loopEnd < 0)
        return;
    m_loopStart = m_loopEnd = -1;
    m_loopTimer.stop();
    announce();
}

void TStudyControls::scheduleLoopCheck()
{
    if (m_loopEnd < 0 || !m_controller.isPlaying()) {
        m_loopTimer.stop();
        return;
    }
    const qint64 ahead = m_loopEnd - position();
    // At most a second ahead, so that a clock that drifts is caught up with.
    const qint64 wait = ahead <= 0 ? 0 : std::clamp<qint64>(std::llround(ahead / m_player.rate()), 1, 1000);
    m_loopTimer.start(int(wait));
}

void TStudyControls::loopCheck()
{
    if (m_loopEnd < 0 || !m_controller.isPlaying())
        return;
    // A few milliseconds early is the timer's rounding, not a place short of the end.
    constexpr qint64 kLoopSlackMs = 10;
    if (position() >= m_loopEnd - kLoopSlackMs)
        m_player.setPosition(m_loopStart);
    scheduleLoopCheck();
}

bool TStudyControls::endedAtItsEnd() const
{
    if (m_stopCommanded)
        return false;
    // A recording that ends at its end is left at its length; one that is stopped or fails
    // goes back to 0. A player that does not know the length tells no more than that it played.
    constexpr qint64 kEndSlackMs = 500;
    const qint64 total = m_player.duration();
    if (total > 0)
        return m_player.position() >= total - kEndSlackMs;
    return m_sawPlaying;
}

void TStudyControls::toggleMute()
{
    if (m_muted) {
        m_muted = false;
        m_controller.setVolume(m_mutedLevel);
    } else {
        m_mutedLevel = m_player.volume();
        m_muted = true;
        m_controller.setVolume(0);
    }
    announce();
}

int TStudyControls::volumeLevel() const
{
    if (m_muted)
        return m_mutedLevel;
    return isFading() ? m_fadeLevel : m_player.volume();
}

void TStudyControls::setVolume(int position)
{
    // The student moves the volume while it fades: awake, at the volume chosen.
    if (isFading()) {
        m_fadeTimer.stop();
        m_fadeStart = -1;
        setSleep(Sleep::Off);
    }
    if (m_muted) {
        m_muted = false;
        announce();
    }
    m_controller.setVolume(position);
}

qint64 TStudyControls::position() const
{
    return m_controller.isPlaying() || m_controller.isPaused() ? m_player.position() : 0;
}

qint64 TStudyControls::length() const
{
    if (m_player.duration() > 0)
        return m_player.duration();
    return m_list.length(m_list.playingRow());
}

void TStudyControls::seekTo(qint64 ms)
{
    if (!m_controller.isPlaying() && !m_controller.isPaused())
        return;
    // A place chosen outside the loop leaves the loop: it would only be pulled back.
    if (m_loopEnd >= 0 && (ms < m_loopStart || ms > m_loopEnd))
        clearLoop();
    m_player.setPosition(qMax<qint64>(0, ms));
}

void TStudyControls::setScrubTime(qint64 ms)
{
    ms = ms < 0 ? -1 : ms;
    if (ms == m_scrubTime)
        return;
    m_scrubTime = ms;
    emit statusChanged(statusMarkup());
}

int TStudyControls::runCount() const
{
    if (m_runIndex <= 0)
        return 0;
    int checked = 0;
    for (int row = 0; row < m_list.count(); ++row)
        checked += m_list.IsItemChecked(row) ? 1 : 0;
    return m_runIndex + checked;
}

qint64 TStudyControls::runTimeLeft(bool *complete) const
{
    if (complete)
        *complete = false;
    if (m_runIndex <= 0)
        return -1;
    bool known = length() > 0, all = known;
    qint64 left = known ? qMax<qint64>(0, length() - position()) : 0;
    for (int row = 0; row < m_list.count(); ++row) {
        if (!m_list.IsItemChecked(row))
            continue;
        const qint64 l = m_list.length(row);
        known = known || l > 0;
        all = all && l > 0;
        left += qMax<qint64>(0, l);
    }
    if (!known)
        return -1;
    if (complete)
        *complete = all;
    return qint64(std::llround(left / m_player.rate()));
}

QStringList TStudyControls::studyMarks() const
{
    QStringList parts;
    if (m_runIndex > 0) {
        QString run = QStringLiteral("%1 of %2").arg(m_runIndex).arg(runCount());
        // A length that is not known adds an unknown time: what is known is at least left.
        bool complete = false;
        const qint64 left = runTimeLeft(&complete);
        if (left >= 0)
            run += QStringLiteral(" · %1%2 left").arg(clockText(left), complete ? QString() : QStringLiteral("+"));
        parts << run;
    }
    if (m_repeat)
        parts << QStringLiteral("repeat");
    if (m_loopStart >= 0)
        parts << QStringLiteral("loop %1–%2")
                     .arg(clockText(m_loopStart), m_loopEnd >= 0 ? clockText(m_loopEnd) : QStringLiteral("…"));
    if (m_muted)
        parts << QStringLiteral("muted");
    if (m_sleep == Sleep::LessonEnd)
        parts << QStringLiteral("sleep at the lesson's end");
    else if (m_sleep != Sleep::Off)
        parts << QStringLiteral("sleep %1").arg(clockText(m_sleepLeftMs + 999));
    return parts;
}
