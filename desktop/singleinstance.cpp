#include "desktop/singleinstance.h"

#include "desktop/mprisservice.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace desktop {

namespace {

constexpr int kRetryPauseMs = 50;

} // namespace

QVariantMap LauncherActivation()
{
    QVariantMap data;
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    return data;
}

TClaim ClaimName(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface())
        return TClaim::NoBus;
    const auto reply =
        bus.interface()->registerService(QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return TClaim::NoBus; // the bus does not answer: run as if there were none
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? TClaim::First : TClaim::AlreadyRunning;
}

QFuture<TRaise> AskToRaise(QDBusConnection bus, const QVariantMap &platformData, int timeoutMs)
{
    return QtConcurrent::run([bus, platformData, timeoutMs] {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(QString::fromLatin1(kBusName), QString::fromLatin1(kObjectPath),
                                               QString::fromLatin1(kApplicationInterface), QStringLiteral("Activate"));
            call << platformData;
            const int left = int(std::max<qint64>(1, deadline.remainingTime()));
            const QDBusMessage reply = bus.call(call, QDBus::Block, left);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return TRaise::Raised;
            const QString error = reply.errorName();
            const bool notYet = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                                error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
                                error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
            if (!notYet || deadline.hasExpired())
                return TRaise::NoAnswer;
            // This is a worker of the pool: the pause holds up nothing else.
            QThread::msleep(kRetryPauseMs);
        }
    });
}

int HandOver(QDBusConnection bus, const QVariantMap &platformData)
{
    QFutureWatcher<TRaise> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher, [&watcher] {
        if (watcher.result() == TRaise::Raised) {
            QCoreApplication::exit(0);
            return;
        }
        std::fputs("sondrel: Sondrel is already running, but the running copy did not answer.\n", stderr);
        QCoreApplication::exit(1);
    });
    watcher.setFuture(AskToRaise(std::move(bus), platformData));
    return QCoreApplication::exec();
}

} // namespace desktop
