#pragma once

// The hosts of the maker's site and its administration mailbox that a build of the program
// talks to. Each executable links one set of them (see online/CMakeLists.txt): the program the
// configured site, a test build a local or a closed one.
namespace sitehosts {
extern const char *const kSiteHost; // bare host, may carry ":port"
extern const char *const kWwwHost; // the www host, may carry ":port"
extern const char *const kAdminMailbox;
} // namespace sitehosts
