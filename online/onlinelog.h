#pragma once

#include "core/corelog.h"

// Downloads from the maker's site, the address lookup and the update check.
Q_DECLARE_LOGGING_CATEGORY(lcOnline)
