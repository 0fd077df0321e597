#pragma once

#include "playback/mediaplayer.h"

#include <QFutureWatcher>
#include <QTimer>

#include <functional>
#include <memory>

typedef struct _GstMessage GstMessage;
typedef struct _GError GError;

// Plays recordings through GStreamer, each start on a pipeline of its own: file, tag remover
// (ID3v2 and ID3v1), MP3 parser and decoder, conversion, a tempo stretcher while the speed is
// not 1.0 ×, and the audio output. The gain and mute are the output's own where it has them (a
// sound server applies them at once, so the output may keep a long buffer and wake seldom);
// otherwise a volume element before it. The next pipeline waits ready, its output opened,
// while one plays. Without an audio output it plays into a clocked null sink, silently but in
// real time.
//
// Threading: the user-interface thread keeps the state machine and never touches the file.
// Making and linking the elements, looking at the file and opening it, and every state change
// and seek, which may wait for the file or for streaming threads, run on the engine pool, one
// command after another per pipeline, and what they find comes back as a queued call. Bus
// messages are handled on the user-interface thread (a bus watch on the default GLib main
// context, attached and removed by this thread, where it runs that context; otherwise a bus
// handler that only posts a queued call). The length is read from the file's headers on a
// worker, exactly, and shown instead of GStreamer's estimate; the reason a recording failed is
// read from the file on a worker too. No thread waits for another.
class TGstPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    // What is looked at in a file before it is opened, on the engine's thread: why it cannot be
    // played, or nothing when it may be tried.
    using TFileLook = std::function<QString(const QByteArray &nativePath)>;
    // The look the player takes unless it is given another: something other than a regular
    // file, or a file whose first bytes say it is another kind, is refused.
    static QString lookBeforeOpening(const QByteArray &nativePath);

    explicit TGstPlayer(QObject *parent = nullptr, TFileLook look = &TGstPlayer::lookBeforeOpening);
    ~TGstPlayer() override;

    void setURL(const QString &path) override;
    void setFile(const QByteArray &nativePath) override;
    QString URL() const override { return m_url; }
    PlayState playState() const override { return m_state; }
    QString status() const override { return m_status; }
    void prepare() override;
    void play() override;
    void pause() override;
    void stop() override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    qint64 position() const override;
    qint64 duration() const override;
    void setPosition(qint64 ms) override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override;

    // True when the system offers no audio output; recordings then play silently.
    bool isSilent() const;
    // The GStreamer element recordings are played into ("pulsesink", "alsasink", or "fakesink"
    // when there is no audio output); found once per process.
    static QString outputElement();
    // The linear gain the output is set to (0 when muted); the volume scale is heard as even
    // steps.
    double outputGain() const;
    // Whether the gain is the audio output's own rather than a volume element's; for the tests.
    bool gainOnOutput() const;
    // Whether bus messages of the recording that plays come through a watch on the GLib main
    // context (rather than posted calls); for the tests.
    bool usesBusWatch() const;

private:
    class TPipeline;
    struct TRelay;
    using TPipelinePtr = std::shared_ptr<TPipeline>;

    enum class Ending {
        Finished,
        Stopped,
        Failed
    };
    // Where the current recording's pipeline is on its way to playing.
    enum class Phase {
        Idle, // nothing loaded
        Starting, // waiting for the sound system to have started
        Prerolling, // going to PAUSED or PLAYING with the file opened
        Seeking, // a flushing seek is being carried out
        Running, // prerolled: playing or paused as asked
    };

    // What the sound system's start (prepare(), on the engine pool) found.
    void engineStarted(const QString &failure, const QByteArray &output);
    // Pipelines: built here, commanded on the engine pool, taken down there.
    TPipelinePtr buildPipeline(bool stretch);
    void buildFailed(quint64 serial, const QString &reason);
    void prepareSpare();
    TPipelinePtr takePipeline(bool stretch);
    void retire(TPipelinePtr &pipeline);
    void applyGain(const TPipelinePtr &pipeline) const;
    void askState(int state);
    void askSeek(qint64 ms);

    void startRecording(qint64 startMs);
    void handleMessage(quint64 serial, GstMessage *message);
    void failedOn(quint64 serial, const QString &reason);
    void failFromFile(const GError *error);
    void lengthRead();
    void enterPlaying();
    void seekFailed(quint64 serial);
    void onAsyncDone();
    void afterPreroll();
    void queryDuration();
    void tick();
    void fail(const QString &reason);
    void end(Ending ending);
    void enterState(PlayState state);
    // Emits through `emitIt` from the event loop, never inside one of our methods; with `tagged`,
    // only if the recording has not been replaced meanwhile.
    template <typename Emit>
    void emitLater(Emit emitIt, bool tagged);
    void refreshStatus();
    QString composeStatus() const;

    TFileLook m_look;
    std::shared_ptr<TRelay> m_relay;
    TPipelinePtr m_current; // the pipeline of the recording that is loaded
    TPipelinePtr m_spare; // built and on its way to READY, for the next start
    quint64 m_pipelineSerial = 0;
    bool m_engineAsked = false;
    bool m_engineStarted = false;
    QString m_setupFailure; // why the sound system cannot play, empty when it can
    QByteArray m_output; // the audio output element, empty for none
    int m_askedState = 0; // the GstState last asked of the current pipeline

    QFutureWatcher<qint64> m_lengthReader; // the exact length, read from the file's headers
    QFutureWatcher<QString> m_reasonReader; // why a recording failed, read from the file
    quint64 m_lengthGeneration = 0;
    quint64 m_reasonGeneration = 0;
    QTimer m_lengthWait; // a start that plays, waiting for the length to be read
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
    // m_duration was read from the file's headers, exactly; otherwise it is the sound system's
    // estimate, which may fall short of the recording.
    bool m_exactDuration = false;
    qint64 m_pendingSeek = -1; // where to go once the pipeline has prerolled, -1 for nowhere
    qint64 m_startAt = 0; // where a start waiting for the sound system begins
    // Counts recordings, so that reports queued for a replaced one are dropped.
    quint64 m_generation = 0;
    // A recording has been started and has not yet reported Stopped.
    bool m_active = false;
    // Paused (or to be paused once it has prerolled) rather than playing.
    bool m_wantPaused = false;
    bool m_statusQueued = false;
};
