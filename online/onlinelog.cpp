#include "online/onlinelog.h"

SONDREL_LOGGING_CATEGORY(lcOnline, "online")
