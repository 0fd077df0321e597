#pragma once

#include "windowcontrols.h"

class TfrmMain;

// What the desktop's media controls and media keys reach of the main window: its player, its
// run over the checked recordings and its volume slider. Each action is the one the window's own
// controls have: Play is the Play button, Next the next checked recording of a run, Previous the
// start of the recording that plays.
class TMainMediaControls : public desktop::TWindowControls
{
    Q_OBJECT
public:
    explicit TMainMediaControls(TfrmMain &window, QObject *parent = nullptr);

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

private:
    bool hasRecording() const;

    TfrmMain &m_window;
};
