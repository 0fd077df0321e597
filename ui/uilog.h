#pragma once

#include "core/corelog.h"

// The windows.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
