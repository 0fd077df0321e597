#include "desktop/mprisadaptors.h"

#include "core/appstate.h"
#include "desktop/desktoplog.h"
#include "desktop/mediacontrols.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr qint64 kMicrosPerMilli = 1000;

// Runs a command once the call that asked for it has been answered: a command may wait
// (starting a run pauses a second for the recording to begin), and the desktop's controls
// wait for their answer. Commands still run in the order they were asked for.
template <typename Command>
void afterTheAnswer(QObject *adaptor, const char *call, Command command)
{
    qCDebug(lcDesktop) << "the desktop asks for" << call;
    QMetaObject::invokeMethod(adaptor, std::move(command), Qt::QueuedConnection);
}

} // namespace

TMprisRootAdaptor::TMprisRootAdaptor(IMediaControls &controls, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_controls(controls)
{
}

QString TMprisRootAdaptor::identity() const
{
    return QString::fromLatin1(kApplicationTitle);
}

QString TMprisRootAdaptor::desktopEntry() const
{
    return QStringLiteral("sondrel"); // the launcher entry's name, without .desktop
}

void TMprisRootAdaptor::Raise()
{
    afterTheAnswer(this, "Raise", [this] { m_controls.raise(); });
}

void TMprisRootAdaptor::Quit()
{
    afterTheAnswer(this, "Quit", [this] { m_controls.quit(); });
}

TMprisPlayerAdaptor::TMprisPlayerAdaptor(IMediaControls &controls, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_controls(controls)
{
}

// The digest cannot be turned back into an id, so SetPosition checks a path by computing the
// current recording's path again and comparing.
QDBusObjectPath TMprisPlayerAdaptor::trackPath(const QString &id)
{
    if (id.isEmpty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // An object path allows only [A-Za-z0-9_]: a digest of the id is one, and stable.
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDBusObjectPath(QStringLiteral("/example/tarnvale/sondrel/recording/r") + QString::fromLatin1(digest));
}

QString TMprisPlayerAdaptor::playbackStatus() const
{
    switch (m_controls.playbackStatus()) {
    case IMediaControls::TStatus::Playing:
        return QStringLiteral("Playing");
    case IMediaControls::TStatus::Paused:
        return QStringLiteral("Paused");
    case IMediaControls::TStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

double TMprisPlayerAdaptor::rate() const
{
    return m_controls.rate();
}

// Out-of-range rates go to the nearest limit: 3.0 becomes 2.0 and 0.1 becomes 0.5. A rate of 0
// pauses and leaves the player's stored rate alone.
void TMprisPlayerAdaptor::setRate(double rate)
{
    // A rate of 0 asks for a pause; anything else is held to what the player can do.
    if (rate == 0.0) {
        m_controls.pause();
        return;
    }
    // NaN is the one value unequal to itself. It has to be caught here because std::clamp would
    // hand it through unchanged.
    if (!(rate == rate)) // NaN
        return;
    m_controls.setRate(std::clamp(rate, IMediaControls::kMinimumRate, IMediaControls::kMaximumRate));
}

QString TMprisPlayerAdaptor::loopStatus() const
{
    return m_controls.repeats() ? QStringLiteral("Track") : QStringLiteral("None");
}

// Any other word, "Playlist" included, leaves the repeat setting as it is.
void TMprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    if (status == QLatin1String("Track"))
        m_controls.setRepeat(true);
    else if (status == QLatin1String("None"))
        m_controls.setRepeat(false);
}

QVariantMap TMprisPlayerAdaptor::metadata() const
{
    const IMediaControls::TTrack track = m_controls.currentTrack();
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(track.id)));
    if (track.id.isEmpty())
        return map;
    map.insert(QStringLiteral("xesam:title"), track.title);
    if (track.lengthMs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthMs * kMicrosPerMilli));
    if (!track.album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), track.album);
    if (track.trackNumber > 0)
        map.insert(QStringLiteral("xesam:trackNumber"), track.trackNumber);
    return map;
}

double TMprisPlayerAdaptor::volume() const
{
    return m_controls.volume() / 100.0;
}

void TMprisPlayerAdaptor::setVolume(double volume)
{
    if (!(volume == volume))
        return;
    // Rounding keeps a volume unchanged on its way out and back: 29 is read as 0.29, and 0.29 *
    // 100 comes to just under 29 in floating point, which plain truncation would turn into 28.
    m_controls.setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

qlonglong TMprisPlayerAdaptor::position() const
{
    return m_controls.position() * kMicrosPerMilli;
}

double TMprisPlayerAdaptor::minimumRate() const
{
    return IMediaControls::kMinimumRate;
}

double TMprisPlayerAdaptor::maximumRate() const
{
    return IMediaControls::kMaximumRate;
}

bool TMprisPlayerAdaptor::canGoNext() const
{
    return m_controls.canGoNext();
}
bool TMprisPlayerAdaptor::canGoPrevious() const
{
    return m_controls.canGoPrevious();
}
bool TMprisPlayerAdaptor::canPlay() const
{
    return m_controls.canPlay();
}
bool TMprisPlayerAdaptor::canPause() const
{
    return m_controls.canPause();
}
bool TMprisPlayerAdaptor::canSeek() const
{
    return m_controls.canSeek();
}

// Calls that cannot act when their turn comes do nothing, as the interface asks.
void TMprisPlayerAdaptor::Next()
{
    afterTheAnswer(this, "Next", [this] { next(); });
}

void TMprisPlayerAdaptor::Previous()
{
    afterTheAnswer(this, "Previous", [this] {
        if (m_controls.canGoPrevious())
            m_controls.previous();
    });
}

void TMprisPlayerAdaptor::Pause()
{
    afterTheAnswer(this, "Pause", [this] {
        if (m_controls.canPause())
            m_controls.pause();
    });
}

void TMprisPlayerAdaptor::PlayPause()
{
    afterTheAnswer(this, "PlayPause", [this] {
        if (m_controls.canPause() || m_controls.canPlay())
            m_controls.playPause();
    });
}

void TMprisPlayerAdaptor::Stop()
{
    afterTheAnswer(this, "Stop", [this] { m_controls.stop(); });
}

void TMprisPlayerAdaptor::Play()
{
    afterTheAnswer(this, "Play", [this] {
        if (m_controls.canPlay())
            m_controls.play();
    });
}

void TMprisPlayerAdaptor::Seek(qlonglong offset)
{
    afterTheAnswer(this, "Seek", [this, offset] {
        if (!m_controls.canSeek())
            return;
        const IMediaControls::TTrack track = m_controls.currentTrack();
        const qint64 target = m_controls.position() + offset / kMicrosPerMilli;
        // Past the end counts as Next (with nothing to follow, the recording just ends there);
        // before the start as the start.
        if (track.lengthMs > 0 && target > track.lengthMs) {
            if (m_controls.canGoNext())
                next();
            else
                m_controls.setPosition(track.lengthMs);
            return;
        }
        m_controls.setPosition(std::max<qint64>(0, target));
    });
}

void TMprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    afterTheAnswer(this, "SetPosition", [this, trackId, position] {
        if (!m_controls.canSeek())
            return;
        const IMediaControls::TTrack track = m_controls.currentTrack();
        // A stale request for another recording, or a place outside this one, is ignored.
        if (track.id.isEmpty() || trackId != trackPath(track.id) || position < 0)
            return;
        const qint64 ms = position / kMicrosPerMilli;
        if (track.lengthMs > 0 && ms > track.lengthMs)
            return;
        m_controls.setPosition(ms);
    });
}

void TMprisPlayerAdaptor::next()
{
    if (m_controls.canGoNext())
        m_controls.next();
}

void TMprisPlayerAdaptor::OpenUri(const QString &)
{
    // The program plays its own course only; it opens nothing from outside.
}

} // namespace desktop
