#include "gstplayer.h"

#include "catalogue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>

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

// What a file that is not an MP3 recording is, told by its first bytes, for the student.
QString knownKind(const QByteArray &head)
{
    struct Kind
    {
        QByteArray magic;
        int offset;
        const char *words;
    };
    static const Kind kinds[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), 0, "a PNG picture"},
        {QByteArray("\xff\xd8\xff", 3), 0, "a JPEG picture"},
        {QByteArray("GIF8"), 0, "a GIF picture"},
        {QByteArray("WEBP"), 8, "a WebP picture"},
        {QByteArray("WAVE"), 8, "a WAV recording"},
        {QByteArray("OggS"), 0, "an Ogg recording"},
        {QByteArray("fLaC"), 0, "a FLAC recording"},
        {QByteArray("%PDF"), 0, "a PDF document"},
        {QByteArray("PK\x03\x04", 4), 0, "a ZIP archive"},
    };
    for (const Kind &kind : kinds) {
        if (head.mid(kind.offset, kind.magic.size()) == kind.magic)
            return QString::fromLatin1(kind.words);
    }
    return {};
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
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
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
    const QString kind = knownKind(head);
    if (!kind.isEmpty())
        return QStringLiteral("the file is %1, not an MP3 recording").arg(kind);
    if (error && error->domain == GST_RESOURCE_ERROR)
        return QStringLiteral("the file cannot be read (%1)").arg(QString::fromUtf8(error->message).toLower());
    return QStringLiteral("the file is damaged or is not an MP3 recording");
}

// The audio output the players of this process play into: the sound server, or the sound card
// directly where there is one; empty when there is neither, and then the process says so once
// on its error output.
const char *findAudioOutput()
{
    const auto opens = [](const char *factory) {
        GstElement *sink = gst_element_factory_make(factory, nullptr);
        if (!sink)
            return false;
        gst_object_ref_sink(sink);
        const bool ok = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return ok;
    };
    if (opens("pulsesink"))
        return "pulsesink";
    // Without sound devices the sound card library only complains on the error output.
    if (!QDir(QStringLiteral("/dev/snd")).isEmpty(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot) &&
        opens("alsasink"))
        return "alsasink";
    std::fprintf(stderr, "No audio output was found; recordings play silently.\n");
    return "";
}

// Debian 12's mpg123 decoder asks its base class for an empty buffer when the first frame of
// an MP3 with an encoder-delay header decodes to nothing, which trips an assertion that prints
// a warning for every recording; the frame carries no sound, so that one warning is dropped.
void logFilter(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    if (message && std::strstr(message, "gst_audio_decoder_allocate_output_buffer: assertion 'size > 0'"))
        return;
    g_log_default_handler(domain, level, message, nullptr);
}

struct TGstStart
{
    QString failure; // why GStreamer could not be started, empty when it was
    const char *output = ""; // the audio output element, empty for none
};

// Starts GStreamer and looks for an audio output, once per process, on a thread of its own:
// loading the plug-in registry and asking the sound server take tens of milliseconds that the
// user-interface thread does not wait for. No pipeline exists yet; the one element it opens and
// closes again is a stand-alone probe of its own.
std::shared_future<TGstStart> &gstStarting()
{
    static std::shared_future<TGstStart> started =
        std::async(std::launch::async, [] {
            TGstStart start;
            g_log_set_handler("GStreamer-Audio", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL), &logFilter,
                              nullptr);
            GError *error = nullptr;
            if (!gst_init_check(nullptr, nullptr, &error)) {
                start.failure = QStringLiteral("the sound system could not be started (%1)")
                                    .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("no reason given"));
                g_clear_error(&error);
                return start;
            }
            start.output = findAudioOutput();
            return start;
        }).share();
    return started;
}

// Begins the start without waiting for it.
void beginGstStart()
{
    gstStarting();
}

// The start, once it is done.
const TGstStart &gstStart()
{
    return gstStarting().get();
}

QString startGStreamer()
{
    return gstStart().failure;
}

const char *audioOutputFactory()
{
    return gstStart().output;
}

struct TMessageRef
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};

} // namespace

TGstPlayer::TGstPlayer(QObject *parent)
    : IMediaPlayer(parent)
{
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &TGstPlayer::tick);
    m_openGuard.setSingleShot(true);
    connect(&m_openGuard, &QTimer::timeout, this, [this] {
        if (m_active && m_phase != Phase::Running)
            fail(reasonFor(m_file, nullptr));
    });
    beginGstStart();
    m_status = composeStatus();
    QTimer::singleShot(kWarmUpDelayMs, this, [this] { ensurePipeline(); });
}

TGstPlayer::~TGstPlayer()
{
    m_ticker.stop();
    if (m_pipeline) {
        // NULL ends every streaming thread, so nothing posts to the bus any more.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(m_pipeline);
        if (m_busWatch)
            gst_bus_remove_watch(bus);
        if (m_syncHandler)
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_pipeline);
    }
    for (GstElement *element : {m_stretch, m_stretchConvert}) {
        if (element) {
            gst_element_set_state(element, GST_STATE_NULL);
            gst_object_unref(element);
        }
    }
}

bool TGstPlayer::ensurePipeline()
{
    if (m_pipeline)
        return true;
    if (!m_setupFailure.isEmpty())
        return false;
    m_setupFailure = startGStreamer();
    if (!m_setupFailure.isEmpty())
        return false;

    const char *output = audioOutputFactory();
    struct Part
    {
        const char *factory;
        GstElement *element;
    };
    Part parts[] = {
        {"filesrc", nullptr},        {"typefind", nullptr},
        {"mpegaudioparse", nullptr}, {"mpg123audiodec", nullptr},
        {"audioconvert", nullptr},   {"audioresample", nullptr},
        {"volume", nullptr},         {*output ? output : "fakesink", nullptr},
    };
    bool complete = true;
    for (Part &part : parts) {
        part.element = gst_element_factory_make(part.factory, nullptr);
        complete = complete && part.element;
    }
    m_stretch = gst_element_factory_make("scaletempo", nullptr);
    m_stretchConvert = gst_element_factory_make("audioconvert", nullptr);
    if (!complete || !m_stretch || !m_stretchConvert) {
        for (Part &part : parts) {
            if (part.element)
                gst_object_unref(gst_object_ref_sink(part.element));
        }
        const bool mp3 = parts[2].element && parts[3].element;
        m_setupFailure = mp3 ? QStringLiteral("the sound system's plug-ins are not all installed")
                             : QStringLiteral("MP3 decoding is not installed on this computer");
        return false;
    }
    // Ours to keep while they are out of the pipeline.
    gst_object_ref_sink(m_stretch);
    gst_object_ref_sink(m_stretchConvert);

    m_pipeline = gst_pipeline_new("sondrel-player");
    for (Part &part : parts)
        gst_bin_add(GST_BIN(m_pipeline), part.element);
    m_source = parts[0].element;
    m_resample = parts[5].element;
    m_volumeElement = parts[6].element;
    m_sink = parts[7].element;
    if (!*output)
        g_object_set(m_sink, "sync", TRUE, nullptr); // silent, but in real time
    // Speech needs no low latency: the decoder hands on a fifth of a second at a time rather
    // than each 26 ms frame, so every element and the output see a few buffers a second.
    g_object_set(parts[3].element, "min-latency", gint64(200 * GST_MSECOND), nullptr);
    gst_element_link_many(parts[0].element, parts[1].element, parts[2].element, parts[3].element, parts[4].element,
                          parts[5].element, m_volumeElement, m_sink, nullptr);
    g_object_set(m_volumeElement, "volume", gainFor(m_volume), nullptr);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    const bool mainThread = QCoreApplication::instance() && thread() == QCoreApplication::instance()->thread();
    if (mainThread && dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
        // Qt's event loop runs the default GLib main context on this thread.
        m_busWatch = gst_bus_add_watch(bus, reinterpret_cast<GstBusFunc>(&TGstPlayer::busCallback), this);
    } else {
        gst_bus_set_sync_handler(
            bus,
            [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
                auto *self = static_cast<TGstPlayer *>(data);
                const quint64 epoch = self->m_busEpoch.load();
                std::shared_ptr<GstMessage> held(gst_message_ref(message), TMessageRef());
                QMetaObject::invokeMethod(
                    self,
                    [self, held, epoch] {
                        if (epoch == self->m_busEpoch.load())
                            self->handleMessage(held.get());
                    },
                    Qt::QueuedConnection);
                return GST_BUS_DROP;
            },
            this, nullptr);
        m_syncHandler = true;
    }
    gst_object_unref(bus);
    // READY opens the audio output, so that a start only has to open the file.
    gst_element_set_state(m_pipeline, GST_STATE_READY);
    return true;
}

int TGstPlayer::busCallback(GstBus *, GstMessage *message, void *data)
{
    static_cast<TGstPlayer *>(data)->handleMessage(message);
    return TRUE;
}

void TGstPlayer::linkChain(bool stretch)
{
    if (stretch == m_stretchLinked)
        return;
    if (stretch) {
        gst_element_unlink(m_resample, m_volumeElement);
        gst_bin_add_many(GST_BIN(m_pipeline), m_stretch, m_stretchConvert, nullptr);
        gst_element_link_many(m_resample, m_stretch, m_stretchConvert, m_volumeElement, nullptr);
        gst_element_sync_state_with_parent(m_stretch);
        gst_element_sync_state_with_parent(m_stretchConvert);
    } else {
        gst_element_unlink_many(m_resample, m_stretch, m_stretchConvert, m_volumeElement, nullptr);
        for (GstElement *element : {m_stretch, m_stretchConvert}) {
            gst_element_set_state(element, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(m_pipeline), element);
        }
        gst_element_link(m_resample, m_volumeElement);
    }
    m_stretchLinked = stretch;
}

void TGstPlayer::toReady()
{
    m_openGuard.stop();
    if (!m_pipeline)
        return;
    // Going down to READY is synchronous: when it returns, no streaming thread runs any more.
    gst_element_set_state(m_pipeline, GST_STATE_READY);
    // What is still waiting on the bus is about the recording just left.
    ++m_busEpoch;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_flushing(bus, TRUE);
    gst_bus_set_flushing(bus, FALSE);
    gst_object_unref(bus);
    m_phase = Phase::Idle;
}

void TGstPlayer::open(qint64 startMs)
{
    toReady();
    linkChain(m_rate != 1.0);
    // The file system's own bytes: a name need not be valid UTF-8.
    g_object_set(m_source, "location", m_file.constData(), nullptr);
    m_phase = Phase::Prerolling;
    // Another speed than 1.0 × is set by a seek, which needs a prerolled pipeline.
    m_pendingSeek = startMs > 0 ? startMs : (m_rate != 1.0 ? 0 : -1);
    const bool viaPause = m_wantPaused || m_pendingSeek >= 0;
    m_openGuard.start(kOpenLimitMs);
    const GstStateChangeReturn ret = gst_element_set_state(m_pipeline, viaPause ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    if (ret == GST_STATE_CHANGE_FAILURE) {
        // The file could not be opened; the pipeline has said why on the bus.
        GstBus *bus = gst_element_get_bus(m_pipeline);
        GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        GError *error = nullptr;
        if (message)
            gst_message_parse_error(message, &error, nullptr);
        const QString reason = reasonFor(m_file, error);
        g_clear_error(&error);
        if (message)
            gst_message_unref(message);
        fail(reason);
    }
}

void TGstPlayer::handleMessage(GstMessage *message)
{
    if (!m_active)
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
        end(Ending::Finished);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        onAsyncDone();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline)) {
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

void TGstPlayer::onAsyncDone()
{
    if (m_phase == Phase::Idle)
        return;
    m_openGuard.stop();
    queryDuration();
    if (m_pendingSeek >= 0) {
        const qint64 to = m_pendingSeek;
        m_pendingSeek = -1;
        if (seekTo(to)) {
            m_phase = Phase::Seeking;
            return;
        }
    }
    m_phase = Phase::Running;
    if (!m_wantPaused && GST_STATE_TARGET(m_pipeline) != GST_STATE_PLAYING)
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    refreshStatus();
}

bool TGstPlayer::seekTo(qint64 ms)
{
    return gst_element_seek(m_pipeline, m_rate, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                            ms * GST_MSECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void TGstPlayer::queryDuration()
{
    gint64 length = 0;
    if (m_pipeline && gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0)
        m_duration = length / GST_MSECOND;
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
    if (!ensurePipeline()) {
        fail(m_setupFailure);
        return;
    }
    open(0);
}

void TGstPlayer::play()
{
    if (m_state == Paused && m_active) {
        m_wantPaused = false;
        // Still on its way (prerolling or seeking): it goes on to play when it gets there.
        if (m_phase == Phase::Running)
            gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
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
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    enterState(Paused);
}

void TGstPlayer::stop()
{
    if (m_active)
        end(Ending::Stopped);
}

void TGstPlayer::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    if (m_volumeElement)
        g_object_set(m_volumeElement, "volume", gainFor(m_volume), nullptr);
}

qint64 TGstPlayer::position() const
{
    if (!m_active || m_phase != Phase::Running || (m_state != Playing && m_state != Paused))
        return m_position;
    gint64 at = 0;
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &at) && at >= 0)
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
    if (m_phase == Phase::Running) {
        if (!seekTo(ms))
            return;
        m_phase = Phase::Seeking;
    } else {
        m_pendingSeek = ms; // taken up as soon as the pipeline gets there
    }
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
    if (m_active && m_pipeline) {
        const qint64 at = position();
        if (restretch) {
            // The tempo stretcher goes in or out, which the pipeline allows only in READY:
            // the recording is opened again where it was.
            m_position = at;
            open(at);
        } else if (m_phase == Phase::Running) {
            if (seekTo(at))
                m_phase = Phase::Seeking;
        } else if (m_pendingSeek < 0) {
            m_pendingSeek = at;
        }
    }
    refreshStatus();
}

QString TGstPlayer::outputElement()
{
    if (!startGStreamer().isEmpty())
        return {};
    const char *output = audioOutputFactory();
    return QString::fromLatin1(*output ? output : "fakesink");
}

bool TGstPlayer::isSilent() const
{
    return m_pipeline && !*audioOutputFactory();
}

double TGstPlayer::outputGain() const
{
    double gain = gainFor(m_volume);
    if (m_volumeElement)
        g_object_get(m_volumeElement, "volume", &gain, nullptr);
    return gain;
}

void TGstPlayer::tick()
{
    if (m_state != Playing)
        return;
    m_position = position();
    if (m_duration <= 0)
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
    m_lastEnding = ending;
    m_position = ending == Ending::Finished && m_duration > 0 ? m_duration : 0;
    toReady();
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
