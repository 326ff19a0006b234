#pragma once
// Writes Steam's binary appinfo.vdf in the three formats written since 2017,
// for fixtures: each app gets appinfo/common/{name,type} and a few other keys
// of every value type.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorlamix::test {

struct TAppInfoEntry {
  uint32_t AppId;
  std::string Type;
  size_t Padding = 0; // extra bytes of a "blob" string in the entry
  // A value of a type no reader knows (0x0C, as a later Steam might write)
  // right after common/type.
  bool UnknownTypeAfterType = false;
  // What the pick's filters read; written only when set. Numbers go in as
  // 32-bit integers, or as strings with NumbersAsText (Steam has written both).
  std::optional<int> DeckCategory;
  std::string ControllerSupport;
  std::vector<int> Genres;
  std::vector<int> StoreTags; // common/store_tags, "0", "1", ... in this order
  std::optional<int> ReviewPercentage;
  // common/category: "category_N" set to 1 for each id, after the Deck's
  // section (whose "category" key the indexed format shares). An empty list
  // writes an empty section.
  std::optional<std::vector<int>> Categories;
  bool NumbersAsText = false;
  std::string Name; // "" writes "App <id>"
  // common/name_localized: Steam's language name -> the name in it.
  std::vector<std::pair<std::string, std::string>> LocalizedNames;
};

// `magic`: 0x07564427, 0x07564428 or 0x07564429.
std::string AppInfoFile(uint32_t magic, const std::vector<TAppInfoEntry>& apps);

// How shards are laid out, as Steam has written them since November 2026.
struct TShardLayout {
  uint32_t Magic = 0x0756442A;
  // The n bytes of per-app facts after each index record, taken in turn
  // (64 when empty).
  std::vector<uint32_t> FactBytes;
  // Which shard an app goes to; its id modulo 256 when not set.
  std::function<uint32_t(uint32_t)> ShardOf;
};
// One shard numbered `index` holding `apps`, with its own key table, every
// size and checksum right.
std::string AppInfoShard(uint32_t index, const std::vector<TAppInfoEntry>& apps, const TShardLayout& layout = {});
// All 256 shards, the empty ones too: "appinfo_00.vdf" -> bytes.
std::map<std::string, std::string> AppInfoShards(const std::vector<TAppInfoEntry>& apps,
                                                 const TShardLayout& layout = {});
// Sets both checksums of a shard's header to what its present bytes give,
// as a writer that lies in a field (but checks its sums) would.
void ResealShard(std::string& shard);

} // namespace vorlamix::test
