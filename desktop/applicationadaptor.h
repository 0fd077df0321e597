#pragma once

#include <QDBusAbstractAdaptor>
#include <QVariantMap>

class IMediaControls;

namespace desktop {

// The request to activate the program, as org.freedesktop.Application has it, beside the media
// player interface: a second start hands over to the running copy this way, passing on the
// launcher's startup notification for the running copy to complete.
class TApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    TApplicationAdaptor(IMediaControls &controls, QObject *parent);

public slots:
    // Raises the window; `platformData` may hold "activation-token" or "desktop-startup-id".
    void Activate(const QVariantMap &platformData);

private:
    IMediaControls &m_controls;
};

} // namespace desktop
