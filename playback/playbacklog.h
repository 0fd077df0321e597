#pragma once

#include "core/corelog.h"

// The catalogue, the player and the playback run.
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
