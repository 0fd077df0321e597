#include "qtmediaplayer.h"

#include "catalogue.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>
#include <QtMultimedia/qaudio.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// At the end of a file the back end reports a stopped state and an end-of-media status, in
// either order; when only one half has come, this long is given to the other before the
// recording counts as ended anyway.
constexpr int kSettleMs = 250;

// The first back end is built a moment after start: the window paints first, and the first
// Play does not wait for the multimedia plug-ins to load.
constexpr int kWarmUpDelayMs = 200;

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

// Words a student can act on, rather than the back end's own diagnostics.
QString reasonFor(QMediaPlayer::Error error, const QString &text)
{
    if (text.contains(QLatin1String("plug-in"), Qt::CaseInsensitive))
        return QStringLiteral("MP3 decoding is not installed on this computer");
    if (error == QMediaPlayer::AccessDeniedError)
        return QStringLiteral("the file may not be read");
    if (text.contains(QLatin1String("not found"), Qt::CaseInsensitive))
        return QStringLiteral("the file is missing");
    if (error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError)
        return QStringLiteral("the file is damaged or is not an MP3 recording");
    QString reason = text.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason.isEmpty() ? QStringLiteral("the player reported an error") : reason;
}

// The slider is heard as even steps of loudness, as with any volume control.
float gainFor(int volume)
{
    return QAudio::convertVolume(static_cast<float>(volume) / 100.0f, QAudio::LogarithmicVolumeScale,
                                 QAudio::LinearVolumeScale);
}

} // namespace

TQtMediaPlayer::TQtMediaPlayer(QObject *parent)
    : IMediaPlayer(parent)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &TQtMediaPlayer::settle);
    // The audio output is opened with the first back end, after the window's first frame:
    // connecting to the sound system takes tens of milliseconds.
    m_status = composeStatus();
    QTimer::singleShot(kWarmUpDelayMs, this, [this] {
        if (!m_backend)
            createBackend();
    });
}

TQtMediaPlayer::~TQtMediaPlayer()
{
    dropBackend();
}

void TQtMediaPlayer::setURL(const QString &path)
{
    setFile(QFile::encodeName(path));
}

void TQtMediaPlayer::setFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty()) {
        stop();
        m_url.clear();
        m_file.clear();
        return;
    }
    ++m_generation; // anything still queued for the replaced recording is dropped
    m_settle.stop();
    if (m_backendUsed)
        dropBackend();
    m_file = nativePath;
    m_url = QFile::decodeName(nativePath);
    m_title = RecordingTitle(QFileInfo(m_url).fileName());
    m_failure.clear();
    m_position = 0;
    m_duration = 0;
    m_backendStopped = false;
    m_endOfMedia = false;
    m_failurePosted = false;
    m_active = true;
    if (!m_backend)
        createBackend();
    m_backendUsed = true;
    enterState(Transitioning);
    m_commanding = true;
    m_backend->setSource(sourceFor(nativePath));
    m_backend->play();
    m_commanding = false;
}

QUrl TQtMediaPlayer::sourceFor(const QByteArray &nativePath)
{
    m_held.close();
    if (QFile::encodeName(m_url) == nativePath)
        return QUrl::fromLocalFile(m_url);
    // The back end names files by text, which cannot carry this name (it is not valid UTF-8):
    // it gets the file through a descriptor opened by the name's own bytes instead.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QUrl::fromLocalFile(m_url); // gone: the back end reports it cannot be played
    if (!m_held.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QUrl::fromLocalFile(m_url);
    }
    return QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void TQtMediaPlayer::play()
{
    if (m_state == Paused && m_backend) {
        m_commanding = true;
        m_backend->play();
        m_commanding = false;
        enterState(Playing);
    } else if ((m_state == Stopped || m_state == Undefined) && !m_file.isEmpty()) {
        setFile(m_file);
    }
}

void TQtMediaPlayer::pause()
{
    if ((m_state != Playing && m_state != Transitioning) || !m_backend)
        return;
    m_commanding = true;
    m_backend->pause();
    m_commanding = false;
    m_position = m_backend->position();
    enterState(Paused);
}

void TQtMediaPlayer::stop()
{
    if (!m_active)
        return;
    m_position = 0;
    end(Ending::Stopped);
}

void TQtMediaPlayer::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    if (m_output)
        m_output->setVolume(gainFor(m_volume));
}

qint64 TQtMediaPlayer::position() const
{
    return m_active && m_backend ? m_backend->position() : m_position;
}

float TQtMediaPlayer::outputGain() const
{
    return m_output ? m_output->volume() : gainFor(m_volume);
}

void TQtMediaPlayer::ensureDevices()
{
    if (m_devices)
        return;
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this, &TQtMediaPlayer::onOutputsChanged);
    m_silent = QMediaDevices::audioOutputs().isEmpty();
}

void TQtMediaPlayer::createBackend()
{
    ensureDevices();
    // Each back end gets an output of its own: an output handed from an old pipeline to a new
    // one can deadlock the two when the old one's streaming thread is still linking to it.
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(gainFor(m_volume));
    m_backend = std::make_unique<QMediaPlayer>();
    m_backend->setAudioOutput(m_output.get());
    m_backendUsed = false;
    QMediaPlayer *backend = m_backend.get();
    connect(backend, &QMediaPlayer::playbackStateChanged, this, &TQtMediaPlayer::onBackendState);
    connect(backend, &QMediaPlayer::mediaStatusChanged, this, &TQtMediaPlayer::onMediaStatus);
    connect(backend, &QMediaPlayer::errorOccurred, this, &TQtMediaPlayer::onError);
    connect(backend, &QMediaPlayer::positionChanged, this, &TQtMediaPlayer::onPosition);
    connect(backend, &QMediaPlayer::durationChanged, this, &TQtMediaPlayer::onDuration);
}

void TQtMediaPlayer::dropBackend()
{
    if (!m_backend)
        return;
    // A back end is never reused: after an error its pipeline blocks the calling thread for
    // a second on every state change, and one that has ended may still deliver late reports
    // about the old file. A fresh one costs a few milliseconds.
    std::unique_ptr<QMediaPlayer> old = std::move(m_backend);
    std::unique_ptr<QAudioOutput> oldOutput = std::move(m_output);
    old->disconnect(this);
    old->setAudioOutput(nullptr);
    old.reset(); // the player goes before the output it played into
    m_backendUsed = false;
}

void TQtMediaPlayer::onBackendState(QMediaPlayer::PlaybackState state)
{
    if (m_commanding || !m_active)
        return;
    if (state == QMediaPlayer::StoppedState) {
        m_backendStopped = true;
        m_settle.start(m_endOfMedia ? 0 : kSettleMs);
    } else if (state == QMediaPlayer::PausedState && m_state == Playing) {
        enterState(Paused);
    }
}

void TQtMediaPlayer::onMediaStatus(QMediaPlayer::MediaStatus status)
{
    if (!m_active)
        return;
    switch (status) {
    case QMediaPlayer::BufferedMedia:
        if (m_state == Transitioning && m_backend->playbackState() == QMediaPlayer::PlayingState) {
            enterState(Playing);
        }
        break;
    case QMediaPlayer::EndOfMedia:
        // Inside our own commands this can only be news about a previous source.
        if (m_commanding)
            break;
        m_endOfMedia = true;
        m_settle.start(m_backendStopped ? 0 : kSettleMs);
        break;
    case QMediaPlayer::InvalidMedia:
        onError(QMediaPlayer::FormatError, QString());
        break;
    default:
        break;
    }
}

void TQtMediaPlayer::onError(QMediaPlayer::Error error, const QString &text)
{
    // The back end reports an undecodable file more than once and stays "playing"; the first
    // report ends the recording, later ones are the same news.
    if (!m_active || m_failurePosted || error == QMediaPlayer::NoError)
        return;
    m_failurePosted = true;
    const quint64 generation = m_generation;
    const QString reason = reasonFor(error, text);
    // Handled from the event loop: the back end is thrown away, which it must not be while
    // it is still inside its own signal.
    QMetaObject::invokeMethod(
        this, [this, generation, reason] { fail(generation, reason); }, Qt::QueuedConnection);
}

void TQtMediaPlayer::onPosition(qint64 position)
{
    if (!m_active || m_state == Paused)
        return;
    m_position = position;
    if (m_state == Transitioning && position > 0 && m_backend &&
        m_backend->playbackState() == QMediaPlayer::PlayingState) {
        enterState(Playing);
        return;
    }
    refreshStatus();
}

void TQtMediaPlayer::onDuration(qint64 duration)
{
    if (!m_active)
        return;
    m_duration = qMax<qint64>(0, duration);
    refreshStatus();
}

void TQtMediaPlayer::onOutputsChanged()
{
    m_silent = QMediaDevices::audioOutputs().isEmpty();
    // Follow the system's choice, e.g. when headphones are plugged in.
    if (m_output)
        m_output->setDevice(QMediaDevices::defaultAudioOutput());
    refreshStatus();
}

void TQtMediaPlayer::settle()
{
    if (m_active)
        end(Ending::Finished);
}

void TQtMediaPlayer::fail(quint64 generation, const QString &reason)
{
    if (generation != m_generation || !m_active)
        return;
    m_failure = reason;
    m_position = 0;
    end(Ending::Failed);
}

void TQtMediaPlayer::end(Ending ending)
{
    m_active = false;
    m_settle.stop();
    m_lastEnding = ending;
    if (ending == Ending::Finished && m_duration > 0)
        m_position = m_duration;
    dropBackend();
    enterState(Stopped);
}

void TQtMediaPlayer::enterState(PlayState state)
{
    m_state = state;
    refreshStatus();
    // Queued, so that a handler never runs inside one of our methods or the back end's
    // signals, and tagged, so that a replaced recording's news is dropped.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, state] {
            if (generation == m_generation)
                emit playStateChange(state);
        },
        Qt::QueuedConnection);
}

void TQtMediaPlayer::refreshStatus()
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

QString TQtMediaPlayer::composeStatus() const
{
    const QString silent =
        m_silent ? QStringLiteral(" (no audio output device — playing silently)") : QString();
    QString time = clockText(m_position);
    if (m_duration > 0)
        time += QStringLiteral(" / ") + clockText(m_duration);
    switch (m_state) {
    case Transitioning:
        return QStringLiteral("Opening %1…").arg(m_title);
    case Playing:
        return QStringLiteral("Playing %1 — %2").arg(m_title, time) + silent;
    case Paused:
        return QStringLiteral("Paused %1 — %2").arg(m_title, time);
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
