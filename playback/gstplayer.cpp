#include "playback/gstplayer.h"

#include "playback/catalogue.h"
#include "playback/clocktext.h"
#include "playback/gstengine.h"
#include "playback/gststartup.h"
#include "playback/unplayable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The status shows whole seconds: it is brought up to date just after each second of the
// recording has begun, and at least this often.
constexpr int kTickMaxMs = 1100;
constexpr int kTickLateMs = 15;
// A recording that has not prerolled by then is taken for unplayable.
constexpr int kOpenLimitMs = 10000;
// Pipelines still to be used go first on the engine pool; one being taken down is silent and
// only gives back what it holds, so it waits for them.
constexpr int kCommandPriority = 1;
constexpr int kTakeDownPriority = 0;
// The factories every pipeline is built from, besides the audio output.
const char *const kFactories[] = {"filesrc",      "id3demux",      "mpegaudioparse", "mpg123audiodec",
                                  "audioconvert", "audioresample", "scaletempo",     "volume"};

// The slider is heard as even steps of loudness, as with any volume control: a logarithmic
// position mapped onto a linear gain.
double gainFor(int volume)
{
    const double v = qBound(0, volume, 100) / 100.0;
    if (v > 0.99)
        return 1.0;
    return -std::log(1.0 - v) / std::log(100.0);
}

} // namespace

// The way from the engine threads and the bus back to the player: a queued call while the
// player exists, nothing once it has gone.
struct TGstPlayer::TRelay
{
    QMutex mutex;
    TGstPlayer *player = nullptr; // written on the player's thread only
    std::atomic<double> gain{0}; // the volume element's gain, for pipelines being built

    // Calls `call` with the player on the player's thread, later.
    template <typename Call>
    void post(Call call)
    {
        QMutexLocker lock(&mutex);
        if (!player)
            return;
        TGstPlayer *target = player;
        QMetaObject::invokeMethod(
            target, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
    }

    void detach()
    {
        QMutexLocker lock(&mutex);
        player = nullptr;
    }
};

// One start's pipeline. The player builds it and owns it with the commands queued for it on
// the engine pool; the last command takes it down there.
struct TGstPlayer::TPipeline
{
    quint64 serial = 0;
    bool stretch = false; // has the tempo stretcher
    TElementRef bin;
    GstElement *source = nullptr; // these two belong to the bin
    GstElement *volume = nullptr;
    TBusRef bus;
    GSource *busWatch = nullptr; // on the default GLib main context
    bool syncHandler = false;
    // Made and linked on the engine pool: until then the player's thread leaves the elements
    // alone.
    std::atomic<bool> built{false};
    // The decoder has put out sound: a stream that ends without any was no MP3 recording.
    std::atomic<bool> decoded{false};
    // The commands queued for this pipeline, run one after another by one task on the engine
    // pool, which takes each next one as soon as the one before has ended.
    QMutex commandsLock;
    std::deque<std::function<void(TPipeline &)>> commands;
    bool draining = false; // a task is on its way or running them
    // Commands queued and not yet run to their end; once none are, the engine pool is done with
    // the pipeline and the player's thread may command it itself.
    std::atomic<int> queued{0};
    // Brought to READY, its audio output opened (written on the engine pool).
    bool ready = false;

    // READY, and the engine pool done with it.
    bool readyHere() const { return queued.load(std::memory_order_acquire) == 0 && ready; }

    ~TPipeline()
    {
        takeDown();
        unwatch();
    }

    // NULL ends every streaming thread; then nothing posts to the bus any more.
    void takeDown()
    {
        if (bin)
            gst_element_set_state(bin.get(), GST_STATE_NULL);
        if (bus && syncHandler)
            gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        syncHandler = false;
        bus.reset();
        bin.reset();
    }

    // The bus watch goes on the thread that runs the default GLib main context, so that no
    // other thread ever takes that context's lock from under its event loop.
    void unwatch()
    {
        if (!busWatch)
            return;
        g_source_destroy(busWatch);
        g_source_unref(busWatch);
        busWatch = nullptr;
    }
};

// What a bus hook knows: whom to tell, and about which pipeline.
struct TGstPlayer::TBusLink
{
    std::shared_ptr<TRelay> relay; // keeps the relay alive while the hook exists
    quint64 serial = 0;
};

TGstPlayer::TGstPlayer(QObject *parent)
    : IMediaPlayer(parent)
    , m_relay(std::make_shared<TRelay>())
{
    m_relay->player = this;
    m_relay->gain.store(gainFor(m_volume));
    ProbeDefaultContext();
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &TGstPlayer::tick);
    m_openGuard.setSingleShot(true);
    connect(&m_openGuard, &QTimer::timeout, this, [this] {
        if (m_active && m_phase != Phase::Running)
            fail(UnplayableReason(m_file, nullptr));
    });
    m_status = composeStatus();
}

TGstPlayer::~TGstPlayer()
{
    m_ticker.stop();
    // Nothing reaches this player any more; its pipelines are taken down on the engine pool.
    m_relay->detach();
    retire(m_current);
    retire(m_spare);
}

void TGstPlayer::prepare()
{
    if (m_engineAsked)
        return;
    m_engineAsked = true;
    // Starting GStreamer and loading the plug-ins take tens of milliseconds on the first
    // start of a process; once loaded, building a pipeline here takes well under one.
    std::shared_ptr<TRelay> relay = m_relay;
    // What it finds comes back through the relay.
    (void)QtConcurrent::run(&EnginePool(), [relay] {
        QString failure = gststartup::failure();
        QByteArray output;
        if (failure.isEmpty()) {
            output = gststartup::audioOutput();
            bool complete = true;
            bool mp3 = true;
            for (const char *name : kFactories) {
                GstElementFactory *factory = gst_element_factory_find(name);
                GstPluginFeature *loaded = factory ? gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)) : nullptr;
                if (!loaded) {
                    complete = false;
                    if (std::strcmp(name, "mpegaudioparse") == 0 || std::strcmp(name, "mpg123audiodec") == 0)
                        mp3 = false;
                }
                if (loaded)
                    gst_object_unref(loaded);
                if (factory)
                    gst_object_unref(factory);
            }
            if (!complete)
                failure = mp3 ? QStringLiteral("the sound system's plug-ins are not all installed")
                              : QStringLiteral("MP3 decoding is not installed on this computer");
        }
        relay->post([failure, output](TGstPlayer &player) { player.engineStarted(failure, output); });
    });
}

void TGstPlayer::engineStarted(const QString &failure, const QByteArray &output)
{
    m_engineStarted = true;
    m_setupFailure = failure;
    m_output = output;
    prepareSpare();
    if (m_active && m_phase == Phase::Starting)
        startRecording(m_startAt);
    refreshStatus();
}

TGstPlayer::TPipelinePtr TGstPlayer::buildPipeline(bool stretch)
{
    auto pipeline = std::make_shared<TPipeline>();
    pipeline->serial = ++m_pipelineSerial;
    pipeline->stretch = stretch;
    // The pipeline and its bus hook are made here, and the watch attached by the thread that
    // runs the default GLib main context; making and linking the elements takes a few
    // milliseconds: it is the pipeline's first command on the engine pool, and what it cannot do
    // comes back as the reason.
    const QByteArray output = m_output;
    std::shared_ptr<TRelay> relay = m_relay;
    pipeline->bin = MakeElement("pipeline");
    if (pipeline->bin)
        hookBus(*pipeline, DefaultContextRunner() == thread(), relay);
    runOnEngine(pipeline, [output, relay](TPipeline &built) {
        const QString failure = assemble(built, output, relay);
        if (!failure.isEmpty()) {
            built.takeDown();
            relay->post([serial = built.serial, failure](TGstPlayer &player) { player.buildFailed(serial, failure); });
        }
    });
    return pipeline;
}

QString TGstPlayer::assemble(TPipeline &pipeline, const QByteArray &output, const std::shared_ptr<TRelay> &relay)
{
    struct Part
    {
        const char *factory;
        TElementRef element;
    };
    std::vector<Part> parts;
    for (const char *factory :
         {"filesrc", "id3demux", "mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"})
        parts.push_back({factory, nullptr});
    if (pipeline.stretch) {
        parts.push_back({"scaletempo", nullptr});
        parts.push_back({"audioconvert", nullptr});
    }
    parts.push_back({"volume", nullptr});
    parts.push_back({output.isEmpty() ? "fakesink" : output.constData(), nullptr});
    for (Part &part : parts) {
        part.element = MakeElement(part.factory);
        if (!part.element)
            return QStringLiteral("the sound system's plug-ins are not all installed");
    }
    if (!pipeline.bin)
        return QStringLiteral("the sound system's plug-ins are not all installed");
    GstBin *bin = GST_BIN(pipeline.bin.get());
    for (Part &part : parts)
        gst_bin_add(bin, part.element.get());
    pipeline.source = parts.front().element.get();
    pipeline.volume = parts[parts.size() - 2].element.get();
    GstElement *sink = parts.back().element.get();

    // What is not MP3 audio between the tags fails to negotiate with the parser; the
    // recording's reason is then found in the file.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!gst_element_link(parts[i].element.get(), parts[i + 1].element.get()))
            return QStringLiteral("the sound system could not connect its %1 to its %2")
                .arg(QString::fromLatin1(parts[i].factory), QString::fromLatin1(parts[i + 1].factory));
    }
    // The first sound out of the decoder marks the stream as an MP3 recording.
    TPadRef decoded(gst_element_get_static_pad(parts[3].element.get(), "src"));
    gst_pad_add_probe(
        decoded.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer data) -> GstPadProbeReturn {
            static_cast<TPipeline *>(data)->decoded.store(true);
            return GST_PAD_PROBE_REMOVE;
        },
        &pipeline, nullptr);

    if (output.isEmpty())
        g_object_set(sink, "sync", TRUE, nullptr); // silent, but in real time
    // Speech needs no low latency: the decoder hands on a fifth of a second at a time rather
    // than each 26 ms frame, so every element and the output see a few buffers a second.
    g_object_set(parts[3].element.get(), "min-latency", gint64(200 * GST_MSECOND), nullptr);
    // The volume is set before and after the pipeline is marked built, so that a change made
    // meanwhile on the player's thread is never lost.
    g_object_set(pipeline.volume, "volume", relay->gain.load(), nullptr);
    pipeline.built.store(true);
    g_object_set(pipeline.volume, "volume", relay->gain.load(), nullptr);
    return {};
}

void TGstPlayer::hookBus(TPipeline &pipeline, bool watch, const std::shared_ptr<TRelay> &relay)
{
    pipeline.bus.reset(gst_element_get_bus(pipeline.bin.get()));
    auto *link = new TBusLink{relay, pipeline.serial};
    const GDestroyNotify release = [](gpointer data) { delete static_cast<TBusLink *>(data); };
    if (watch) {
        // The player's event loop runs the default GLib main context: the watch calls there.
        pipeline.busWatch = gst_bus_create_watch(pipeline.bus.get());
        g_source_set_callback(pipeline.busWatch,
                              G_SOURCE_FUNC(+[](GstBus *, GstMessage *message, gpointer data) -> gboolean {
                                  const auto *link = static_cast<TBusLink *>(data);
                                  // Read on the player's own thread, the only one that writes it.
                                  if (TGstPlayer *player = link->relay->player)
                                      player->handleMessage(link->serial, message);
                                  return TRUE;
                              }),
                              link, release);
        g_source_attach(pipeline.busWatch, g_main_context_default());
    } else {
        gst_bus_set_sync_handler(
            pipeline.bus.get(),
            [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
                const auto *link = static_cast<TBusLink *>(data);
                const quint64 serial = link->serial;
                std::shared_ptr<GstMessage> held(gst_message_ref(message), TMessageUnref());
                link->relay->post([serial, held](TGstPlayer &player) { player.handleMessage(serial, held.get()); });
                return GST_BUS_DROP;
            },
            link, release);
        pipeline.syncHandler = true;
    }
}

void TGstPlayer::buildFailed(quint64 serial, const QString &reason)
{
    if (m_spare && m_spare->serial == serial) {
        m_spare->unwatch();
        m_spare.reset();
    } else if (m_active && m_current && m_current->serial == serial)
        fail(reason);
}

void TGstPlayer::runOnEngine(const TPipelinePtr &pipeline, std::function<void(TPipeline &)> command, bool takingDown)
{
    pipeline->queued.fetch_add(1, std::memory_order_relaxed);
    {
        QMutexLocker lock(&pipeline->commandsLock);
        pipeline->commands.push_back(std::move(command));
        if (std::exchange(pipeline->draining, true))
            return;
    }
    EnginePool().start(
        [pipeline] {
            for (;;) {
                std::function<void(TPipeline &)> next;
                {
                    QMutexLocker lock(&pipeline->commandsLock);
                    if (pipeline->commands.empty()) {
                        pipeline->draining = false;
                        return;
                    }
                    next = std::move(pipeline->commands.front());
                    pipeline->commands.pop_front();
                }
                next(*pipeline);
                pipeline->queued.fetch_sub(1, std::memory_order_release);
            }
        },
        takingDown ? kTakeDownPriority : kCommandPriority);
}

void TGstPlayer::prepareSpare()
{
    if (!m_engineStarted || !m_setupFailure.isEmpty())
        return;
    const bool stretch = m_rate != 1.0;
    if (m_spare && m_spare->stretch == stretch)
        return;
    retire(m_spare);
    m_spare = buildPipeline(stretch);
    // READY opens the audio output, so that a start only has to open the file.
    runOnEngine(m_spare, [](TPipeline &pipeline) {
        if (pipeline.bin)
            pipeline.ready = gst_element_set_state(pipeline.bin.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    });
}

TGstPlayer::TPipelinePtr TGstPlayer::takePipeline(bool stretch)
{
    if (m_spare && m_spare->stretch == stretch)
        return std::exchange(m_spare, nullptr);
    return buildPipeline(stretch);
}

void TGstPlayer::retire(TPipelinePtr &pipeline)
{
    if (!pipeline)
        return;
    pipeline->unwatch();
    runOnEngine(
        pipeline, [](TPipeline &taken) { taken.takeDown(); }, true);
    pipeline.reset();
}

void TGstPlayer::askState(int state)
{
    if (!m_current)
        return;
    m_askedState = state;
    runOnEngine(m_current, [state](TPipeline &pipeline) {
        if (pipeline.bin)
            gst_element_set_state(pipeline.bin.get(), static_cast<GstState>(state));
    });
}

void TGstPlayer::askSeek(qint64 ms)
{
    m_phase = Phase::Seeking;
    const double rate = m_rate;
    const quint64 serial = m_current->serial;
    std::shared_ptr<TRelay> relay = m_relay;
    runOnEngine(m_current, [rate, ms, serial, relay](TPipeline &pipeline) {
        if (!pipeline.bin)
            return;
        const bool sought =
            gst_element_seek(pipeline.bin.get(), rate, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                             ms * GST_MSECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        if (!sought)
            relay->post([serial](TGstPlayer &player) { player.seekFailed(serial); });
    });
}

void TGstPlayer::startRecording(qint64 startMs)
{
    // The pipeline left is silenced at once and taken down after the new one has been asked to
    // start, so that the start does not wait for the streaming threads to stop.
    TPipelinePtr replaced = std::exchange(m_current, nullptr);
    if (replaced && replaced->built.load())
        g_object_set(replaced->volume, "mute", TRUE, nullptr);
    const auto retireReplaced = qScopeGuard([this, &replaced] { retire(replaced); });
    m_openGuard.start(kOpenLimitMs);
    if (!m_engineStarted) {
        // Taken up as soon as the sound system has started.
        m_phase = Phase::Starting;
        m_startAt = startMs;
        prepare();
        return;
    }
    if (!m_setupFailure.isEmpty()) {
        fail(m_setupFailure);
        return;
    }
    m_current = takePipeline(m_rate != 1.0);
    m_phase = Phase::Prerolling;
    // Another speed than 1.0 × is set by a seek, which needs a prerolled pipeline.
    m_pendingSeek = startMs > 0 ? startMs : (m_rate != 1.0 ? 0 : -1);
    m_askedState = (m_wantPaused || m_pendingSeek >= 0) ? GST_STATE_PAUSED : GST_STATE_PLAYING;
    const GstState state = static_cast<GstState>(m_askedState);
    const QByteArray file = m_file;
    const quint64 serial = m_current->serial;
    std::shared_ptr<TRelay> relay = m_relay;
    auto begin = [file, state, serial, relay](TPipeline &pipeline) {
        if (!pipeline.bin)
            return; // it could not be built, and has said why
        if (IsOtherKindOfFile(file)) {
            relay->post([serial](TGstPlayer &player) { player.openFailed(serial, nullptr); });
            return;
        }
        // The file system's own bytes: a name need not be valid UTF-8.
        g_object_set(pipeline.source, "location", file.constData(), nullptr);
        if (gst_element_set_state(pipeline.bin.get(), state) != GST_STATE_CHANGE_FAILURE)
            return;
        // The file could not be opened; the pipeline has said why on the bus, unless the
        // bus watch has taken that already (and then the recording has failed already).
        std::shared_ptr<GError> error;
        if (TMessageRef message{gst_bus_pop_filtered(pipeline.bus.get(), GST_MESSAGE_ERROR)}) {
            GError *parsed = nullptr;
            gst_message_parse_error(message.get(), &parsed, nullptr);
            error.reset(parsed, &g_error_free);
        }
        relay->post([serial, error](TGstPlayer &player) { player.openFailed(serial, error.get()); });
    };
    // A pipeline waiting ready has no streaming thread yet: going on from READY opens the file
    // and starts the threads without waiting for any of them (reaching PAUSED and PLAYING is
    // asynchronous), so the start is made here, at once. One the pool is still busy with is
    // started there, after what it is doing.
    if (m_current->readyHere())
        begin(*m_current);
    else
        runOnEngine(m_current, std::move(begin));
    prepareSpare();
}

bool TGstPlayer::usesBusWatch() const
{
    return m_current && m_current->built.load() && m_current->busWatch != nullptr;
}

void TGstPlayer::handleMessage(quint64 serial, GstMessage *message)
{
    if (!m_active || !m_current || serial != m_current->serial)
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString reason = UnplayableReason(m_file, error);
        g_clear_error(&error);
        fail(reason);
        break;
    }
    case GST_MESSAGE_EOS:
        // A stream that ends without a single decoded frame held no MP3 recording.
        if (m_current->decoded.load())
            end(Ending::Finished);
        else
            fail(UnplayableReason(m_file, nullptr));
        break;
    case GST_MESSAGE_ASYNC_DONE:
        onAsyncDone();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_IS_PIPELINE(GST_MESSAGE_SRC(message))) {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (newState == GST_STATE_PLAYING && m_state == Transitioning && !m_wantPaused) {
                queryDuration();
                enterState(Playing);
                tick();
            }
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        queryDuration();
        refreshStatus();
        break;
    default:
        break;
    }
}

void TGstPlayer::openFailed(quint64 serial, const GError *error)
{
    if (m_active && m_current && serial == m_current->serial)
        fail(UnplayableReason(m_file, error));
}

void TGstPlayer::seekFailed(quint64 serial)
{
    if (m_active && m_current && serial == m_current->serial && m_phase == Phase::Seeking)
        afterPreroll();
}

void TGstPlayer::onAsyncDone()
{
    if (m_phase != Phase::Prerolling && m_phase != Phase::Seeking && m_phase != Phase::Running)
        return;
    m_openGuard.stop();
    queryDuration();
    if (m_pendingSeek >= 0) {
        const qint64 to = m_pendingSeek;
        m_pendingSeek = -1;
        askSeek(to);
        return;
    }
    afterPreroll();
}

void TGstPlayer::afterPreroll()
{
    m_phase = Phase::Running;
    if (!m_wantPaused && m_askedState != GST_STATE_PLAYING)
        askState(GST_STATE_PLAYING);
    refreshStatus();
}

void TGstPlayer::queryDuration()
{
    gint64 length = 0;
    if (m_current && m_current->built.load() &&
        gst_element_query_duration(m_current->bin.get(), GST_FORMAT_TIME, &length) && length > 0)
        m_duration = length / GST_MSECOND;
    // An estimate (a variable bit rate without a table of contents) may fall short: the
    // length shown is never less than what has been played.
    if (m_duration > 0)
        m_duration = qMax(m_duration, m_position);
}

void TGstPlayer::setURL(const QString &path)
{
    setFile(QFile::encodeName(path));
}

void TGstPlayer::setFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty()) {
        stop();
        m_url.clear();
        m_file.clear();
        return;
    }
    ++m_generation; // anything still queued for the replaced recording is dropped
    m_ticker.stop();
    m_file = nativePath;
    m_url = QFile::decodeName(nativePath);
    m_title = RecordingTitle(QFileInfo(m_url).fileName());
    m_failure.clear();
    m_position = 0;
    m_duration = 0;
    m_pendingSeek = -1;
    m_active = true;
    m_wantPaused = false;
    enterState(Transitioning);
    if (IsOtherThanRegularFile(m_file)) {
        retire(m_current);
        fail(UnplayableReason(m_file, nullptr));
        return;
    }
    startRecording(0);
}

void TGstPlayer::play()
{
    if (m_state == Paused && m_active) {
        m_wantPaused = false;
        // Still on its way (prerolling or seeking): it goes on to play when it gets there.
        if (m_phase == Phase::Running)
            askState(GST_STATE_PLAYING);
        enterState(Playing);
        tick();
    } else if ((m_state == Stopped || m_state == Undefined) && !m_file.isEmpty()) {
        setFile(m_file);
    }
}

void TGstPlayer::pause()
{
    if (!m_active || (m_state != Playing && m_state != Transitioning))
        return;
    m_position = position();
    m_wantPaused = true;
    m_ticker.stop();
    askState(GST_STATE_PAUSED);
    enterState(Paused);
}

void TGstPlayer::stop()
{
    if (m_active)
        end(Ending::Stopped);
}

void TGstPlayer::setVolume(int volume)
{
    volume = qBound(0, volume, 100);
    if (volume == m_volume)
        return;
    m_volume = volume;
    m_relay->gain.store(gainFor(m_volume));
    for (const TPipelinePtr &pipeline : {m_current, m_spare}) {
        if (pipeline && pipeline->built.load())
            g_object_set(pipeline->volume, "volume", gainFor(m_volume), nullptr);
    }
    QMetaObject::invokeMethod(
        this, [this, volume] { emit volumeChanged(volume); }, Qt::QueuedConnection);
}

qint64 TGstPlayer::position() const
{
    if (!m_active || !m_current || m_phase != Phase::Running || (m_state != Playing && m_state != Paused) ||
        !m_current->built.load())
        return m_position;
    gint64 at = 0;
    if (gst_element_query_position(m_current->bin.get(), GST_FORMAT_TIME, &at) && at >= 0)
        return at / GST_MSECOND;
    return m_position;
}

qint64 TGstPlayer::duration() const
{
    // An estimate that falls short follows the time played, also between two ticks.
    return m_duration > 0 ? qMax(m_duration, position()) : 0;
}

void TGstPlayer::setPosition(qint64 ms)
{
    if (!m_active || (m_state != Playing && m_state != Paused))
        return;
    ms = qMax<qint64>(0, ms);
    if (m_duration > 0 && ms >= m_duration) {
        end(Ending::Finished);
        return;
    }
    if (m_phase == Phase::Running)
        askSeek(ms);
    else
        m_pendingSeek = ms; // taken up as soon as the pipeline gets there
    m_position = ms;
    refreshStatus();
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, ms] {
            if (generation == m_generation)
                emit seeked(ms);
        },
        Qt::QueuedConnection);
}

void TGstPlayer::setRate(double rate)
{
    rate = steppedRate(rate);
    if (rate == m_rate)
        return;
    const bool restretch = (rate != 1.0) != (m_rate != 1.0);
    m_rate = rate;
    QMetaObject::invokeMethod(
        this, [this, rate] { emit rateChange(rate); }, Qt::QueuedConnection);
    if (m_active && m_current) {
        const qint64 at = position();
        if (restretch) {
            // The tempo stretcher goes in or out: the recording goes on from where it was
            // in a pipeline built for the new speed.
            m_position = at;
            startRecording(at);
        } else if (m_phase == Phase::Running) {
            askSeek(at);
        } else if (m_pendingSeek < 0) {
            m_pendingSeek = at;
        }
    }
    prepareSpare();
    refreshStatus();
}

QString TGstPlayer::outputElement()
{
    if (!gststartup::failure().isEmpty())
        return {};
    const char *output = gststartup::audioOutput();
    return QString::fromLatin1(*output ? output : "fakesink");
}

bool TGstPlayer::isSilent() const
{
    return m_engineStarted && m_setupFailure.isEmpty() && m_output.isEmpty();
}

double TGstPlayer::outputGain() const
{
    double gain = gainFor(m_volume);
    if (m_current && m_current->built.load())
        g_object_get(m_current->volume, "volume", &gain, nullptr);
    return gain;
}

void TGstPlayer::tick()
{
    if (m_state != Playing)
        return;
    m_position = position();
    queryDuration();
    refreshStatus();
    // Wake again when the next second of the recording begins, in wall time at this speed.
    const qint64 toNextSecond = 1000 - m_position % 1000;
    const int wait =
        static_cast<int>(qBound<qint64>(20, std::llround(toNextSecond / m_rate) + kTickLateMs, qint64(kTickMaxMs)));
    m_ticker.start(wait);
}

void TGstPlayer::fail(const QString &reason)
{
    if (!m_active)
        return;
    m_failure = reason;
    end(Ending::Failed);
}

void TGstPlayer::end(Ending ending)
{
    m_active = false;
    m_ticker.stop();
    m_openGuard.stop();
    m_lastEnding = ending;
    m_position = ending == Ending::Finished && m_duration > 0 ? m_duration : 0;
    retire(m_current);
    m_phase = Phase::Idle;
    m_pendingSeek = -1;
    m_wantPaused = false;
    enterState(Stopped);
}
void TGstPlayer::enterState(PlayState state)
{
    m_state = state;
    refreshStatus();
    // Queued, so that a handler never runs inside one of our methods, and tagged, so that a
    // replaced recording's news is dropped.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, state] {
            if (generation == m_generation)
                emit playStateChange(state);
        },
        Qt::QueuedConnection);
}

void TGstPlayer::refreshStatus()
{
    const QString text = composeStatus();
    if (text == m_status)
        return;
    m_status = text;
    if (m_statusQueued)
        return;
    m_statusQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_statusQueued = false;
            emit statusChange();
        },
        Qt::QueuedConnection);
}

QString TGstPlayer::composeStatus() const
{
    const QString silent = isSilent() ? QStringLiteral(" (no audio output device — playing silently)") : QString();
    QString time = clockText(m_position);
    if (m_duration > 0)
        time += QStringLiteral(" / ") + clockText(m_duration);
    if (m_rate != 1.0)
        time += QStringLiteral(" · %1 ×").arg(m_rate, 0, 'f', 1);
    switch (m_state) {
    case Transitioning:
        return QStringLiteral("Opening %1…").arg(m_title);
    case Playing:
        return QStringLiteral("Playing %1 — %2").arg(m_title, time) + silent;
    case Paused: {
        QString held = clockText(m_position);
        if (m_duration > 0)
            held += QStringLiteral(" / ") + clockText(m_duration);
        return QStringLiteral("Paused %1 — %2").arg(m_title, held);
    }
    case Stopped:
        if (m_lastEnding == Ending::Failed)
            return QStringLiteral("Cannot play %1: %2").arg(m_title, m_failure);
        if (m_lastEnding == Ending::Finished)
            return QStringLiteral("Finished %1").arg(m_title);
        return QStringLiteral("Stopped");
    default:
        return QStringLiteral("Stopped");
    }
}
