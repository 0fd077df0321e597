#pragma once

#include <QDBusConnection>

// One copy of the program at a time on a desktop session: a second one would talk over the first.
namespace desktop {

enum class TClaim {
    First, // this process holds the program's bus name now: it runs
    AlreadyRunning, // another copy holds it and was asked to raise its window: this one ends
    NoBus, // no session bus: nothing to coordinate through, so it runs as well
};

// Asks the bus for the program's name (desktop::kBusName). When another copy holds it, asks
// that copy to raise its window (waiting up to `raiseTimeoutMs` for it to answer).
TClaim ClaimOrRaise(QDBusConnection bus, int raiseTimeoutMs = 5000);

} // namespace desktop
