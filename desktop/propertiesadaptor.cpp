/*
 * Answers property calls by looking up their target at run time through Qt's meta-objects. Get,
 * GetAll and Set let adaptorFor pick a sibling adaptor, then read or write its properties through
 * their accessors, so a new Q_PROPERTY on a sibling needs no change here. Failed lookups and
 * checks end in refuse(), which sends the error itself.
 */
#include "desktop/propertiesadaptor.h"

#include "desktop/desktoplog.h"

#include <QDBusMetaType>
#include <QMetaProperty>

namespace desktop {

namespace {

QString interfaceOf(const QDBusAbstractAdaptor *adaptor)
{
    const QMetaObject *meta = adaptor->metaObject();
    const int index = meta->indexOfClassInfo("D-Bus Interface");
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
}

// The adaptor's own property `name`; an invalid one when it has none.
QMetaProperty propertyOf(const QDBusAbstractAdaptor *adaptor, const QString &name)
{
    const QMetaObject *meta = adaptor->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    // indexOfProperty also searches base classes and gives -1 for an unknown name. Inherited
    // properties sit below propertyOffset(), so objectName at index 0 is turned away by the same
    // test.
    return index < meta->propertyOffset() ? QMetaProperty() : meta->property(index);
}

} // namespace

TPropertiesAdaptor::TPropertiesAdaptor(QDBusConnection bus, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_bus(std::move(bus))
{
}

QDBusAbstractAdaptor *TPropertiesAdaptor::adaptorFor(const QString &interfaceName, const QString &name) const
{
    for (QObject *child : parent()->children()) {
        auto *adaptor = qobject_cast<QDBusAbstractAdaptor *>(child);
        if (!adaptor || adaptor == this)
            continue;
        // Get and Set may come with an empty interface name: Volume then leads to the player
        // adaptor, the first child that has it.
        if (interfaceName.isEmpty() ? propertyOf(adaptor, name).isValid() : interfaceOf(adaptor) == interfaceName)
            return adaptor;
    }
    return nullptr;
}

void TPropertiesAdaptor::refuse(const QDBusMessage &message, QDBusError::ErrorType error, const QString &text) const
{
    qCDebug(lcDesktop) << "refused" << message.member() << message.arguments() << ":" << text;
    // Marking the reply as delayed keeps Qt from sending the slot's return value, so the error is
    // the call's one answer. Callers return right after this.
    message.setDelayedReply(true);
    m_bus.send(message.createErrorReply(error, text));
}

QDBusVariant TPropertiesAdaptor::Get(const QString &interfaceName, const QString &name, const QDBusMessage &message)
{
    QDBusAbstractAdaptor *adaptor = adaptorFor(interfaceName, name);
    const QMetaProperty property = adaptor ? propertyOf(adaptor, name) : QMetaProperty();
    if (!property.isValid() || !property.isReadable()) {
        refuse(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 in %2").arg(name, interfaceName));
        return {};
    }
    return QDBusVariant(property.read(adaptor));
}

QVariantMap TPropertiesAdaptor::GetAll(const QString &interfaceName, const QDBusMessage &message)
{
    // With no property name to search by, an empty interface name matches no adaptor and is
    // refused.
    QDBusAbstractAdaptor *adaptor = adaptorFor(interfaceName);
    if (!adaptor) {
        refuse(message, QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interfaceName));
        return {};
    }
    QVariantMap all;
    const QMetaObject *meta = adaptor->metaObject();
    // Starts at the adaptor's own properties, which keeps objectName out of the map.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (const QMetaProperty property = meta->property(i); property.isReadable())
            all.insert(QString::fromLatin1(property.name()), property.read(adaptor));
    return all;
}

void TPropertiesAdaptor::Set(const QString &interfaceName, const QString &name, const QDBusVariant &value,
                             const QDBusMessage &message)
{
    QDBusAbstractAdaptor *adaptor = adaptorFor(interfaceName, name);
    const QMetaProperty property = adaptor ? propertyOf(adaptor, name) : QMetaProperty();
    if (!property.isValid()) {
        refuse(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 in %2").arg(name, interfaceName));
        return;
    }
    if (!property.isWritable()) {
        refuse(message, QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
        return;
    }
    const QVariant given = value.variant();
    // The types must be identical: Volume is a double, so an integer 1 is refused, with the
    // signatures d and i in the text. Ranges are left to the setters: 1.5 passes here and
    // setVolume() clamps it to 1.0.
    if (given.metaType() != property.metaType()) {
        refuse(message, QDBusError::InvalidArgs,
               QStringLiteral("%1 takes a value of type %2, not %3")
                   .arg(name, QString::fromLatin1(QDBusMetaType::typeToSignature(property.metaType())),
                        QString::fromLatin1(QDBusMetaType::typeToSignature(given.metaType()))));
        return;
    }
    property.write(adaptor, given);
}

} // namespace desktop
