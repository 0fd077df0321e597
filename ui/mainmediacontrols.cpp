#include "ui/mainmediacontrols.h"

#include "desktop/startupnotice.h"
#include "playback/catalogue.h"
#include "playback/mediaplayer.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QWidget>

TMainMediaControls::TMainMediaControls(TPlaybackController &playback, TStudyControls &study, IMediaPlayer &player,
                                       TRecordingList &list, QWidget *window, QObject *parent)
    : IMediaControls(parent)
    , m_playback(playback)
    , m_study(study)
    , m_player(player)
    , m_list(list)
    , m_window(window)
{
    // Whatever the desktop shows may have changed: the service sends only what did.
    connect(&player, &IMediaPlayer::playStateChange, this, &IMediaControls::changed);
    connect(&player, &IMediaPlayer::statusChange, this, &IMediaControls::changed);
    connect(&player, &IMediaPlayer::rateChange, this, &IMediaControls::changed);
    connect(&player, &IMediaPlayer::volumeChanged, this, &IMediaControls::changed);
    connect(&player, &IMediaPlayer::seeked, this, &IMediaControls::seeked);
    connect(&player, &IMediaPlayer::playStateChange, this, &TMainMediaControls::followRestart);
    // Repeat, and a length read from the file's header after the recording started.
    connect(&study, &TStudyControls::statusChanged, this, &IMediaControls::changed);
    // The checked recordings decide whether there is a next one.
    connect(&list, &QAbstractItemModel::dataChanged, this, &IMediaControls::changed);
    connect(&list, &QAbstractItemModel::modelReset, this, &IMediaControls::changed);
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this, &IMediaControls::changed);
}

bool TMainMediaControls::hasRecording() const
{
    const IMediaPlayer::PlayState state = m_player.playState();
    return state == IMediaPlayer::Playing || state == IMediaPlayer::Paused || state == IMediaPlayer::Transitioning;
}

IMediaControls::TStatus TMainMediaControls::playbackStatus() const
{
    switch (m_player.playState()) {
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
    const QFileInfo file(m_player.URL());
    // The area whose folder holds the recording, by the name on its button.
    QString area;
    for (const TCategory &category : kCategories)
        if ((file.absolutePath() + QLatin1Char('/')).endsWith(QLatin1String(category.folder)))
            area = QString::fromLatin1(category.label);
    const int row = m_list.playingRow();
    // The player's length, or while it does not know it yet the one read from the file's header.
    return {m_player.URL(), recordingTitle(file.fileName()), m_study.length(), area, row >= 0 ? row + 1 : 0};
}

void TMainMediaControls::followRestart(IMediaPlayer::PlayState state)
{
    // A recording that plays again from its start right after it ended (the repeat, or Play
    // on it once more) stays the same recording for the desktop: its place jumped back.
    if (state == IMediaPlayer::Stopped)
        m_endedRecording = m_player.URL();
    else if (state == IMediaPlayer::Playing || state == IMediaPlayer::Paused) {
        if (state == IMediaPlayer::Playing && !m_endedRecording.isEmpty() && m_endedRecording == m_player.URL())
            emit seeked(m_player.position());
        m_endedRecording.clear();
    }
}

qint64 TMainMediaControls::position() const
{
    return hasRecording() ? m_player.position() : 0;
}

bool TMainMediaControls::canPlay() const
{
    // Play resumes a pause, starts the checked recordings or the highlighted one.
    return playbackStatus() == TStatus::Paused || m_list.selectedRow() >= 0 || m_list.hasChecked();
}

bool TMainMediaControls::canPause() const
{
    return playbackStatus() != TStatus::Stopped;
}

bool TMainMediaControls::canSeek() const
{
    return hasRecording() && m_player.duration() > 0;
}

bool TMainMediaControls::canGoNext() const
{
    return m_study.canGoNext();
}

bool TMainMediaControls::canGoPrevious() const
{
    return m_study.canGoPrevious();
}

void TMainMediaControls::play()
{
    if (playbackStatus() == TStatus::Playing)
        return;
    if (playbackStatus() == TStatus::Paused)
        m_playback.pause(); // as the Pause button: resumes, and a paused run goes on
    else
        m_playback.play();
}

void TMainMediaControls::pause()
{
    if (playbackStatus() == TStatus::Playing)
        m_playback.pause();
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
    m_playback.stop();
}

void TMainMediaControls::next()
{
    m_study.nextLesson();
}

void TMainMediaControls::previous()
{
    m_study.previousLesson();
}

void TMainMediaControls::setPosition(qint64 ms)
{
    if (hasRecording())
        m_player.setPosition(ms);
}

double TMainMediaControls::rate() const
{
    return m_player.rate();
}

void TMainMediaControls::setRate(double rate)
{
    m_player.setRate(rate);
}

int TMainMediaControls::volume() const
{
    return m_player.volume();
}

void TMainMediaControls::setVolume(int volume)
{
    // The slider and the status hear the player's report, as the desktop does.
    m_study.setVolume(volume);
}

void TMainMediaControls::raise(const QString &startupId)
{
    desktop::completeStartup(startupId);
    // A window hidden by a close request stays hidden: the program is on its way out.
    if (!m_window || !m_window->isVisible())
        return;
    const auto bringUp = [](QWidget *window) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    };
    bringUp(m_window);
    // An open poster viewer comes up above it, as it was.
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != m_window && other->isVisible() && other->windowType() == Qt::Window)
            bringUp(other);
}

void TMainMediaControls::quit()
{
    if (m_window)
        m_window->close();
}

bool TMainMediaControls::repeats() const
{
    return m_study.repeats();
}

void TMainMediaControls::setRepeat(bool on)
{
    m_study.setRepeat(on);
}
