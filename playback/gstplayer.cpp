#include "playback/gstplayer.h"

#include "playback/catalogue.h"
#include "playback/clocktext.h"
#include "playback/gstengine.h"
#include "playback/gststartup.h"
#include "playback/mp3length.h"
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
// How long a start that is playing waits for the length read from the headers before it says so.
constexpr int kLengthWaitMs = 100;
// How much of a recording's audio part (past its tags) may pass without a sound coming out of it.
constexpr qint64 kSoundlessLimit = 4 * 1024 * 1024;
// What a sound server's output holds, and how often it is woken to be filled (microseconds).
constexpr qint64 kOutputBufferUs = 2000000;
constexpr qint64 kOutputPeriodUs = 500000;
// What the decoder gathers before it hands sound on.
constexpr qint64 kDecodedChunkMs = 500;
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
    std::atomic<double> gain{0}; // the output's gain, for pipelines being built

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

// One start's pipeline, owned by the player and by the commands queued for it on the engine
// pool. Its elements are reached in two ways only: a command gets all of them (TParts), and the
// player's thread gets, once the pipeline is built, the two it may use (TLive).
class TGstPlayer::TPipeline
{
public:
    // What the player's thread may use of a built pipeline: queries on the bin, and the gain and
    // mute of the output, properties GStreamer lets any thread set.
    struct TLive
    {
        GstElement *bin = nullptr;
        GstElement *gain = nullptr;
        bool onOutput = false; // the gain is the audio output's own
    };
    // What a command on the engine pool works with.
    struct TParts
    {
        quint64 serial = 0;
        bool stretch = false;
        TElementRef bin;
        TBusRef bus;
        GstElement *source = nullptr; // these belong to the bin
        TLive live;
        bool syncHandler = false;
        // The decoder has put out sound: a stream that ends without any was no MP3 recording.
        std::atomic<bool> *decoded = nullptr;
        std::atomic<bool> *built = nullptr;

        // From now on the player's thread may use `live`.
        void publish() { built->store(true, std::memory_order_release); }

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
    };
    using TCommand = std::function<void(TParts &)>;

    // Makes the pipeline and hooks its bus: a watch on the default GLib main context when
    // `watch` (this thread runs it), else a handler that posts each message.
    TPipeline(quint64 serial, bool stretch, bool watch, const std::shared_ptr<TRelay> &relay);
    ~TPipeline()
    {
        m_parts.takeDown();
        unwatch();
    }
    TPipeline(const TPipeline &) = delete;
    TPipeline &operator=(const TPipeline &) = delete;

    quint64 serial() const { return m_parts.serial; }
    bool stretch() const { return m_parts.stretch; }
    bool decoded() const { return m_decoded.load(); }
    bool watched() const { return m_busWatch != nullptr; }
    // The parts the player's thread may use, null until the pipeline is built.
    const TLive *live() const { return m_built.load(std::memory_order_acquire) ? &m_parts.live : nullptr; }

    // Queues `command` after those queued before; a take-down waits for the commands of
    // pipelines still to be used.
    static void run(const std::shared_ptr<TPipeline> &pipeline, TCommand command, bool takingDown = false);
    // Makes and links the elements for `output` (empty: a clocked null sink); the reason when it
    // cannot. A recording that has given no sound after a bounded amount of data is reported to
    // `relay` as damaged.
    static QString assemble(TParts &parts, const QByteArray &output, const std::shared_ptr<TRelay> &relay);

    // The bus watch goes on the thread that runs the default GLib main context, so that no
    // other thread ever takes that context's lock from under its event loop.
    void unwatch()
    {
        if (!m_busWatch)
            return;
        g_source_destroy(m_busWatch);
        g_source_unref(m_busWatch);
        m_busWatch = nullptr;
    }

private:
    // Touched only by the commands, one at a time, and by the constructor before any is queued.
    TParts m_parts;
    std::atomic<bool> m_built{false};
    std::atomic<bool> m_decoded{false};
    GSource *m_busWatch = nullptr; // on the default GLib main context
    // The commands queued, run one after another by one task on the engine pool, which takes
    // each next one as soon as the one before has ended.
    QMutex m_commandsLock;
    std::deque<TCommand> m_commands;
    bool m_draining = false; // a task is on its way or running them
};

namespace {

// What a bus hook knows: whom to tell, and about which pipeline.
struct TBusLink
{
    std::function<void(quint64, GstMessage *, bool)> deliver;
    quint64 serial = 0;
};

} // namespace

TGstPlayer::TPipeline::TPipeline(quint64 serial, bool stretch, bool watch, const std::shared_ptr<TRelay> &relay)
{
    m_parts.serial = serial;
    m_parts.stretch = stretch;
    m_parts.decoded = &m_decoded;
    m_parts.built = &m_built;
    m_parts.bin = makeElement("pipeline");
    if (!m_parts.bin)
        return;
    m_parts.bus.reset(gst_element_get_bus(m_parts.bin.get()));
    // `onThread` says whether the message is handled on the player's thread already.
    auto *link =
        new TBusLink{[relay](quint64 serial, GstMessage *message, bool onThread) {
                         if (onThread) {
                             // Read on the player's own thread, the only one that writes it.
                             if (TGstPlayer *player = relay->player)
                                 player->handleMessage(serial, message);
                             return;
                         }
                         std::shared_ptr<GstMessage> held(gst_message_ref(message), TMessageUnref());
                         relay->post([serial, held](TGstPlayer &player) { player.handleMessage(serial, held.get()); });
                     },
                     serial};
    const GDestroyNotify release = [](gpointer data) { delete static_cast<TBusLink *>(data); };
    if (watch) {
        m_busWatch = gst_bus_create_watch(m_parts.bus.get());
        g_source_set_callback(m_busWatch, G_SOURCE_FUNC(+[](GstBus *, GstMessage *message, gpointer data) -> gboolean {
                                  const auto *link = static_cast<TBusLink *>(data);
                                  link->deliver(link->serial, message, true);
                                  return TRUE;
                              }),
                              link, release);
        g_source_attach(m_busWatch, g_main_context_default());
    } else {
        gst_bus_set_sync_handler(
            m_parts.bus.get(),
            [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
                const auto *link = static_cast<TBusLink *>(data);
                link->deliver(link->serial, message, false);
                return GST_BUS_DROP;
            },
            link, release);
        m_parts.syncHandler = true;
    }
}

void TGstPlayer::TPipeline::run(const std::shared_ptr<TPipeline> &pipeline, TCommand command, bool takingDown)
{
    {
        QMutexLocker lock(&pipeline->m_commandsLock);
        pipeline->m_commands.push_back(std::move(command));
        if (std::exchange(pipeline->m_draining, true))
            return;
    }
    enginePool().start(
        [pipeline] {
            for (;;) {
                TCommand next;
                {
                    QMutexLocker lock(&pipeline->m_commandsLock);
                    if (pipeline->m_commands.empty()) {
                        pipeline->m_draining = false;
                        return;
                    }
                    next = std::move(pipeline->m_commands.front());
                    pipeline->m_commands.pop_front();
                }
                next(pipeline->m_parts);
            }
        },
        takingDown ? kTakeDownPriority : kCommandPriority);
}

TGstPlayer::TGstPlayer(QObject *parent, TFileLook look)
    : IMediaPlayer(parent)
    , m_look(std::move(look))
    , m_relay(std::make_shared<TRelay>())
{
    m_relay->player = this;
    m_relay->gain.store(gainFor(m_volume));
    probeDefaultContext();
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &TGstPlayer::tick);
    m_openGuard.setSingleShot(true);
    connect(&m_openGuard, &QTimer::timeout, this, [this] {
        if (m_active && m_phase != Phase::Running)
            failFromFile(nullptr);
    });
    connect(&m_lengthReader, &QFutureWatcher<qint64>::finished, this, &TGstPlayer::lengthRead);
    m_lengthWait.setSingleShot(true);
    connect(&m_lengthWait, &QTimer::timeout, this, &TGstPlayer::enterPlaying);
    connect(&m_reasonReader, &QFutureWatcher<QString>::finished, this, [this] {
        if (m_reasonGeneration == m_generation)
            fail(m_reasonReader.result());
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
    // The readers of the file hold nothing of this player: they are left to end on their own.
}

QString TGstPlayer::lookBeforeOpening(const QByteArray &nativePath)
{
    // A pipe would hold the opening until a writer comes; parts of a WAV recording or a picture
    // may pass for MP3 frames.
    if (isOtherThanRegularFile(nativePath) || isOtherKindOfFile(nativePath))
        return unplayableReason(nativePath, nullptr);
    return {};
}

void TGstPlayer::prepare()
{
    if (m_engineAsked)
        return;
    m_engineAsked = true;
    // Starting GStreamer and loading the plug-ins take tens of milliseconds on the first
    // start of a process; once loaded, building a pipeline takes well under one. What the start
    // finds comes back through the relay, like every engine command's findings.
    std::shared_ptr<TRelay> relay = m_relay;
    enginePool().start(
        [relay] {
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
        },
        kCommandPriority);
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
    // The pipeline and its bus hook are made here, and the watch attached by the thread that
    // runs the default GLib main context; making and linking the elements takes a few
    // milliseconds: it is the pipeline's first command on the engine pool, and what it cannot do
    // comes back as the reason.
    auto pipeline =
        std::make_shared<TPipeline>(++m_pipelineSerial, stretch, defaultContextRunner() == thread(), m_relay);
    const QByteArray output = m_output;
    std::shared_ptr<TRelay> relay = m_relay;
    TPipeline::run(pipeline, [output, relay](TPipeline::TParts &parts) {
        const QString failure = TPipeline::assemble(parts, output, relay);
        if (!failure.isEmpty()) {
            parts.takeDown();
            relay->post([serial = parts.serial, failure](TGstPlayer &player) { player.buildFailed(serial, failure); });
        }
    });
    return pipeline;
}

QString TGstPlayer::TPipeline::assemble(TParts &parts, const QByteArray &output, const std::shared_ptr<TRelay> &relay)
{
    const QString missing = QStringLiteral("the sound system's plug-ins are not all installed");
    if (!parts.bin)
        return missing;
    struct Part
    {
        const char *factory;
        TElementRef element;
    };
    const char *outputFactory = output.isEmpty() ? "fakesink" : output.constData();
    TElementRef sink = makeElement(outputFactory);
    if (!sink)
        return missing;
    // A sound server applies a stream's own volume and mute at once, whatever it holds buffered:
    // the output may then keep two seconds and be woken twice a second. Elsewhere the gain is a
    // volume element before the output, heard only after what the output holds, which therefore
    // stays short.
    GObjectClass *sinkClass = G_OBJECT_GET_CLASS(sink.get());
    const bool ownGain = g_object_class_find_property(sinkClass, "volume") &&
                         g_object_class_find_property(sinkClass, "mute") &&
                         g_object_class_find_property(sinkClass, "buffer-time") &&
                         g_object_class_find_property(sinkClass, "latency-time");
    std::vector<Part> chain;
    for (const char *factory :
         {"filesrc", "id3demux", "mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"})
        chain.push_back({factory, nullptr});
    if (parts.stretch) {
        chain.push_back({"scaletempo", nullptr});
        chain.push_back({"audioconvert", nullptr});
    }
    if (!ownGain)
        chain.push_back({"volume", nullptr});
    for (Part &part : chain) {
        part.element = makeElement(part.factory);
        if (!part.element)
            return missing;
    }
    chain.push_back({outputFactory, std::move(sink)});
    GstBin *bin = GST_BIN(parts.bin.get());
    for (Part &part : chain)
        gst_bin_add(bin, part.element.get());
    parts.source = chain.front().element.get();
    GstElement *out = chain.back().element.get();
    parts.live = {parts.bin.get(), ownGain ? out : chain[chain.size() - 2].element.get(), ownGain};

    // What is not MP3 audio between the tags fails to negotiate with the parser; the
    // recording's reason is then found in the file.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        if (!gst_element_link(chain[i].element.get(), chain[i + 1].element.get()))
            return QStringLiteral("the sound system could not connect its %1 to its %2")
                .arg(QString::fromLatin1(chain[i].factory), QString::fromLatin1(chain[i + 1].factory));
    }
    // The first sound out of the decoder marks the stream as an MP3 recording.
    TPadRef decoded(gst_element_get_static_pad(chain[3].element.get(), "src"));
    gst_pad_add_probe(
        decoded.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer data) -> GstPadProbeReturn {
            static_cast<std::atomic<bool> *>(data)->store(true);
            return GST_PAD_PROBE_REMOVE;
        },
        parts.decoded, nullptr);
    // The parser would search a file of anything but frames to its end (gigabytes of zeros take
    // seconds of a core): one whose audio part gives no sound within a bounded amount is given
    // up as damaged.
    struct TSearch
    {
        std::shared_ptr<TRelay> relay;
        quint64 serial;
        std::atomic<bool> *decoded;
        qint64 seen = 0; // written by the one streaming thread that feeds the parser
    };
    TPadRef parsed(gst_element_get_static_pad(chain[2].element.get(), "sink"));
    gst_pad_add_probe(
        parsed.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            auto *search = static_cast<TSearch *>(data);
            if (search->decoded->load())
                return GST_PAD_PROBE_REMOVE;
            search->seen += qint64(gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info)));
            if (search->seen <= kSoundlessLimit)
                return GST_PAD_PROBE_OK;
            search->relay->post([serial = search->serial](TGstPlayer &player) {
                player.failedOn(serial, QStringLiteral("the file is damaged or is not an MP3 recording"));
            });
            return GST_PAD_PROBE_REMOVE;
        },
        new TSearch{relay, parts.serial, parts.decoded}, [](gpointer data) { delete static_cast<TSearch *>(data); });

    if (output.isEmpty())
        g_object_set(out, "sync", TRUE, nullptr); // silent, but in real time
    if (ownGain)
        g_object_set(out, "buffer-time", gint64(kOutputBufferUs), "latency-time", gint64(kOutputPeriodUs), nullptr);
    // Speech needs no low latency: the decoder hands on half a second at a time rather than
    // each 26 ms frame, so every element and the output see two buffers a second (what the
    // output holds is dropped at a seek, so the size is never heard).
    g_object_set(chain[3].element.get(), "min-latency", gint64(kDecodedChunkMs * GST_MSECOND), nullptr);
    // The gain is set before and after the pipeline is published, so that a change made
    // meanwhile on the player's thread is never lost.
    const auto setGain = [&] {
        const double gain = relay->gain.load();
        g_object_set(parts.live.gain, "volume", gain, "mute", gboolean(gain <= 0.0), nullptr);
    };
    setGain();
    parts.publish();
    setGain();
    return {};
}

void TGstPlayer::buildFailed(quint64 serial, const QString &reason)
{
    if (m_spare && m_spare->serial() == serial) {
        m_spare->unwatch();
        m_spare.reset();
    } else {
        failedOn(serial, reason);
    }
}

void TGstPlayer::prepareSpare()
{
    if (!m_engineStarted || !m_setupFailure.isEmpty())
        return;
    const bool stretch = m_rate != 1.0;
    if (m_spare && m_spare->stretch() == stretch)
        return;
    retire(m_spare);
    m_spare = buildPipeline(stretch);
    // READY opens the audio output, so that a start only has to open the file.
    TPipeline::run(m_spare, [](TPipeline::TParts &parts) {
        if (parts.bin)
            gst_element_set_state(parts.bin.get(), GST_STATE_READY);
    });
}

TGstPlayer::TPipelinePtr TGstPlayer::takePipeline(bool stretch)
{
    if (m_spare && m_spare->stretch() == stretch)
        return std::exchange(m_spare, nullptr);
    return buildPipeline(stretch);
}

void TGstPlayer::retire(TPipelinePtr &pipeline)
{
    if (!pipeline)
        return;
    pipeline->unwatch();
    TPipeline::run(
        pipeline, [](TPipeline::TParts &parts) { parts.takeDown(); }, true);
    pipeline.reset();
}

void TGstPlayer::applyGain(const TPipelinePtr &pipeline) const
{
    if (!pipeline)
        return;
    if (const TPipeline::TLive *live = pipeline->live())
        g_object_set(live->gain, "volume", gainFor(m_volume), "mute", gboolean(m_volume == 0), nullptr);
}

void TGstPlayer::askState(int state)
{
    if (!m_current)
        return;
    m_askedState = state;
    TPipeline::run(m_current, [state](TPipeline::TParts &parts) {
        if (parts.bin)
            gst_element_set_state(parts.bin.get(), static_cast<GstState>(state));
    });
}

void TGstPlayer::askSeek(qint64 ms)
{
    m_phase = Phase::Seeking;
    const double rate = m_rate;
    std::shared_ptr<TRelay> relay = m_relay;
    // Flushing: what the output holds is dropped, so the new place (and speed) is heard at once.
    TPipeline::run(m_current, [rate, ms, relay](TPipeline::TParts &parts) {
        if (!parts.bin)
            return;
        const bool sought =
            gst_element_seek(parts.bin.get(), rate, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                             ms * GST_MSECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        if (!sought)
            relay->post([serial = parts.serial](TGstPlayer &player) { player.seekFailed(serial); });
    });
}

void TGstPlayer::startRecording(qint64 startMs)
{
    // The pipeline left is silenced at once and taken down after the new one has been asked to
    // start, so that the start does not wait for the streaming threads to stop.
    TPipelinePtr replaced = std::exchange(m_current, nullptr);
    if (replaced) {
        if (const TPipeline::TLive *live = replaced->live())
            g_object_set(live->gain, "mute", TRUE, nullptr);
    }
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
    std::shared_ptr<TRelay> relay = m_relay;
    // The file is looked at and opened on the engine pool, never here: on a stalled mount, or
    // for a file whose opening waits, only the engine's thread waits. From READY nothing else
    // waits (reaching PAUSED and PLAYING is asynchronous).
    TPipeline::run(m_current, [file, state, relay, look = m_look](TPipeline::TParts &parts) {
        if (!parts.bin)
            return; // it could not be built, and has said why
        const auto failed = [&](const QString &reason) {
            relay->post([serial = parts.serial, reason](TGstPlayer &player) { player.failedOn(serial, reason); });
        };
        if (const QString refused = look(file); !refused.isEmpty()) {
            failed(refused);
            return;
        }
        // The file system's own bytes: a name need not be valid UTF-8.
        g_object_set(parts.source, "location", file.constData(), nullptr);
        if (gst_element_set_state(parts.bin.get(), state) != GST_STATE_CHANGE_FAILURE)
            return;
        // The file could not be opened; the pipeline has said why on the bus, unless the
        // bus watch has taken that already (and then the recording has failed already).
        GError *error = nullptr;
        if (TMessageRef message{gst_bus_pop_filtered(parts.bus.get(), GST_MESSAGE_ERROR)})
            gst_message_parse_error(message.get(), &error, nullptr);
        failed(unplayableReason(file, error));
        g_clear_error(&error);
    });
    prepareSpare();
}

bool TGstPlayer::usesBusWatch() const
{
    return m_current && m_current->live() && m_current->watched();
}

bool TGstPlayer::gainOnOutput() const
{
    const TPipeline::TLive *live = m_current ? m_current->live() : nullptr;
    return live && live->onOutput;
}

void TGstPlayer::handleMessage(quint64 serial, GstMessage *message)
{
    if (!m_active || !m_current || serial != m_current->serial())
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        failFromFile(error);
        g_clear_error(&error);
        break;
    }
    case GST_MESSAGE_EOS:
        // A stream that ends without a single decoded frame held no MP3 recording.
        if (m_current->decoded())
            end(Ending::Finished);
        else
            failFromFile(nullptr);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        onAsyncDone();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_IS_PIPELINE(GST_MESSAGE_SRC(message))) {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (newState == GST_STATE_PLAYING && m_state == Transitioning && !m_wantPaused) {
                // The exact length is shown from the first moment: the headers are read in a
                // few milliseconds, and waited for a little while they are not read yet.
                if (m_lengthGeneration == m_generation && m_lengthReader.isRunning())
                    m_lengthWait.start(kLengthWaitMs);
                else
                    enterPlaying();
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

void TGstPlayer::failedOn(quint64 serial, const QString &reason)
{
    if (m_active && m_current && serial == m_current->serial())
        fail(reason);
}

void TGstPlayer::failFromFile(const GError *error)
{
    // The reason is read from the file, off this thread: the file may sit on a mount that stalls.
    if (m_reasonGeneration == m_generation && m_reasonReader.isRunning())
        return;
    m_reasonGeneration = m_generation;
    std::shared_ptr<GError> copy(error ? g_error_copy(error) : nullptr, [](GError *e) {
        if (e)
            g_error_free(e);
    });
    m_reasonReader.setFuture(QtConcurrent::run([file = m_file, copy] { return unplayableReason(file, copy.get()); }));
}

void TGstPlayer::lengthRead()
{
    const qint64 length = m_lengthReader.result();
    if (m_lengthGeneration != m_generation || !m_active)
        return;
    if (length > 0) {
        m_duration = length;
        m_exactDuration = true;
        refreshStatus();
    }
    if (m_lengthWait.isActive()) {
        m_lengthWait.stop();
        enterPlaying();
    }
}

void TGstPlayer::enterPlaying()
{
    if (!m_active || m_state != Transitioning || m_wantPaused)
        return;
    queryDuration();
    enterState(Playing);
    tick();
}

void TGstPlayer::seekFailed(quint64 serial)
{
    if (m_active && m_current && serial == m_current->serial() && m_phase == Phase::Seeking)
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
    // The length read from the headers is exact; the sound system's is an estimate for a
    // variable bit rate without a table of contents.
    if (m_exactDuration)
        return;
    gint64 length = 0;
    const TPipeline::TLive *live = m_current ? m_current->live() : nullptr;
    if (live && gst_element_query_duration(live->bin, GST_FORMAT_TIME, &length) && length > 0)
        m_duration = length / GST_MSECOND;
    // An estimate may fall short: the length shown is never less than what has been played.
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
    m_lengthWait.stop();
    m_file = nativePath;
    m_url = QFile::decodeName(nativePath);
    m_title = recordingTitle(QFileInfo(m_url).fileName());
    m_failure.clear();
    m_position = 0;
    m_duration = 0;
    m_exactDuration = false;
    m_pendingSeek = -1;
    m_active = true;
    m_wantPaused = false;
    enterState(Transitioning);
    // The exact length, from the headers, while the pipeline opens the file: a few milliseconds.
    m_lengthGeneration = m_generation;
    m_lengthReader.setFuture(QtConcurrent::run(&mp3length::lengthOfFile, nativePath));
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
    // PAUSED corks a sound server's stream: what it holds stops being heard at once.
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
    applyGain(m_current);
    applyGain(m_spare);
    emitLater([this, volume] { emit volumeChanged(volume); }, false);
}

qint64 TGstPlayer::position() const
{
    const TPipeline::TLive *live = m_current ? m_current->live() : nullptr;
    if (!m_active || !live || m_phase != Phase::Running || (m_state != Playing && m_state != Paused))
        return m_position;
    // What the output reports is what is being heard, its buffer allowed for.
    gint64 at = 0;
    if (gst_element_query_position(live->bin, GST_FORMAT_TIME, &at) && at >= 0)
        return at / GST_MSECOND;
    return m_position;
}

qint64 TGstPlayer::duration() const
{
    if (m_exactDuration)
        return m_duration;
    // An estimate that falls short follows the time played, also between two ticks.
    return m_duration > 0 ? qMax(m_duration, position()) : 0;
}

void TGstPlayer::setPosition(qint64 ms)
{
    if (!m_active || (m_state != Playing && m_state != Paused))
        return;
    ms = qMax<qint64>(0, ms);
    // Only a length read from the headers is sure; past an estimate the file may still have
    // sound, and the sound system ends the recording if it has not.
    if (m_exactDuration && ms >= m_duration) {
        end(Ending::Finished);
        return;
    }
    if (m_phase == Phase::Running)
        askSeek(ms);
    else
        m_pendingSeek = ms; // taken up as soon as the pipeline gets there
    m_position = ms;
    refreshStatus();
    emitLater([this, ms] { emit seeked(ms); }, true);
}

void TGstPlayer::setRate(double rate)
{
    rate = steppedRate(rate);
    if (rate == m_rate)
        return;
    const bool restretch = (rate != 1.0) != (m_rate != 1.0);
    m_rate = rate;
    emitLater([this, rate] { emit rateChange(rate); }, false);
    if (m_active && m_current) {
        const qint64 at = position();
        if (restretch) {
            // The tempo stretcher goes in or out: the recording goes on from where it was
            // in a pipeline built for the new speed.
            m_position = at;
            startRecording(at);
        } else if (m_phase == Phase::Running) {
            // A flushing seek at the new rate: the old speed is not heard for what the output
            // holds.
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
    const TPipeline::TLive *live = m_current ? m_current->live() : nullptr;
    if (live) {
        gboolean muted = FALSE;
        g_object_get(live->gain, "volume", &gain, "mute", &muted, nullptr);
        if (muted)
            gain = 0;
    }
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
    m_lengthWait.stop();
    m_openGuard.stop();
    m_lastEnding = ending;
    m_position = ending == Ending::Finished && m_duration > 0 ? m_duration : 0;
    retire(m_current);
    m_phase = Phase::Idle;
    m_pendingSeek = -1;
    m_wantPaused = false;
    enterState(Stopped);
}

template <typename Emit>
void TGstPlayer::emitLater(Emit emitIt, bool tagged)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, tagged, emitIt = std::move(emitIt)] {
            if (!tagged || generation == m_generation)
                emitIt();
        },
        Qt::QueuedConnection);
}

void TGstPlayer::enterState(PlayState state)
{
    m_state = state;
    refreshStatus();
    // Tagged, so that a replaced recording's news is dropped.
    emitLater([this, state] { emit playStateChange(state); }, true);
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
