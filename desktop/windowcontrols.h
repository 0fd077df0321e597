#pragma once

#include "mediacontrols.h"

#include <QPointer>

class QWidget;

namespace desktop {

// The window's part of the media controls: raise and quit act on the main window; the player's
// part reports a stopped player that cannot act, until playback is wired to the controls.
class TWindowControls : public IMediaControls
{
    Q_OBJECT
public:
    explicit TWindowControls(QWidget *window, QObject *parent = nullptr);

    TStatus playbackStatus() const override { return TStatus::Stopped; }
    TTrack currentTrack() const override { return {}; }
    qint64 position() const override { return 0; }
    bool canPlay() const override { return false; }
    bool canPause() const override { return false; }
    bool canSeek() const override { return false; }
    bool canGoNext() const override { return false; }
    bool canGoPrevious() const override { return false; }
    void play() override { }
    void pause() override { }
    void playPause() override { }
    void stop() override { }
    void next() override { }
    void previous() override { }
    void setPosition(qint64) override { }
    double rate() const override { return 1.0; }
    void setRate(double) override { }
    int volume() const override { return 50; }
    void setVolume(int) override { }

    // Restores the window from the taskbar, puts it on top and gives it the focus; a window
    // hidden by a close request stays hidden.
    void raise() override;
    // Asks the window to close, as its Exit does.
    void quit() override;

private:
    QPointer<QWidget> m_window;
};

} // namespace desktop
