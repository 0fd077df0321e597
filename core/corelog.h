#pragma once

#include <QLoggingCategory>

// Each layer of the program logs under a category of its own, "sondrel.<layer>", with qCDebug
// only: nothing is written unless a fault report asks for it, e.g.
// QT_LOGGING_RULES="sondrel.*.debug=true" sondrel (README, "Reporting a fault").
#define SONDREL_LOGGING_CATEGORY(name, layer) Q_LOGGING_CATEGORY(name, "sondrel." layer, QtInfoMsg)

// The process-wide values and the file kinds.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
