/*
 * Defines the core layer's category, with debug messages off by default.
 */
#include "core/corelog.h"

SONDREL_LOGGING_CATEGORY(lcCore, "core")
