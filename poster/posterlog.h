#pragma once

#include "core/corelog.h"

// Poster decoding and preparation.
Q_DECLARE_LOGGING_CATEGORY(lcPoster)
