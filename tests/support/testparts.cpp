// The fake player's meta-object code is built once, here, for every test that uses it.
#include "tests/support/testparts.h"
