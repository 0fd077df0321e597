#pragma once

#include "core/corelog.h"

// The session bus: media controls, one copy at a time, startup notification.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
