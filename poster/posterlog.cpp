/*
 * Defines the lcPoster logging category that posterlog.h declares for its includers.
 */
#include "poster/posterlog.h"

SONDREL_LOGGING_CATEGORY(lcPoster, "poster")
