#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class IMediaControls;

namespace desktop {

class TMprisPlayerAdaptor;
class TMprisRootAdaptor;

// The bus name every copy of the program asks for; the one that holds it is "the" player.
inline constexpr const char *kBusName = "org.mpris.MediaPlayer2.sondrel";
inline constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
// The object also answers this interface's Activate, with which a second start hands over.
inline constexpr const char *kApplicationInterface = "org.freedesktop.Application";

// Publishes the player on a session bus as a media player the desktop's controls and media
// keys can drive, and tells them when something they show changes. Without a bus it does
// nothing, and says nothing.
class TMprisService : public QObject
{
    Q_OBJECT
public:
    TMprisService(IMediaControls &controls, QDBusConnection bus, QObject *parent = nullptr);
    ~TMprisService() override;

    // Registers the player object and, if this process does not hold it yet, the bus name.
    // False without a bus, or when another process holds the name.
    bool start();
    // Takes the player object off the bus and gives up the bus name: the desktop no longer
    // shows the player, and a new copy may take the name.
    void withdraw();
    bool isPublished() const { return m_published; }

private:
    // The properties the desktop is told about when they change (all but the position).
    QVariantMap playerSnapshot() const;
    // Compares with what was last announced and announces the differences.
    void announceChanges();
    void scheduleAnnouncement();

    IMediaControls &m_controls;
    QDBusConnection m_bus;
    TMprisRootAdaptor *m_root = nullptr;
    TMprisPlayerAdaptor *m_player = nullptr;
    QVariantMap m_announced;
    bool m_published = false;
    bool m_announcementPending = false;
};

} // namespace desktop
