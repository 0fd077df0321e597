/*
 * Defines the lcUi logging category that the header only declares.
 */
#include "ui/uilog.h"

SONDREL_LOGGING_CATEGORY(lcUi, "ui")
