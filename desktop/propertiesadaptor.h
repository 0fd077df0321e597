#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace desktop {

// The standard properties interface of an object whose other interfaces are adaptors beside
// this one: Get, GetAll and Set read and write their Q_PROPERTYs, and a value of another type
// than the property's is refused with InvalidArgs. (Qt's own answer converts what it can, a
// string "1.5" for a rate, and reports anything else as an internal error.)
class TPropertiesAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // Qt describes this interface on every object already: described twice, clients would see
    // it twice.
    Q_CLASSINFO("D-Bus Introspection", "")
public:
    // `bus` is the connection the object is registered on, on which errors are answered.
    TPropertiesAdaptor(QDBusConnection bus, QObject *parent);

public slots:
    QDBusVariant Get(const QString &interfaceName, const QString &name, const QDBusMessage &message);
    QVariantMap GetAll(const QString &interfaceName, const QDBusMessage &message);
    void Set(const QString &interfaceName, const QString &name, const QDBusVariant &value, const QDBusMessage &message);

private:
    // The adaptor beside this one that has the interface; for an empty name, the first with
    // the property `name`.
    QDBusAbstractAdaptor *adaptorFor(const QString &interfaceName, const QString &name = {}) const;
    // Answers `message` with an error instead of the slot's return value.
    void refuse(const QDBusMessage &message, QDBusError::ErrorType error, const QString &text) const;

    QDBusConnection m_bus;
};

} // namespace desktop
