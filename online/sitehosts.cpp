#include "online/sitehosts.h"

// Given by the build for each set of hosts; there is no default to fall back on.
const char *const sitehosts::kSiteHost = SONDREL_SITE_HOST;
const char *const sitehosts::kWwwHost = SONDREL_WWW_HOST;
const char *const sitehosts::kAdminMailbox = SONDREL_ADMIN_MAILBOX;
