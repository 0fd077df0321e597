/*
 * Defines the logging category behind lcApp, which main.cpp logs through.
 */
#include "app/applog.h"

SONDREL_LOGGING_CATEGORY(lcApp, "app")
