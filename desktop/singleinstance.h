#pragma once

#include <QDBusConnection>
#include <QFuture>
#include <QVariantMap>

// One copy of the program at a time on a desktop session: a second one would talk over the first.
namespace desktop {

enum class TClaim {
    First, // this process holds the program's bus name now: it runs
    AlreadyRunning, // another copy holds it: this one hands over to it and ends
    NoBus, // no session bus: nothing to coordinate through, so it runs as well
};

// How the copy that holds the name took the request to raise its window.
enum class TRaise {
    Raised,
    NoAnswer, // it did not answer in time (stopped, or hanging)
};

// What the launcher handed this process to announce its start: the startup notification's id
// (X11) or activation token (Wayland), as the platform data of org.freedesktop.Application.
// Read it before the application object is made: the platform takes it for its own windows.
QVariantMap launcherActivation();

// Asks the bus for the program's name (desktop::kBusName).
TClaim claimName(QDBusConnection bus);

// Asks the copy that holds the name to raise its window, completing the launcher's startup
// notification with `platformData` (launcherActivation()). The calling thread goes on serving
// events, which bring the answer; a copy that has just started may hold the name before its
// window is up, so it is asked again until it answers or `timeoutMs` have passed.
QFuture<TRaise> askToRaise(QDBusConnection bus, const QVariantMap &platformData, int timeoutMs = 5000);

// A second start's whole run: asks the first copy to raise its window and returns the exit
// status once it has answered: 0, or 1 with a line on stderr when it did not answer.
int handOver(QDBusConnection bus, const QVariantMap &platformData);

} // namespace desktop
