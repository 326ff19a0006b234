#pragma once
// Writes Steam's binary appinfo.vdf in the three formats written since 2017,
// for fixtures: each app gets appinfo/common/{name,type} and a few other keys
// of every value type.
#include <cstdint>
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
  std::optional<int> ReviewPercentage;
  // common/category: "category_N" set to 1 for each id, after the Deck's
  // section (whose "category" key the indexed format shares). An empty list
  // writes an empty section.
  std::optional<std::vector<int>> Categories;
  bool NumbersAsText = false;
  std::string Name; // "" writes "App <id>"
};

// `magic`: 0x07564427, 0x07564428 or 0x07564429.
std::string AppInfoFile(uint32_t magic, const std::vector<TAppInfoEntry>& apps);

} // namespace vorlamix::test
