/*
 * Defines the logging category declared in playbacklog.h, under the name "playback".
 */
#include "playback/playbacklog.h"

SONDREL_LOGGING_CATEGORY(lcPlayback, "playback")
