#include "steamlib/LibraryCache.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

namespace vorlamix {

// Every read goes through LoadFileBeneath from the Steam folder, so no link
// below it (appcache, librarycache, the app's folder or the picture) is ever
// followed, even one swapped in between a look and the read. The listing of
// the app's folder only names candidates.
namespace {

// Far more entries than any player's cache holds (a few per app ever seen).
constexpr size_t MaxListedNames = 1 << 20;

} // namespace

std::optional<TPictureNames> ListSteamPictureCache(std::string_view steamPath) {
  const std::string folder = std::string(steamPath) + "\\appcache\\librarycache";
  if (steamPath.empty() || FileType(folder) == 0) return TPictureNames{};
  const auto listing = ReadDir(folder);
  if (!listing) return std::nullopt;
  TPictureNames names;
  for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
    if (names.size() >= MaxListedNames) return std::nullopt;
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    names.insert(std::move(name));
  }
  return names;
}

std::set<TAppId> AppsInPictureCache(const TPictureNames& names) {
  std::set<TAppId> apps;
  for (const std::string& name : names) {
    const size_t digits = name.find_first_not_of("0123456789");
    if (digits == 0 || (digits != std::string::npos && name[digits] != '_')) continue;
    if (const auto id = ParseAppId(std::string_view(name).substr(0, digits))) apps.insert(*id);
  }
  return apps;
}

std::optional<std::vector<char>> ReadSteamHeaderPicture(std::string_view steamPath, TAppId appId, size_t maxBytes,
                                                        const TPictureNames* listed) {
  if (steamPath.empty() || appId == 0) return std::nullopt;
  const std::string cache = "appcache\\librarycache\\";
  const std::string id = std::to_string(appId);
  const std::string folder = cache + id;
  // Listed names are kept in lower case: Windows finds "_Header.JPG" too.
  const bool folderThere = !listed || listed->contains(id);
  const bool flatThere = !listed || listed->contains(id + "_header.jpg");
  if (folderThere) {
    if (auto bytes = LoadFileBeneath(steamPath, folder + "\\header.jpg", maxBytes)) return bytes;
    if (const auto listing = ReadDir(std::string(steamPath) + "\\" + folder)) {
      for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
        if (name == "." || name == "..") continue;
        if (auto bytes = LoadFileBeneath(steamPath, folder + "\\" + name + "\\header.jpg", maxBytes)) return bytes;
      }
    }
  }
  if (!flatThere) return std::nullopt;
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
