#pragma once

#include "mediaplayer.h"

#include <QMediaPlayer>
#include <QTimer>

#include <memory>

class QAudioOutput;
class QMediaDevices;

// Plays recordings through Qt Multimedia. It smooths over the back end's habits: every
// recording reports Stopped exactly once, after the back end has settled, an undecodable file
// becomes one Stopped with a "Cannot play" status, and a failed or finished back end is thrown
// away rather than reused, so that stopping or replacing it never holds up the window.
class TQtMediaPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    explicit TQtMediaPlayer(QObject *parent = nullptr);
    ~TQtMediaPlayer() override;

    void setURL(const QString &path) override;
    QString URL() const override { return m_url; }
    PlayState playState() const override { return m_state; }
    QString status() const override { return m_status; }
    void play() override;
    void pause() override;
    void stop() override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;

    // Position in the loaded recording, in milliseconds (0 when nothing is loaded).
    qint64 position() const override;
    // Length of the loaded recording in milliseconds, 0 while it is not yet known.
    qint64 duration() const override { return m_duration; }
    void setPosition(qint64) override {}
    double rate() const override { return 1.0; }
    void setRate(double) override {}
    // True when the system offers no audio output; recordings then play silently.
    bool isSilent() const { return m_silent; }
    // The linear gain the audio output is set to; the volume scale is heard as even steps.
    float outputGain() const;

private:
    enum class Ending { Finished, Stopped, Failed };

    // Starts following the system's output devices.
    void ensureDevices();
    void createBackend();
    void dropBackend();
    void onBackendState(QMediaPlayer::PlaybackState state);
    void onMediaStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error, const QString &text);
    void onPosition(qint64 position);
    void onDuration(qint64 duration);
    void onOutputsChanged();
    void settle();
    void fail(quint64 generation, const QString &reason);
    void end(Ending ending);
    void enterState(PlayState state);
    void refreshStatus();
    QString composeStatus() const;

    std::unique_ptr<QMediaPlayer> m_backend;
    std::unique_ptr<QAudioOutput> m_output; // belongs to m_backend's recording
    QMediaDevices *m_devices = nullptr;
    QTimer m_settle;

    QString m_url;
    QString m_title;
    QString m_status;
    QString m_failure;
    Ending m_lastEnding = Ending::Stopped;
    PlayState m_state = Undefined;
    int m_volume = 50;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    // Counts setURL calls, so that work queued for a replaced recording is dropped.
    quint64 m_generation = 0;
    // A recording has been started and has not yet reported Stopped.
    bool m_active = false;
    // The back end has been given a source (a used back end is never given another one).
    bool m_backendUsed = false;
    // The back end's own signals while we command it describe our command, not news.
    bool m_commanding = false;
    // The first error report of the recording has been taken up.
    bool m_failurePosted = false;
    bool m_backendStopped = false;
    bool m_endOfMedia = false;
    bool m_silent = false;
    bool m_statusQueued = false;
};
