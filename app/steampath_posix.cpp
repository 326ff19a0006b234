#include "app/Startup.h"
#include "platform/FileSys.h"

namespace vorlamix {

// Where Steam's Linux and macOS clients (native or Flatpak) keep their files.
std::string DefaultSteamPath() {
  const std::string home = GetEnv("HOME");
  if (home.empty()) return {};
  for (const char* place : {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                            "/.var/app/com.valvesoftware.Steam/data/Steam", "/Library/Application Support/Steam"})
    if (FileType(home + place) == 2) return home + place;
  return {};
}

} // namespace vorlamix
