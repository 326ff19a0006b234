/*
 * Keeps pictures on disk as one file per app id and holds the folder to a size limit. Store writes
 * a file, Load reads it back and tells from its modification time whether it is still fresh, and
 * Trim deletes the oldest ones. The object remembers only the folder, so every call looks at the
 * disk anew.
 */
#include "games/PictureCache.h"

#include "games/SteamApp.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vorlamix {
namespace {

constexpr std::string_view Suffix = ".picture";

int64_t NowUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Only names this cache writes: digits and the suffix.
bool IsPictureName(std::string_view name) {
  if (!name.ends_with(Suffix) || name.size() == Suffix.size()) return false;
  return std::all_of(name.begin(), name.end() - Suffix.size(), [](char c) { return c >= '0' && c <= '9'; });
}

// A picture being written goes to "<id>.picture.<something>" first and is
// renamed over "<id>.picture"; a program ended meanwhile leaves it behind.
bool IsTemporaryName(std::string_view name) {
  // In "440.picture.x1" the suffix starts at 3 and ends before 11, where the second dot stands,
  // and "440.picture" must pass as a picture name. "440.picture." with nothing after the dot is
  // refused.
  const size_t dot = name.find(Suffix);
  return dot != std::string_view::npos && dot + Suffix.size() + 1 < name.size() &&
         name[dot + Suffix.size()] == '.' && IsPictureName(name.substr(0, dot + Suffix.size()));
}

// Older than any write in progress can be, even on a slow disk.
constexpr int64_t StaleTemporarySeconds = 600;

} // namespace

std::string TPictureCache::FileFor(TAppId appId) const {
  return Folder + "/" + std::to_string(appId) + std::string(Suffix);
}

std::optional<TCachedPicture> TPictureCache::Load(TAppId appId) const {
  if (Folder.empty() || appId == 0) return std::nullopt;
  const std::string file = FileFor(appId);
  const auto info = FileInfo(file);
  if (!info || IsLink(file)) return std::nullopt;
  auto bytes = LoadFileBytes(file, MaxPictureFileBytes);
  if (!bytes) return std::nullopt;
  // An old picture is still returned, only not marked fresh, so the caller can choose to show it.
  return TCachedPicture{std::move(*bytes), NowUnixSeconds() - info->ModifiedUnixSeconds < MaxAgeSeconds};
}

bool TPictureCache::Store(TAppId appId, std::span<const char> bytes) const {
  if (Folder.empty() || appId == 0) return false;
  if (MakeFolders(Folder) && ReplaceFile(FileFor(appId), {bytes.data(), bytes.size()}, 0644)) return true;
  std::fprintf(stderr, "vorlamix: cannot keep the picture of %u in %s\n", static_cast<unsigned>(appId), NativePath(Folder).c_str());
  return false;
}

void TPictureCache::Trim(uint64_t maxBytes, const std::set<TAppId>& inUse) const {
  if (Folder.empty()) return;
  const auto listing = ReadDir(Folder);
  if (!listing) return;
  struct TFile {
    std::string Path;
    TFileInfo Info;
  };
  std::vector<TFile> files;
  uint64_t total = 0;
  const int64_t now = NowUnixSeconds();
  for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
    const bool temporary = IsTemporaryName(name);
    // Files of other names are neither counted nor removed.
    if (!temporary && !IsPictureName(name)) continue;
    const std::string path = Folder + "/" + name;
    const auto info = FileInfo(path);
    if (!info) continue;
    // If the removal fails, the file goes on to be counted, as it still takes up space.
    if (temporary && now - info->ModifiedUnixSeconds > StaleTemporarySeconds && RemoveFile(path)) continue;
    total += info->Size;
    // One still being written counts, but stays; so does one in use.
    if (!temporary && !inUse.count(std::atoi(name.c_str()))) files.push_back({path, *info});
  }
  std::sort(files.begin(), files.end(),
            [](const TFile& a, const TFile& b) { return a.Info.ModifiedUnixSeconds < b.Info.ModifiedUnixSeconds; });
  // Oldest first, until the total fits: 270 MB with a limit of 256 loses files of 10 and 10 and
  // stops at 250. A file that cannot be removed is not subtracted, so the next one goes instead.
  // The total may stay above the limit when files in use fill it.
  for (const TFile& file : files) {
    if (total <= maxBytes) break;
    if (RemoveFile(file.Path)) total -= file.Info.Size;
  }
}

} // namespace vorlamix
