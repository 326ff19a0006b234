#pragma once
// The settings a test hands the scan, the pick and the screens, as the
// program hands them the settings file's and the command line's. Each test
// sets what it needs; fixtures put it back to the defaults.
#include "games/Settings.h"

namespace vorlamix {

inline TSettings TestSettings;

} // namespace vorlamix
