/*
 * Takes Activate calls from D-Bus and passes their startup id to IMediaControls::raise, from the
 * event loop rather than within the call.
 */
#include "desktop/applicationadaptor.h"

#include "desktop/mediacontrols.h"

namespace desktop {

TApplicationAdaptor::TApplicationAdaptor(IMediaControls &controls, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_controls(controls)
{
}

void TApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    QString startupId = platformData.value(QStringLiteral("activation-token")).toString();
    // The activation token wins when both are given; with neither, the id stays empty and the
    // window is still raised.
    if (startupId.isEmpty())
        startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    // Answered first: the second start that asks ends with the answer.
    QMetaObject::invokeMethod(
        this, [this, startupId] { m_controls.raise(startupId); }, Qt::QueuedConnection);
}

} // namespace desktop
