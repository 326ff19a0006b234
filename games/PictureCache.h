#pragma once
// Store pictures kept between runs, one file per app id in the user's cache
// folder, so a second start or a Refresh asks the store only for new games.
#include "steamlib/AppId.h"
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vorlamix {

struct TCachedPicture {
  std::vector<char> Bytes;
  bool Fresh = false; // younger than MaxAgeSeconds
};

class TPictureCache {
public:
  static constexpr int64_t MaxAgeSeconds = int64_t{30} * 24 * 3600;
  static constexpr uint64_t MaxBytes = uint64_t{256} << 20; // about 4,000 large headers

  // "" keeps nothing.
  explicit TPictureCache(std::string folder) : Folder(std::move(folder)) {}
  std::optional<TCachedPicture> Load(TAppId appId) const;
  // Keeps the bytes of a picture, replacing the file atomically; false when
  // they could not be kept.
  bool Store(TAppId appId, std::span<const char> bytes) const;
  // Removes what an interrupted write left behind (once it is ten minutes
  // old), then the least recently written pictures until the rest, writes in
  // progress counted, fit MaxBytes. The pictures of `inUse` stay whatever
  // their age: the strip reads them again when it draws them.
  void Trim(uint64_t maxBytes = MaxBytes, const std::set<TAppId>& inUse = {}) const;

private:
  std::string FileFor(TAppId appId) const;
  std::string Folder;
};

} // namespace vorlamix
