#include "playback/playbackcontroller.h"

#include "core/appstate.h"
#include "playback/mediaplayer.h"
#include "playback/recordinglist.h"

TPlaybackController::TPlaybackController(IMediaPlayer &player, TRecordingList &list, Pump pump, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_list(list)
    , m_pump(pump ? std::move(pump) : Pump(&PumpWait))
{
    connect(&player, &IMediaPlayer::playStateChange, this, &TPlaybackController::playStateChange);
    connect(&player, &IMediaPlayer::statusChange, this, [this] { emit statusChanged(statusMarkup()); });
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
    if (!isRecordingFile(file))
        return false;
    m_player.setFile(file);
    emit recordingStarted(row);
    return true;
}

void TPlaybackController::playNextChecked()
{
    for (int row = 0; row < m_list.count(); ++row) {
        if (!m_list.IsItemChecked(row))
            continue;
        m_list.selectRow(row);
        m_list.setChecked(row, false);
        const bool started = playSelected();
        emit runAdvanced();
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
        emit runSettled();
        return;
    }
}

void TPlaybackController::resetRun()
{
    QueueRun = 0;
    ++m_runGeneration;
    m_firstWait = false;
    m_endedInFirstWait = false;
    emit runReset();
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
    else if (isPaused()) {
        emit resuming();
        m_player.play();
    } else {
        playSelected();
    }
}

void TPlaybackController::pause()
{
    // A recording that is still opening is paused too: once open it waits, silent.
    if (isPlaying() || isOpening())
        m_player.pause();
    else if (isPaused()) {
        emit resuming();
        m_player.play();
    }
}

void TPlaybackController::stop()
{
    resetRun(); // before the command: its own "stopped" must not start the next item
    emit stopping();
    // One that is still opening is stopped as well: it would be heard once open.
    if (isPlaying() || isPaused() || isOpening())
        m_player.stop();
}

void TPlaybackController::preSwitchCategory()
{
    stop();
}

void TPlaybackController::playStateChange(IMediaPlayer::PlayState newState)
{
    if (newState != IMediaPlayer::Stopped)
        return;
    if (m_restartCheck && m_restartCheck())
        return;
    if (m_firstWait && QueueRun == 0)
        m_endedInFirstWait = true;
    if (QueueRun > 0)
        playNextChecked();
}

bool TPlaybackController::hasNextChecked() const
{
    return QueueRun > 0 && m_list.hasChecked();
}

QString TPlaybackController::statusMarkup() const
{
    return QStringLiteral("<b>Status:</b> ") + m_player.status().toHtmlEscaped();
}

void TPlaybackController::setVolume(int position)
{
    m_player.setVolume(position);
}

bool TPlaybackController::isPlaying() const
{
    return m_player.playState() == IMediaPlayer::Playing;
}

bool TPlaybackController::isPaused() const
{
    return m_player.playState() == IMediaPlayer::Paused;
}

bool TPlaybackController::isOpening() const
{
    return m_player.playState() == IMediaPlayer::Transitioning;
}
