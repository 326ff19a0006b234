#include "app/Startup.h"

namespace vorlamix {

// On Windows the registry is the one place to ask.
std::vector<std::string> SteamPlaces() { return {}; }

std::string DefaultSteamPath() { return {}; }

} // namespace vorlamix
