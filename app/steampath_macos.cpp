#include "app/Options.h"
#include "app/Startup.h"
#include "platform/FileSys.h"

namespace vorlamix {

// Where Steam's macOS client keeps its files.
std::vector<std::string> SteamPlaces() {
  const std::string home = GetEnv("HOME");
  if (home.empty()) return {};
  return {home + "/Library/Application Support/Steam"};
}

std::string DefaultSteamPath() {
  for (const std::string& place : SteamPlaces())
    if (FileType(place) == 2) return place;
  return {};
}

// As UserConfigFolder and UserCacheFolder find them.
std::string SettingsFolderHelp() { return "~/Library/Application Support/Vorlamix"; }
std::string CacheFolderHelp() { return "~/Library/Caches/Vorlamix"; }

} // namespace vorlamix
