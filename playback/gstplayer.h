#pragma once

#include "mediaplayer.h"

#include <QTimer>

#include <atomic>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

// Plays recordings through one GStreamer pipeline of its own, built once and reused for every
// recording: file, MP3 parser and decoder, conversion, a tempo stretcher only while the speed
// is not 1.0 ×, volume and the audio output. Without an audio output it plays into a clocked
// null sink, silently but in real time.
//
// Threading: every state change and seek is made on the user-interface thread, and every bus
// message is handled there (a bus watch on the default GLib main context, which Qt's event
// loop runs; or, under another event dispatcher, a bus handler that only posts a queued call).
// A streaming thread never waits for the user-interface thread.
class TGstPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    explicit TGstPlayer(QObject *parent = nullptr);
    ~TGstPlayer() override;

    void setURL(const QString &path) override;
    void setFile(const QByteArray &nativePath) override;
    QString URL() const override { return m_url; }
    PlayState playState() const override { return m_state; }
    QString status() const override { return m_status; }
    void play() override;
    void pause() override;
    void stop() override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    qint64 position() const override;
    qint64 duration() const override { return m_duration; }
    void setPosition(qint64 ms) override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override;

    // True when the system offers no audio output; recordings then play silently.
    bool isSilent() const;
    // The GStreamer element recordings are played into ("pulsesink", "alsasink", or "fakesink"
    // when there is no audio output); found once per process.
    static QString outputElement();
    // The linear gain the volume element is set to; the volume scale is heard as even steps.
    double outputGain() const;
    // Whether bus messages come through a watch on the GLib main context (rather than posted
    // calls); for the tests.
    bool usesBusWatch() const { return m_busWatch != 0; }

private:
    enum class Ending {
        Finished,
        Stopped,
        Failed
    };
    // Where the pipeline is on its way to playing the current recording.
    enum class Phase {
        Idle, // READY, nothing loaded
        Prerolling, // going to PAUSED or PLAYING with the file opened
        Seeking, // a flushing seek is being carried out
        Running, // prerolled: playing or paused as asked
    };

    bool ensurePipeline();
    void linkChain(bool stretch);
    void toReady();
    void open(qint64 startMs);
    void handleMessage(GstMessage *message);
    void onAsyncDone();
    bool seekTo(qint64 ms);
    void queryDuration();
    void tick();
    void fail(const QString &reason);
    void end(Ending ending);
    void enterState(PlayState state);
    void refreshStatus();
    QString composeStatus() const;

    static int busCallback(struct _GstBus *bus, GstMessage *message, void *data);

    GstElement *m_pipeline = nullptr;
    GstElement *m_source = nullptr;
    GstElement *m_resample = nullptr;
    GstElement *m_stretch = nullptr; // scaletempo, in the pipeline only while the speed is not 1.0
    GstElement *m_stretchConvert = nullptr;
    GstElement *m_volumeElement = nullptr;
    GstElement *m_sink = nullptr;
    bool m_stretchLinked = false;
    unsigned m_busWatch = 0;
    bool m_syncHandler = false;
    // Raised whenever the bus is emptied, so that messages posted before are dropped.
    std::atomic<quint64> m_busEpoch{0};
    QString m_setupFailure; // why the pipeline could not be built, empty when it was

    QTimer m_ticker;
    QTimer m_openGuard;
    QString m_url;
    QByteArray m_file; // the loaded file's path as the file system has it
    QString m_title;
    QString m_status;
    QString m_failure;
    Ending m_lastEnding = Ending::Stopped;
    Phase m_phase = Phase::Idle;
    PlayState m_state = Undefined;
    int m_volume = 50;
    double m_rate = 1.0;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    qint64 m_pendingSeek = -1; // where to go once the pipeline has prerolled, -1 for nowhere
    // Counts recordings, so that reports queued for a replaced one are dropped.
    quint64 m_generation = 0;
    // A recording has been started and has not yet reported Stopped.
    bool m_active = false;
    // Paused (or to be paused once it has prerolled) rather than playing.
    bool m_wantPaused = false;
    bool m_statusQueued = false;
};
