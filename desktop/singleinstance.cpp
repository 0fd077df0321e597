#include "desktop/singleinstance.h"

#include "desktop/desktoplog.h"
#include "desktop/mprisservice.h"
#include "desktop/startupnotice.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

#include <cstdio>

namespace desktop {

namespace {

// One AskToRaise: its tries, one after another, until it knows the outcome; then it goes.
class TRaiseRequest : public QObject
{
    Q_OBJECT
public:
    TRaiseRequest(QDBusConnection bus, QVariantMap platformData, int timeoutMs);
    QFuture<TRaise> future() { return m_promise.future(); }
    // Sends one try; its answer either settles the outcome or schedules the next try.
    void ask();

private:
    void finish(TRaise outcome);

    static constexpr int kRetryPauseMs = 50;
    QDBusConnection m_bus;
    QVariantMap m_platformData;
    QDeadlineTimer m_deadline;
    QPromise<TRaise> m_promise;
};

} // namespace

QVariantMap launcherActivation()
{
    QVariantMap data;
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    return data;
}

TClaim claimName(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface())
        return TClaim::NoBus;
    const auto reply =
        bus.interface()->registerService(QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return TClaim::NoBus; // the bus does not answer: run as if there were none
    const bool first = reply.value() == QDBusConnectionInterface::ServiceRegistered;
    qCDebug(lcDesktop) << (first ? "this copy holds" : "another copy holds") << kBusName;
    return first ? TClaim::First : TClaim::AlreadyRunning;
}

QFuture<TRaise> askToRaise(QDBusConnection bus, const QVariantMap &platformData, int timeoutMs)
{
    // The calls go out asynchronously and their answers come back through the event loop: the
    // calling thread goes on serving events, and a pause between two tries is a timer.
    auto *request = new TRaiseRequest(std::move(bus), platformData, timeoutMs);
    QFuture<TRaise> future = request->future();
    request->ask();
    return future;
}

TRaiseRequest::TRaiseRequest(QDBusConnection bus, QVariantMap platformData, int timeoutMs)
    : m_bus(std::move(bus))
    , m_platformData(std::move(platformData))
    , m_deadline(timeoutMs)
{
    m_promise.start();
}

void TRaiseRequest::ask()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kBusName), QString::fromLatin1(kObjectPath),
                                       QString::fromLatin1(kApplicationInterface), QStringLiteral("Activate"));
    call << m_platformData;
    const int left = int(std::max<qint64>(1, m_deadline.remainingTime()));
    auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(call, left), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        if (!answer->isError()) {
            finish(TRaise::Raised);
            return;
        }
        const QString error = answer->error().name();
        qCDebug(lcDesktop) << "the running copy answered the raise with" << error;
        const bool notYet = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                            error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
                            error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        if (!notYet || m_deadline.hasExpired()) {
            finish(TRaise::NoAnswer);
            return;
        }
        QTimer::singleShot(kRetryPauseMs, this, &TRaiseRequest::ask);
    });
}

void TRaiseRequest::finish(TRaise outcome)
{
    m_promise.addResult(outcome);
    m_promise.finish();
    deleteLater();
}

int handOver(QDBusConnection bus, const QVariantMap &platformData)
{
    QFutureWatcher<TRaise> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher, [&watcher, &platformData] {
        if (watcher.result() == TRaise::Raised) {
            QCoreApplication::exit(0);
            return;
        }
        std::fputs("sondrel: Sondrel is already running, but the running copy did not answer.\n", stderr);
        // No window of either copy completes the launcher's startup notification: the busy
        // pointer would stay until the launcher gives up on it.
        completeStartup(platformData.value(QStringLiteral("desktop-startup-id")).toString());
        QCoreApplication::exit(1);
    });
    watcher.setFuture(askToRaise(std::move(bus), platformData));
    return QCoreApplication::exec();
}

} // namespace desktop

#include "singleinstance.moc"
