/*
 * Exports one object whose child adaptors form the player's bus interfaces, and turns the player's
 * change signals into bus signals. start() publishes the object and records a snapshot; later
 * changes queue a comparison with it, and the differences go out as PropertiesChanged. m_published
 * gates both kinds of signal, so none leaves before start() or after withdraw().
 */
#include "desktop/mprisservice.h"

#include "desktop/applicationadaptor.h"
#include "desktop/mediacontrols.h"
#include "desktop/mprisadaptors.h"
#include "desktop/propertiesadaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

namespace desktop {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

TMprisService::TMprisService(IMediaControls &controls, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_bus(std::move(bus))
{
    // ExportAdaptors exposes adaptors that are children of the registered object, so each gets
    // this as parent, which also deletes them. TPropertiesAdaptor finds the others the same way.
    m_root = new TMprisRootAdaptor(controls, this);
    m_player = new TMprisPlayerAdaptor(controls, this);
    new TApplicationAdaptor(controls, this);
    new TPropertiesAdaptor(m_bus, this);
    connect(&controls, &IMediaControls::changed, this, &TMprisService::scheduleAnnouncement);
    // A jump is reported at once, not with the next announcement, and in microseconds: 1500 ms
    // goes out as 1500000.
    connect(&controls, &IMediaControls::seeked, this, [this](qint64 ms) {
        if (m_published)
            emit m_player->Seeked(ms * 1000);
    });
}

TMprisService::~TMprisService()
{
    if (m_published)
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

bool TMprisService::start()
{
    if (m_published)
        return true;
    if (!m_bus.isConnected())
        return false;
    // The object goes up before the name is requested, so a client that sees the name appear
    // already finds the player behind it.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    QDBusConnectionInterface *bus = m_bus.interface();
    const QString name = QString::fromLatin1(kBusName);
    // This connection may hold the name already, through claimName. Otherwise it is requested
    // without queueing, so a name held elsewhere fails at once and the object comes down again.
    if (bus && bus->serviceOwner(name).value() != m_bus.baseService()) {
        const auto reply = bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
            return false;
        }
    }
    m_published = true;
    m_announced = playerSnapshot();
    return true;
}

void TMprisService::withdraw()
{
    if (!m_published)
        return;
    // With this cleared, an announcement still queued sends nothing, and start() can publish
    // again.
    m_published = false;
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    if (QDBusConnectionInterface *bus = m_bus.interface())
        bus->unregisterService(QString::fromLatin1(kBusName));
}

QVariantMap TMprisService::playerSnapshot() const
{
    QVariantMap s;
    s.insert(QStringLiteral("PlaybackStatus"), m_player->playbackStatus());
    s.insert(QStringLiteral("Metadata"), m_player->metadata());
    s.insert(QStringLiteral("Volume"), m_player->volume());
    s.insert(QStringLiteral("Rate"), m_player->rate());
    s.insert(QStringLiteral("LoopStatus"), m_player->loopStatus());
    s.insert(QStringLiteral("CanGoNext"), m_player->canGoNext());
    s.insert(QStringLiteral("CanGoPrevious"), m_player->canGoPrevious());
    s.insert(QStringLiteral("CanPlay"), m_player->canPlay());
    s.insert(QStringLiteral("CanPause"), m_player->canPause());
    s.insert(QStringLiteral("CanSeek"), m_player->canSeek());
    return s;
}

void TMprisService::scheduleAnnouncement()
{
    if (!m_published || m_announcementPending)
        return;
    // Several changes of one moment (a new recording: status, title, capabilities) go out as one.
    m_announcementPending = true;
    QTimer::singleShot(0, this, &TMprisService::announceChanges);
}

void TMprisService::announceChanges()
{
    // Reset before the published check: otherwise a withdraw() while this was queued would leave
    // the flag set and block announcements after the next start().
    m_announcementPending = false;
    if (!m_published)
        return;
    const QVariantMap now = playerSnapshot();
    QVariantMap changed;
    // A volume that goes from 40 to 55 and back before this runs compares equal at 0.4 and is left
    // out.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

} // namespace desktop
