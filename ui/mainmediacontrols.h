#pragma once

#include "desktop/mediacontrols.h"
#include "playback/mediaplayer.h"

#include <QPointer>

class QWidget;
class TPlaybackController;
class TRecordingList;
class TStudyControls;

// What the desktop's media controls and media keys reach of the program: its player, the run
// over the checked recordings and the main window. Each action is the one the window's own
// controls have: Play is the Play button, Next and Previous the N and P keys; Raise and Quit act
// on the window.
class TMainMediaControls : public IMediaControls
{
    Q_OBJECT
public:
    TMainMediaControls(TPlaybackController &playback, TStudyControls &study, IMediaPlayer &player, TRecordingList &list,
                       QWidget *window, QObject *parent = nullptr);

    TStatus playbackStatus() const override;
    TTrack currentTrack() const override;
    qint64 position() const override;

    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;

    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void setPosition(qint64 ms) override;

    double rate() const override;
    void setRate(double rate) override;
    int volume() const override;
    void setVolume(int volume) override;
    bool repeats() const override;
    void setRepeat(bool on) override;

    // Completes the launcher's startup notification, if any, and restores the window from the
    // taskbar, puts it on top and gives it the focus, then the same for an open poster viewer;
    // a window hidden by a close request stays hidden.
    void raise(const QString &startupId = {}) override;
    // Asks the window to close, as its Exit does.
    void quit() override;

private:
    bool hasRecording() const;
    // Tells the desktop of a recording that starts again once it has ended.
    void followRestart(IMediaPlayer::PlayState state);

    TPlaybackController &m_playback;
    TStudyControls &m_study;
    IMediaPlayer &m_player;
    TRecordingList &m_list;
    QPointer<QWidget> m_window;
    QString m_endedRecording; // the recording that ended last, until another one plays
};
