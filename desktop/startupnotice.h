#pragma once

#include <QString>

namespace desktop {

// Completes the launcher's startup notification `startupId` of a start that handed over to this
// process, so the launcher's busy cursor ends with the raise: on X11 the protocol's "remove"
// message; on Wayland the token goes with the next activation of a window. Call it before the
// window is raised; nothing for an empty id.
void completeStartup(const QString &startupId);

} // namespace desktop
