#include "gstplayer.h"

#include "catalogue.h"
#include "filekind.h"
#include "gststartup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first pipeline is built a moment after start: the window paints first, and the first
// Play does not wait for the plug-ins to load.
constexpr int kWarmUpDelayMs = 200;
// The status shows whole seconds: it is brought up to date just after each second of the
// recording has begun, and at least this often.
constexpr int kTickMaxMs = 1100;
constexpr int kTickLateMs = 15;
// A recording that has not prerolled by then is taken for unplayable.
constexpr int kOpenLimitMs = 10000;
// Engine threads: one pipeline starting while another is taken down, with room to spare.
constexpr int kEngineThreads = 4;

QString clockText(qint64 ms)
{
    const qint64 total = qMax<qint64>(0, ms) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    const QLatin1Char zero('0');
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, zero);
}

// The slider is heard as even steps of loudness, as with any volume control: a logarithmic
// position mapped onto a linear gain.
double gainFor(int volume)
{
    const double v = qBound(0, volume, 100) / 100.0;
    if (v > 0.99)
        return 1.0;
    return -std::log(1.0 - v) / std::log(100.0);
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// The true reason a recording could not be played, found by looking at the file itself, and
// at what the pipeline said where the file looks fine.
QString reasonFor(const QByteArray &native, const GError *error)
{
    struct stat info
    {
    };
    if (::stat(native.constData(), &info) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            return QStringLiteral("the file is missing");
        if (e == EACCES)
            return QStringLiteral("its folder cannot be opened (no permission)");
        return QStringLiteral("the file cannot be reached (%1)").arg(systemWords(e));
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder, not a recording");
    // A pipe or a device may never answer; only a file of its own is a recording.
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM)
            return QStringLiteral("the file cannot be read (no permission)");
        return QStringLiteral("the file cannot be read (%1)").arg(systemWords(e));
    }
    QByteArray head(64, '\0');
    const ssize_t got = ::read(fd, head.data(), static_cast<size_t>(head.size()));
    ::close(fd);
    if (got < 0)
        return QStringLiteral("the file cannot be read (%1)").arg(systemWords(errno));
    head.truncate(static_cast<int>(got));
    if (head.isEmpty())
        return QStringLiteral("the file is empty");
    if (error && ((error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) ||
                  (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND)))
        return QStringLiteral("MP3 decoding is not installed on this computer");
    const QString kind = FileKindWords(FileKindOf(head));
    if (!kind.isEmpty())
        return QStringLiteral("the file is %1, not an MP3 recording").arg(kind);
    if (error && error->domain == GST_RESOURCE_ERROR)
        return QStringLiteral("the file cannot be read (%1)").arg(QString::fromUtf8(error->message).toLower());
    return QStringLiteral("the file is damaged or is not an MP3 recording");
}

// A file whose first bytes say it is something else (a WAV recording, a picture): parts of it
// may still pass for MP3 frames, so it is refused before it is played.
bool isOtherKind(const QByteArray &native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[kFileKindHeadSize];
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got > 0 && FileKindOf(head, got) != TFileKind::Unknown;
}

// A path that names something other than a regular file (a folder, a pipe, a device): it is
// refused before the pipeline opens it, since opening a pipe waits for a writer.
bool isOtherThanFile(const QByteArray &native)
{
    struct stat info
    {
    };
    return ::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Owning handles for GStreamer's reference-counted objects.
struct TGstUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using TElementRef = std::unique_ptr<GstElement, TGstUnref>;
using TBusRef = std::unique_ptr<GstBus, TGstUnref>;
using TPadRef = std::unique_ptr<GstPad, TGstUnref>;

struct TMessageUnref
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};
using TMessageRef = std::unique_ptr<GstMessage, TMessageUnref>;

// A new element of `factory`, ours alone (not floating): a bin it is added to takes a
// reference of its own, and whatever is not added is released by the handle.
TElementRef makeElement(const char *factory)
{
    GstElement *element = gst_element_factory_make(factory, nullptr);
    return TElementRef(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

// The factories every pipeline is built from, besides the audio output.
const char *const kFactories[] = {"filesrc",      "id3demux",      "mpegaudioparse", "mpg123audiodec",
                                  "audioconvert", "audioresample", "scaletempo",     "volume"};

// The pool the engine's blocking calls run on, shared by the players of the process.
QThreadPool &enginePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kEngineThreads);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Which thread runs the default GLib main context, once one has been seen to: a high-priority
// one-shot source on that context tells, the first time any thread iterates it (Qt's GLib
// event dispatcher does, on the thread it serves). Nothing runs it under another dispatcher.
std::atomic<QThread *> g_contextRunner{nullptr};

void probeDefaultContext()
{
    static const bool attached = [] {
        GSource *source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_HIGH);
        g_source_set_callback(
            source,
            [](gpointer) -> gboolean {
                g_contextRunner.store(QThread::currentThread());
                return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
        g_source_attach(source, g_main_context_default());
        g_source_unref(source);
        return true;
    }();
    Q_UNUSED(attached);
}

} // namespace

// The way from the engine threads and the bus back to the player: a queued call while the
// player exists, nothing once it has gone.
struct TGstPlayer::TRelay
{
    QMutex mutex;
    TGstPlayer *player = nullptr; // written on the player's thread only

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
    unsigned busWatch = 0;
    bool syncHandler = false;
    // The decoder has put out sound: a stream that ends without any was no MP3 recording.
    std::atomic<bool> decoded{false};
    // The commands queued for this pipeline, run one after another (user-interface thread only).
    QFuture<void> commands;
    bool hasCommands = false;

    ~TPipeline() { takeDown(); }

    // NULL ends every streaming thread; then nothing posts to the bus any more.
    void takeDown()
    {
        if (bin)
            gst_element_set_state(bin.get(), GST_STATE_NULL);
        if (bus) {
            if (busWatch)
                gst_bus_remove_watch(bus.get());
            if (syncHandler)
                gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        }
        busWatch = 0;
        syncHandler = false;
        bus.reset();
        bin.reset();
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
    probeDefaultContext();
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &TGstPlayer::tick);
    m_openGuard.setSingleShot(true);
    connect(&m_openGuard, &QTimer::timeout, this, [this] {
        if (m_active && m_phase != Phase::Running)
            fail(reasonFor(m_file, nullptr));
    });
    m_status = composeStatus();
    QTimer::singleShot(kWarmUpDelayMs, this, &TGstPlayer::startEngine);
}

TGstPlayer::~TGstPlayer()
{
    m_ticker.stop();
    // Nothing reaches this player any more; its pipelines are taken down on the engine pool.
    m_relay->detach();
    retire(m_current);
    retire(m_spare);
}

void TGstPlayer::startEngine()
{
    if (m_engineAsked)
        return;
    m_engineAsked = true;
    // Starting GStreamer and loading the plug-ins take tens of milliseconds on the first
    // start of a process; once loaded, building a pipeline here takes well under one.
    std::shared_ptr<TRelay> relay = m_relay;
    // What it finds comes back through the relay.
    (void)QtConcurrent::run(&enginePool(), [relay] {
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

TGstPlayer::TPipelinePtr TGstPlayer::buildPipeline(bool stretch, QString *failure)
{
    struct Part
    {
        const char *factory;
        TElementRef element;
    };
    const char *output = m_output.isEmpty() ? "fakesink" : m_output.constData();
    std::vector<Part> parts;
    for (const char *factory :
         {"filesrc", "id3demux", "mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"})
        parts.push_back({factory, nullptr});
    if (stretch) {
        parts.push_back({"scaletempo", nullptr});
        parts.push_back({"audioconvert", nullptr});
    }
    parts.push_back({"volume", nullptr});
    parts.push_back({output, nullptr});
    for (Part &part : parts) {
        part.element = makeElement(part.factory);
        if (!part.element) {
            *failure = QStringLiteral("the sound system's plug-ins are not all installed");
            return nullptr;
        }
    }

    auto pipeline = std::make_shared<TPipeline>();
    pipeline->serial = ++m_pipelineSerial;
    pipeline->stretch = stretch;
    pipeline->bin = makeElement("pipeline");
    if (!pipeline->bin) {
        *failure = QStringLiteral("the sound system's plug-ins are not all installed");
        return nullptr;
    }
    GstBin *bin = GST_BIN(pipeline->bin.get());
    for (Part &part : parts)
        gst_bin_add(bin, part.element.get());
    pipeline->source = parts.front().element.get();
    pipeline->volume = parts[parts.size() - 2].element.get();
    GstElement *sink = parts.back().element.get();

    // What is not MP3 audio between the tags fails to negotiate with the parser; the
    // recording's reason is then found in the file.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!gst_element_link(parts[i].element.get(), parts[i + 1].element.get())) {
            *failure = QStringLiteral("the sound system could not connect its %1 to its %2")
                           .arg(QString::fromLatin1(parts[i].factory), QString::fromLatin1(parts[i + 1].factory));
            return nullptr;
        }
    }
    // The first sound out of the decoder marks the stream as an MP3 recording.
    TPadRef decoded(gst_element_get_static_pad(parts[3].element.get(), "src"));
    gst_pad_add_probe(
        decoded.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer data) -> GstPadProbeReturn {
            static_cast<TPipeline *>(data)->decoded.store(true);
            return GST_PAD_PROBE_REMOVE;
        },
        pipeline.get(), nullptr);

    if (m_output.isEmpty())
        g_object_set(sink, "sync", TRUE, nullptr); // silent, but in real time
    g_object_set(pipeline->volume, "volume", gainFor(m_volume), nullptr);
    hookBus(*pipeline);
    return pipeline;
}

void TGstPlayer::hookBus(TPipeline &pipeline)
{
    pipeline.bus.reset(gst_element_get_bus(pipeline.bin.get()));
    auto *link = new TBusLink{m_relay, pipeline.serial};
    const GDestroyNotify release = [](gpointer data) { delete static_cast<TBusLink *>(data); };
    if (g_contextRunner.load() == thread()) {
        // This thread's event loop runs the default GLib main context: the watch calls here.
        pipeline.busWatch = gst_bus_add_watch_full(
            pipeline.bus.get(), G_PRIORITY_DEFAULT,
            [](GstBus *, GstMessage *message, gpointer data) -> gboolean {
                const auto *link = static_cast<TBusLink *>(data);
                // Read on the player's own thread, the only one that writes it.
                if (TGstPlayer *player = link->relay->player)
                    player->handleMessage(link->serial, message);
                return TRUE;
            },
            link, release);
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

void TGstPlayer::runOnEngine(const TPipelinePtr &pipeline, std::function<void(TPipeline &)> command)
{
    auto task = [pipeline, command = std::move(command)] { command(*pipeline); };
    pipeline->commands = pipeline->hasCommands ? pipeline->commands.then(&enginePool(), std::move(task))
                                               : QtConcurrent::run(&enginePool(), std::move(task));
    pipeline->hasCommands = true;
}

void TGstPlayer::prepareSpare()
{
    if (!m_engineStarted || !m_setupFailure.isEmpty())
        return;
    const bool stretch = m_rate != 1.0;
    if (m_spare && m_spare->stretch == stretch)
        return;
    retire(m_spare);
    QString failure;
    m_spare = buildPipeline(stretch, &failure);
    // READY opens the audio output, so that a start only has to open the file.
    if (m_spare)
        runOnEngine(m_spare, [](TPipeline &pipeline) { gst_element_set_state(pipeline.bin.get(), GST_STATE_READY); });
}

TGstPlayer::TPipelinePtr TGstPlayer::takePipeline(bool stretch, QString *failure)
{
    if (m_spare && m_spare->stretch == stretch)
        return std::exchange(m_spare, nullptr);
    return buildPipeline(stretch, failure);
}

void TGstPlayer::retire(TPipelinePtr &pipeline)
{
    if (!pipeline)
        return;
    runOnEngine(pipeline, [](TPipeline &taken) { taken.takeDown(); });
    pipeline.reset();
}

void TGstPlayer::askState(int state)
{
    if (!m_current)
        return;
    m_askedState = state;
    runOnEngine(m_current, [state](TPipeline &pipeline) {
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
    retire(m_current);
    m_openGuard.start(kOpenLimitMs);
    if (!m_engineStarted) {
        // Taken up as soon as the sound system has started.
        m_phase = Phase::Starting;
        m_startAt = startMs;
        startEngine();
        return;
    }
    if (!m_setupFailure.isEmpty()) {
        fail(m_setupFailure);
        return;
    }
    QString failure;
    m_current = takePipeline(m_rate != 1.0, &failure);
    if (!m_current) {
        fail(failure);
        return;
    }
    m_phase = Phase::Prerolling;
    // Another speed than 1.0 × is set by a seek, which needs a prerolled pipeline.
    m_pendingSeek = startMs > 0 ? startMs : (m_rate != 1.0 ? 0 : -1);
    m_askedState = (m_wantPaused || m_pendingSeek >= 0) ? GST_STATE_PAUSED : GST_STATE_PLAYING;
    const GstState state = static_cast<GstState>(m_askedState);
    const QByteArray file = m_file;
    const quint64 serial = m_current->serial;
    std::shared_ptr<TRelay> relay = m_relay;
    runOnEngine(m_current, [file, state, serial, relay](TPipeline &pipeline) {
        if (isOtherKind(file)) {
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
    });
    prepareSpare();
}

bool TGstPlayer::usesBusWatch() const
{
    return m_current && m_current->busWatch != 0;
}

void TGstPlayer::handleMessage(quint64 serial, GstMessage *message)
{
    if (!m_active || !m_current || serial != m_current->serial)
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString reason = reasonFor(m_file, error);
        g_clear_error(&error);
        fail(reason);
        break;
    }
    case GST_MESSAGE_EOS:
        // A stream that ends without a single decoded frame held no MP3 recording.
        if (m_current->decoded.load())
            end(Ending::Finished);
        else
            fail(reasonFor(m_file, nullptr));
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
        fail(reasonFor(m_file, error));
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
    if (m_current && gst_element_query_duration(m_current->bin.get(), GST_FORMAT_TIME, &length) && length > 0)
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
    if (isOtherThanFile(m_file)) {
        retire(m_current);
        fail(reasonFor(m_file, nullptr));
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
    for (const TPipelinePtr &pipeline : {m_current, m_spare}) {
        if (pipeline)
            g_object_set(pipeline->volume, "volume", gainFor(m_volume), nullptr);
    }
    QMetaObject::invokeMethod(
        this, [this, volume] { emit volumeChanged(volume); }, Qt::QueuedConnection);
}

qint64 TGstPlayer::position() const
{
    if (!m_active || !m_current || m_phase != Phase::Running || (m_state != Playing && m_state != Paused))
        return m_position;
    gint64 at = 0;
    if (gst_element_query_position(m_current->bin.get(), GST_FORMAT_TIME, &at) && at >= 0)
        return at / GST_MSECOND;
    return m_position;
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
    if (m_current)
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
