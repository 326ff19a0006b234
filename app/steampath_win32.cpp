#include "app/Options.h"
#include "app/Startup.h"

namespace vorlamix {

// On Windows the registry is the one place to ask.
std::vector<std::string> SteamPlaces() { return {}; }

std::string DefaultSteamPath() { return {}; }

// As UserConfigFolder and UserCacheFolder find them.
std::string SettingsFolderHelp() { return "%APPDATA%\\Vorlamix"; }
std::string CacheFolderHelp() { return "%LOCALAPPDATA%\\Vorlamix\\cache"; }

} // namespace vorlamix
