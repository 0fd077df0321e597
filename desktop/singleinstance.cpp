#include "singleinstance.h"

#include "mprisservice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace desktop {

namespace {

// Asks the copy that holds the name to raise its window. A copy that has just started may
// hold the name before its window is up; it is asked again until it answers or time runs out.
void askToRaise(QDBusConnection &bus, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromLatin1(kBusName), QString::fromLatin1(kObjectPath),
                                           QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        const int left = int(std::max<qint64>(1, deadline.remainingTime()));
        // Events go on meanwhile, so a caller that also serves the name (a test) can answer.
        const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, left);
        if (reply.type() == QDBusMessage::ReplyMessage || deadline.hasExpired())
            return;
        const QString error = reply.errorName();
        const bool notYet = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                            error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
                            error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        if (!notYet)
            return;
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

} // namespace

TClaim ClaimOrRaise(QDBusConnection bus, int raiseTimeoutMs)
{
    if (!bus.isConnected() || !bus.interface())
        return TClaim::NoBus;
    const auto reply =
        bus.interface()->registerService(QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return TClaim::NoBus; // the bus does not answer: run as if there were none
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return TClaim::First;
    askToRaise(bus, raiseTimeoutMs);
    return TClaim::AlreadyRunning;
}

} // namespace desktop
