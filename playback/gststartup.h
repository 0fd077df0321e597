#pragma once

#include <QString>

// GStreamer's start-up and the search for an audio output, once per process. Loading the
// plug-in registry and asking the sound server take tens of milliseconds and bring in the
// sound libraries, so the player asks for them on its engine's thread (see
// IMediaPlayer::prepare), never on the user-interface thread.
namespace gststartup {

// Why GStreamer could not be started, empty when it was. The first call does the start-up on
// the calling thread; calls meanwhile from other threads wait for it.
QString failure();
// The audio output element recordings are played into ("pulsesink", "alsasink"), empty when the
// system offers none; waits like failure().
const char *audioOutput();

} // namespace gststartup
