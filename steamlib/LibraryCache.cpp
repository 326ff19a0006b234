#include "steamlib/LibraryCache.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

namespace vorlamix {

// Every read goes through LoadFileBeneath from the Steam folder, so no link
// below it (appcache, librarycache, the app's folder or the picture) is ever
// followed, even one swapped in between a look and the read. The listing of
// the app's folder only names candidates.
std::optional<std::vector<char>> ReadSteamHeaderPicture(std::string_view steamPath, int32_t appId, size_t maxBytes) {
  if (steamPath.empty() || appId <= 0) return std::nullopt;
  const std::string cache = "appcache\\librarycache\\";
  const std::string id = std::to_string(appId);
  const std::string folder = cache + id;
  if (auto bytes = LoadFileBeneath(steamPath, folder + "\\header.jpg", maxBytes)) return bytes;
  if (const auto listing = ReadDir(std::string(steamPath) + "\\" + folder)) {
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
      if (name == "." || name == "..") continue;
      if (auto bytes = LoadFileBeneath(steamPath, folder + "\\" + name + "\\header.jpg", maxBytes)) return bytes;
    }
  }
  return LoadFileBeneath(steamPath, cache + id + "_header.jpg", maxBytes);
}

std::optional<std::vector<char>> ReadGridPicture(std::string_view steamPath, std::string_view account, uint32_t id,
                                                 size_t maxBytes) {
  if (steamPath.empty() || account.empty() || account.find_first_of("/\\.") != std::string_view::npos) return std::nullopt;
  const std::string grid = "userdata\\" + std::string(account) + "\\config\\grid\\" + std::to_string(id);
  for (const char* type : {".png", ".jpg"})
    if (auto bytes = LoadFileBeneath(steamPath, grid + type, maxBytes)) return bytes;
  return std::nullopt;
}

} // namespace vorlamix
