#pragma once

#include <QString>

// GStreamer's start-up and the search for an audio output, once per process. Loading the
// plug-in registry and asking the sound server take tens of milliseconds and bring in the
// sound libraries, so they run on a worker thread once the first window is on screen; a player
// that needs them sooner waits for them (or does them) then.
namespace gststartup {

// Begins the start-up on a worker thread without waiting for it. Calling it again does nothing.
void begin();
// Why GStreamer could not be started, empty when it was. Waits for the start-up, and does it
// on the calling thread when it has not begun.
QString failure();
// The audio output element recordings are played into ("pulsesink", "alsasink"), empty when the
// system offers none; waits like failure().
const char *audioOutput();

} // namespace gststartup
