#include "steamlib/LibraryCache.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

namespace vorlamix {
namespace {

// A plain file inside the cache, its links refused.
std::optional<std::vector<char>> ReadPlain(const std::string& path) {
  if (FileType(path) != 1 || IsLink(path)) return std::nullopt;
  return LoadFileBytes(path);
}

} // namespace

std::optional<std::vector<char>> ReadSteamHeaderPicture(std::string_view steamPath, int32_t appId) {
  if (steamPath.empty() || appId <= 0) return std::nullopt;
  const std::string cache = std::string(steamPath) + "\\appcache\\librarycache";
  const std::string id = std::to_string(appId);
  const std::string folder = cache + "\\" + id;
  if (FileType(folder) == 2 && !IsLink(folder)) {
    if (auto bytes = ReadPlain(folder + "\\header.jpg")) return bytes;
    if (const auto listing = ReadDir(folder)) {
      for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
        if (name == "." || name == "..") continue;
        const std::string inner = folder + "\\" + name;
        if (FileType(inner) != 2 || IsLink(inner)) continue;
        if (auto bytes = ReadPlain(inner + "\\header.jpg")) return bytes;
      }
    }
  }
  return ReadPlain(cache + "\\" + id + "_header.jpg");
}

} // namespace vorlamix
