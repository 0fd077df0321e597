#include "playback/playbackcontroller.h"

#include "core/appstate.h"
#include "playback/mediaplayer.h"
#include "playback/recordinglist.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

TPlaybackController::TPlaybackController(IMediaPlayer &player, TRecordingList &list, Pump pump, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_list(list)
    , m_pump(pump ? std::move(pump) : Pump(&PumpWait))
{
    connect(&player, &IMediaPlayer::playStateChange, this, &TPlaybackController::playStateChange);
    connect(&player, &IMediaPlayer::statusChange, this, &TPlaybackController::announce);
    // ---- study controls ----
    // The loop's end is watched by a timer of its own, set for the moment the recording gets
    // there at its speed: the player's own clock ticks only once a second.
    m_loopTimer.setSingleShot(true);
    m_loopTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_loopTimer, &QTimer::timeout, this, &TPlaybackController::loopCheck);
    // The progress line moves more smoothly than the status's seconds. Its steps start again
    // with each new status (see announce), and four of them last a little longer than the
    // status's second: the step due at the second comes with the status, in one repaint.
    m_progressTimer.setInterval(kProgressStepMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &TPlaybackController::progressChanged);
    connect(&player, &IMediaPlayer::seeked, this, [this] {
        scheduleLoopCheck();
        emit progressChanged();
    });
    connect(&player, &IMediaPlayer::rateChange, this, [this] {
        scheduleLoopCheck();
        announce();
    });
    // ---- end study controls ----
}

bool TPlaybackController::playSelected()
{
    const int row = m_list.selectedRow();
    if (row < 0)
        return false;
    // The item remembers the file it was listed from; it may have gone since. A file that is
    // there but cannot be reached (a folder without search permission) goes to the player,
    // which says why it cannot be played.
    const QByteArray file = m_list.file(row);
    if (!IsRecordingFile(file))
        return false;
    // A new recording: the loop of the one before does not carry over.
    clearLoop();
    m_currentFile = file;
    m_stopCommanded = false;
    m_sawPlaying = false;
    m_seekOnPlaying = -1;
    m_player.setFile(file);
    m_list.setPlayingRow(row);
    return true;
}

void TPlaybackController::playNextChecked()
{
    for (int row = 0; row < m_list.count(); ++row) {
        if (!m_list.IsItemChecked(row))
            continue;
        m_list.selectRow(row);
        m_list.setChecked(row, false);
        m_runIndex = QueueRun == 0 ? 1 : m_runIndex + 1;
        const bool started = playSelected();
        announce();
        // The run is counted only after this wait, so that the "stopped" with which the
        // player leaves what it played before finds no run yet and starts nothing.
        const bool firstOfRun = QueueRun == 0;
        const quint64 run = m_runGeneration;
        m_firstWait = started && firstOfRun;
        m_endedInFirstWait = false;
        m_pump(kQueuedStartWaitMs);
        // Ended during the wait (Stop, Play, Select All, an area switch): this start belongs to
        // no run any more, so it is neither counted nor followed.
        if (run != m_runGeneration)
            return;
        m_firstWait = false;
        ++QueueRun;
        // The player reports nothing for a recording it replaces, so a "stopped" inside the
        // first wait can only be the new recording failing at once (a damaged file): the run
        // goes on with the next checked item rather than halting on it.
        if (m_endedInFirstWait && QueueRun > 0 && !isPlaying() && !isPaused()) {
            m_endedInFirstWait = false;
            playNextChecked();
        }
        // ---- study controls ----
        // Nothing plays (a vanished file, or nothing after a damaged one): the run has halted.
        if (!isPlaying() && !isPaused() && m_player.playState() != IMediaPlayer::Transitioning && m_runIndex != 0) {
            m_runIndex = 0;
            announce();
        }
        // ---- end study controls ----
        return;
    }
}

void TPlaybackController::resetRun()
{
    QueueRun = 0;
    ++m_runGeneration;
    m_firstWait = false;
    m_endedInFirstWait = false;
    if (m_runIndex != 0) {
        m_runIndex = 0;
        announce();
    }
}

void TPlaybackController::setAllChecked(bool checked)
{
    resetRun();
    m_list.setAllChecked(checked);
}

void TPlaybackController::play()
{
    resetRun(); // before any command, so that the "stopped" it causes starts nothing
    if (m_list.hasChecked())
        playNextChecked();
    else if (isPaused())
        m_player.play();
    else
        playSelected();
}

void TPlaybackController::pause()
{
    if (isPlaying())
        m_player.pause();
    else if (isPaused())
        m_player.play();
}

void TPlaybackController::stop()
{
    resetRun(); // before the command: its own "stopped" must not start the next item
    clearLoop();
    if (isPlaying() || isPaused()) {
        m_stopCommanded = true;
        m_player.stop();
    }
}

void TPlaybackController::preSwitchCategory()
{
    stop();
}

void TPlaybackController::playStateChange(IMediaPlayer::PlayState newState)
{
    // ---- study controls ----
    if (newState == IMediaPlayer::Playing) {
        m_sawPlaying = true;
        if (m_seekOnPlaying >= 0) {
            m_player.setPosition(m_seekOnPlaying);
            m_seekOnPlaying = -1;
        }
        m_progressTimer.start();
        scheduleLoopCheck();
        announce();
        return;
    }
    if (newState == IMediaPlayer::Paused) {
        m_progressTimer.stop();
        m_loopTimer.stop();
        announce();
        return;
    }
    // A "stopped" while the player holds a recording is the news of one it left.
    const bool playerIdle = !isPlaying() && !isPaused() && m_player.playState() != IMediaPlayer::Transitioning;
    if (newState == IMediaPlayer::Stopped && playerIdle) {
        m_progressTimer.stop();
        m_loopTimer.stop();
        // A lesson played to its end is marked as heard for the rest of the session.
        if (endedAtItsEnd())
            m_list.markHeard(m_currentFile);
        // At its end, a repeated recording (or a loop that reaches the end) starts again, and
        // the run waits for it.
        const bool looping = m_loopStart >= 0 && m_loopEnd >= 0;
        if ((m_repeat || looping) && !m_currentFile.isEmpty() && endedAtItsEnd()) {
            m_stopCommanded = false;
            m_sawPlaying = false;
            m_seekOnPlaying = looping ? m_loopStart : -1;
            m_player.setFile(m_currentFile);
            announce();
            return;
        }
        clearLoop();
        m_list.setPlayingRow(-1);
    }
    // ---- end study controls ----
    if (newState == IMediaPlayer::Stopped && m_firstWait && QueueRun == 0)
        m_endedInFirstWait = true;
    if (newState == IMediaPlayer::Stopped && QueueRun > 0)
        playNextChecked();
    // ---- study controls ----
    // Nothing followed: the run is over.
    if (newState == IMediaPlayer::Stopped && !isPlaying() && !isPaused() &&
        m_player.playState() != IMediaPlayer::Transitioning && !m_firstWait)
        m_runIndex = 0;
    announce();
    // ---- end study controls ----
}

void TPlaybackController::seekBy(qint64 deltaMs)
{
    if (!isPlaying() && !isPaused())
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

void TPlaybackController::stepRate(int steps)
{
    // Whole steps from the current speed, so that repeated presses never drift.
    m_player.setRate((qRound(m_player.rate() * 10.0) + steps) / 10.0);
}

void TPlaybackController::resetRate()
{
    m_player.setRate(1.0);
}

bool TPlaybackController::hasNextChecked() const
{
    return QueueRun > 0 && m_list.hasChecked();
}

QString TPlaybackController::statusMarkup() const
{
    QString text = m_player.status();
    if (m_scrubTime >= 0) {
        text = QStringLiteral("Go to ") + clockText(m_scrubTime);
        if (length() > 0)
            text += QStringLiteral(" / ") + clockText(length());
    }
    return QStringLiteral("<b>Status:</b> ") + (text + studySuffix()).toHtmlEscaped();
}

void TPlaybackController::setVolume(int position)
{
    if (m_muted) {
        m_muted = false;
        announce();
    }
    m_player.setVolume(position);
}

// ---- study controls ----

QString TPlaybackController::clockText(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TPlaybackController::announce()
{
    if (m_progressTimer.isActive())
        m_progressTimer.start();
    emit statusChanged(statusMarkup());
    emit progressChanged();
}

void TPlaybackController::setRepeat(bool on)
{
    if (m_repeat == on)
        return;
    m_repeat = on;
    announce();
}

void TPlaybackController::toggleRepeat()
{
    setRepeat(!m_repeat);
}

void TPlaybackController::markLoop()
{
    // The shortest loop: a shorter one would only stutter.
    constexpr qint64 kShortestLoopMs = 500;
    if (m_loopStart >= 0 && m_loopEnd >= 0) {
        clearLoop();
        return;
    }
    if (!isPlaying() && !isPaused())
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
        scheduleLoopCheck();
    }
    announce();
}

void TPlaybackController::clearLoop()
{
    if (m_loopStart < 0 && m_loopEnd < 0)
        return;
    m_loopStart = m_loopEnd = -1;
    m_loopTimer.stop();
    announce();
}

void TPlaybackController::scheduleLoopCheck()
{
    if (m_loopEnd < 0 || !isPlaying()) {
        m_loopTimer.stop();
        return;
    }
    const qint64 ahead = m_loopEnd - position();
    // At most a second ahead, so that a clock that drifts is caught up with.
    const qint64 wait = ahead <= 0 ? 0 : std::clamp<qint64>(std::llround(ahead / m_player.rate()), 1, 1000);
    m_loopTimer.start(int(wait));
}

void TPlaybackController::loopCheck()
{
    if (m_loopEnd < 0 || !isPlaying())
        return;
    // A few milliseconds early is the timer's rounding, not a place short of the end.
    constexpr qint64 kLoopSlackMs = 10;
    if (position() >= m_loopEnd - kLoopSlackMs)
        m_player.setPosition(m_loopStart);
    scheduleLoopCheck();
}

bool TPlaybackController::endedAtItsEnd() const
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

void TPlaybackController::toggleMute()
{
    if (m_muted) {
        m_muted = false;
        m_player.setVolume(m_mutedLevel);
    } else {
        m_mutedLevel = m_player.volume();
        m_muted = true;
        m_player.setVolume(0);
    }
    announce();
}

int TPlaybackController::volumeLevel() const
{
    return m_muted ? m_mutedLevel : m_player.volume();
}

qint64 TPlaybackController::position() const
{
    return isPlaying() || isPaused() ? m_player.position() : 0;
}

qint64 TPlaybackController::length() const
{
    if (m_player.duration() > 0)
        return m_player.duration();
    return m_list.length(m_list.playingRow());
}

void TPlaybackController::seekTo(qint64 ms)
{
    if (!isPlaying() && !isPaused())
        return;
    // A place chosen outside the loop leaves the loop: it would only be pulled back.
    if (m_loopEnd >= 0 && (ms < m_loopStart || ms > m_loopEnd))
        clearLoop();
    m_player.setPosition(qMax<qint64>(0, ms));
}

void TPlaybackController::setScrubTime(qint64 ms)
{
    ms = ms < 0 ? -1 : ms;
    if (ms == m_scrubTime)
        return;
    m_scrubTime = ms;
    emit statusChanged(statusMarkup());
}

int TPlaybackController::runCount() const
{
    if (m_runIndex <= 0)
        return 0;
    int checked = 0;
    for (int row = 0; row < m_list.count(); ++row)
        checked += m_list.IsItemChecked(row) ? 1 : 0;
    return m_runIndex + checked;
}

qint64 TPlaybackController::runTimeLeft() const
{
    if (m_runIndex <= 0 || length() <= 0)
        return -1;
    qint64 left = qMax<qint64>(0, length() - position());
    for (int row = 0; row < m_list.count(); ++row) {
        if (!m_list.IsItemChecked(row))
            continue;
        const qint64 l = m_list.length(row);
        if (l <= 0)
            return -1;
        left += l;
    }
    return qint64(std::llround(left / m_player.rate()));
}

QString TPlaybackController::studySuffix() const
{
    QStringList parts;
    if (m_runIndex > 0) {
        QString run = QStringLiteral("%1 of %2").arg(m_runIndex).arg(runCount());
        const qint64 left = runTimeLeft();
        if (left >= 0)
            run += QStringLiteral(" · %1 left").arg(clockText(left));
        parts << run;
    }
    if (m_repeat)
        parts << QStringLiteral("repeat");
    if (m_loopStart >= 0)
        parts << QStringLiteral("loop %1–%2")
                     .arg(clockText(m_loopStart), m_loopEnd >= 0 ? clockText(m_loopEnd) : QStringLiteral("…"));
    if (m_muted)
        parts << QStringLiteral("muted");
    return parts.isEmpty() ? QString() : QStringLiteral(" · ") + parts.join(QStringLiteral(" · "));
}

bool TPlaybackController::isPlaying() const
{
    return m_player.playState() == IMediaPlayer::Playing;
}

bool TPlaybackController::isPaused() const
{
    return m_player.playState() == IMediaPlayer::Paused;
}
