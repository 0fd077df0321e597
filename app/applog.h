#pragma once

#include "core/corelog.h"

// The program's start and end.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
