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
    if (startupId.isEmpty())
        startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    m_controls.raise(startupId);
}

} // namespace desktop
