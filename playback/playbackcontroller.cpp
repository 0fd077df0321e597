#include "playbackcontroller.h"

#include "appstate.h"
#include "mediaplayer.h"
#include "recordinglist.h"

#include <QFileInfo>

TPlaybackController::TPlaybackController(IMediaPlayer &player, TRecordingList &list, Pump pump,
                                         QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_list(list)
    , m_pump(pump ? std::move(pump) : Pump(&PumpWait))
{
}

bool TPlaybackController::playSelected()
{
    const int row = m_list.selectedRow();
    if (row < 0)
        return false;
    // The item remembers the file it was listed from; it may have gone since.
    const QString path = m_list.path(row);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    m_player.setURL(path);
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
        // The run is counted only after this wait, so that the "stopped" with which the
        // player leaves what it played before finds no run yet and starts nothing.
        const bool firstOfRun = QueueRun == 0;
        m_firstWait = started && firstOfRun;
        m_endedInFirstWait = false;
        m_pump(kQueuedStartWaitMs);
        m_firstWait = false;
        ++QueueRun;
        // The player reports nothing for a recording it replaces, so a "stopped" inside the
        // first wait can only be the new recording failing at once (a damaged file): the run
        // goes on with the next checked item rather than halting on it.
        if (m_endedInFirstWait && QueueRun > 0 && !isPlaying() && !isPaused()) {
            m_endedInFirstWait = false;
            playNextChecked();
        }
        return;
    }
}

void TPlaybackController::play()
{
    QueueRun = 0; // before any command, so that the "stopped" it causes starts nothing
    m_firstWait = false;
    for (int row = 0; row < m_list.count(); ++row) {
        if (m_list.IsItemChecked(row)) {
            playNextChecked();
            return;
        }
    }
    if (isPaused())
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
    QueueRun = 0; // before the command: its own "stopped" must not start the next item
    m_firstWait = false;
    if (isPlaying() || isPaused())
        m_player.stop();
}

void TPlaybackController::preSwitchCategory()
{
    stop();
}

void TPlaybackController::playStateChange(int newState)
{
    if (newState == IMediaPlayer::Stopped && m_firstWait && QueueRun == 0)
        m_endedInFirstWait = true;
    if (newState == IMediaPlayer::Stopped && QueueRun > 0)
        playNextChecked();
}

QString TPlaybackController::statusMarkup() const
{
    return QStringLiteral("<b>Status:</b> ") + m_player.status().toHtmlEscaped();
}

int TPlaybackController::playerVolume() const
{
    return m_player.volume();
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
