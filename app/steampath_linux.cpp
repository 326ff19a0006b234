#include "app/Startup.h"
#include "platform/FileSys.h"

namespace vorlamix {

// Where Steam's Linux and macOS clients (native, Flatpak or Snap) keep their
// files.
std::vector<std::string> SteamPlaces() {
  const std::string home = GetEnv("HOME");
  if (home.empty()) return {};
  std::vector<std::string> places;
  for (const char* place : {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                            "/.var/app/com.valvesoftware.Steam/data/Steam", "/snap/steam/common/.local/share/Steam",
                            "/Library/Application Support/Steam"})
    places.push_back(home + place);
  return places;
}

std::string DefaultSteamPath() {
  for (const std::string& place : SteamPlaces())
    if (FileType(place) == 2) return place;
  return {};
}

} // namespace vorlamix
