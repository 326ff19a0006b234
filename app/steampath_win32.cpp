#include "app/Startup.h"

namespace vorlamix {

// On Windows the registry is the one place to ask.
std::string DefaultSteamPath() { return {}; }

} // namespace vorlamix
