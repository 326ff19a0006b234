#include "app/Options.h"
#include "app/Startup.h"
#include "platform/FileSys.h"

namespace vorlamix {

// Where Steam's Linux client keeps its files: native, Flatpak or Snap.
std::vector<std::string> SteamPlaces() {
  const std::string home = GetEnv("HOME");
  if (home.empty()) return {};
  std::vector<std::string> places;
  for (const char* place : {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                            "/.var/app/com.valvesoftware.Steam/data/Steam", "/snap/steam/common/.local/share/Steam"})
    places.push_back(home + place);
  return places;
}

std::string DefaultSteamPath() {
  for (const std::string& place : SteamPlaces())
    if (FileType(place) == 2) return place;
  return {};
}

// As UserConfigFolder and UserCacheFolder find them (the XDG base directories).
std::string SettingsFolderHelp() { return "$XDG_CONFIG_HOME/vorlamix or ~/.config/vorlamix"; }
std::string CacheFolderHelp() { return "$XDG_CACHE_HOME/vorlamix or ~/.cache/vorlamix"; }

} // namespace vorlamix
