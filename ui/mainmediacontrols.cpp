#include "mainmediacontrols.h"

#include "catalogue.h"
#include "mediaplayer.h"
#include "playbackcontroller.h"
#include "recordinglist.h"
#include "u_main.h"

#include <QFileInfo>

TMainMediaControls::TMainMediaControls(TfrmMain &window, QObject *parent)
    : TWindowControls(&window, parent)
    , m_window(window)
{
    IMediaPlayer *player = window.mediaPlayer();
    // Whatever the desktop shows may have changed: the service sends only what did.
    connect(player, &IMediaPlayer::playStateChange, this, &IMediaControls::changed);
    connect(player, &IMediaPlayer::statusChange, this, &IMediaControls::changed);
    connect(player, &IMediaPlayer::rateChange, this, &IMediaControls::changed);
    connect(player, &IMediaPlayer::seeked, this, &IMediaControls::seeked);
    connect(&window, &TfrmMain::volumeChanged, this, &IMediaControls::changed);
    // Repeat, and a length read from the file's header after the recording started.
    connect(window.playback(), &TPlaybackController::statusChanged, this, &IMediaControls::changed);
    // The checked recordings decide whether there is a next one.
    TRecordingList *list = window.recordings();
    connect(list, &QAbstractItemModel::dataChanged, this, &IMediaControls::changed);
    connect(list, &QAbstractItemModel::modelReset, this, &IMediaControls::changed);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &IMediaControls::changed);
}

bool TMainMediaControls::hasRecording() const
{
    const IMediaPlayer::PlayState state = m_window.mediaPlayer()->playState();
    return state == IMediaPlayer::Playing || state == IMediaPlayer::Paused || state == IMediaPlayer::Transitioning;
}

IMediaControls::TStatus TMainMediaControls::playbackStatus() const
{
    switch (m_window.mediaPlayer()->playState()) {
    case IMediaPlayer::Playing:
    case IMediaPlayer::Transitioning:
        return TStatus::Playing;
    case IMediaPlayer::Paused:
        return TStatus::Paused;
    default:
        return TStatus::Stopped;
    }
}

IMediaControls::TTrack TMainMediaControls::currentTrack() const
{
    if (!hasRecording())
        return {};
    const IMediaPlayer *player = m_window.mediaPlayer();
    // The player's length, or while it does not know it yet the one read from the file's header.
    return {player->URL(), RecordingTitle(QFileInfo(player->URL()).fileName()), m_window.playback()->length()};
}

qint64 TMainMediaControls::position() const
{
    return hasRecording() ? m_window.mediaPlayer()->position() : 0;
}

bool TMainMediaControls::canPlay() const
{
    // Play resumes a pause, starts the checked recordings or the highlighted one.
    const TRecordingList *list = m_window.recordings();
    return playbackStatus() == TStatus::Paused || list->selectedRow() >= 0 || list->hasChecked();
}

bool TMainMediaControls::canPause() const
{
    return playbackStatus() != TStatus::Stopped;
}

bool TMainMediaControls::canSeek() const
{
    return hasRecording() && m_window.mediaPlayer()->duration() > 0;
}

bool TMainMediaControls::canGoNext() const
{
    return m_window.playback()->hasNextChecked();
}

bool TMainMediaControls::canGoPrevious() const
{
    return hasRecording();
}

void TMainMediaControls::play()
{
    if (playbackStatus() == TStatus::Playing)
        return;
    if (playbackStatus() == TStatus::Paused)
        m_window.btnPauseMouseUp(); // resumes, and a paused run goes on
    else
        m_window.btnPlayMouseUp();
}

void TMainMediaControls::pause()
{
    if (playbackStatus() == TStatus::Playing)
        m_window.btnPauseMouseUp();
}

void TMainMediaControls::playPause()
{
    if (playbackStatus() == TStatus::Playing)
        pause();
    else
        play();
}

void TMainMediaControls::stop()
{
    m_window.btnStopMouseUp();
}

void TMainMediaControls::next()
{
    if (canGoNext())
        m_window.playback()->playNextChecked();
}

void TMainMediaControls::previous()
{
    if (canGoPrevious())
        m_window.mediaPlayer()->setPosition(0);
}

void TMainMediaControls::setPosition(qint64 ms)
{
    if (hasRecording())
        m_window.mediaPlayer()->setPosition(ms);
}

double TMainMediaControls::rate() const
{
    return m_window.mediaPlayer()->rate();
}

void TMainMediaControls::setRate(double rate)
{
    m_window.mediaPlayer()->setRate(rate);
}

int TMainMediaControls::volume() const
{
    return m_window.mediaPlayer()->volume();
}

void TMainMediaControls::setVolume(int volume)
{
    m_window.setVolume(volume);
}

bool TMainMediaControls::repeats() const
{
    return m_window.playback()->repeats();
}

void TMainMediaControls::setRepeat(bool on)
{
    m_window.playback()->setRepeat(on);
}
