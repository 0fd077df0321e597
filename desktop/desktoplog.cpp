/*
 * Defines lcDesktop, the category the desktop sources pass to qCDebug.
 */
#include "desktop/desktoplog.h"

SONDREL_LOGGING_CATEGORY(lcDesktop, "desktop")
