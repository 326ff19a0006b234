#pragma once
// Steam's app information cache, appcache/appinfo.vdf: binary KeyValues for
// every app the client knows. Only each app's common/type and common/name,
// and the few common/ values the pick's filters read, are taken, and only for
// the apps asked about; the other entries are stepped
// over by their size without being read, so a file of 100 MB costs a few
// reads of its headers rather than a copy of it in memory.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

struct TAppCommon {
  // appinfo/appid: the app the entry says it describes (0 when it says none).
  uint32_t AppId = 0;
  std::string Type; // as written: "game", "Tool", "Beta", ... ("" when the entry has none)
  std::string Name; // "" when the entry has none
  // What the pick's filters read, each from common/:
  // steam_deck_compatibility/category: 3 verified, 2 playable, 1 unsupported, 0 unknown (also when missing).
  int DeckCategory = 0;
  // controller_support as written, lower-cased: "full", "partial", "" for none.
  std::string ControllerSupport;
  // genres: Steam's genre ids (1 Action, 2 Strategy, 3 RPG, ...), in the order written.
  std::vector<int> Genres;
  // store_tags: the store's tag ids (1716 Roguelike, 3871 2D, ...), most
  // voted first, as written; at most 64.
  std::vector<int> StoreTags;
  // review_percentage, 0 to 100; -1 when missing.
  int ReviewPercentage = -1;
  // category: Steam's store category ids (2 Single-player, 9 Co-op, 44 Remote
  // Play Together, ...), in the order written. Nothing when the app has no
  // such section (unknown); an empty list when the section is there but
  // empty (tools, betas: none).
  std::optional<std::vector<int>> Categories;
  // common/name_localized/<LocalizedNameLanguage>: the name Steam shows in
  // the player's language ("" when it has none).
  std::string LocalizedName;
  bool operator==(const TAppCommon&) const = default;
};
using TAppCommons = std::map<uint32_t, TAppCommon>;

// Steam's name for the language whose localized names are read ("schinese",
// "" for none). Set before a scan starts; every reader takes it from here.
void SetLocalizedNameLanguage(std::string_view steamLanguage);

// App id -> type and name for the apps of `wanted` that the file describes. Nothing when the file is missing, of a format not
// known here, or damaged, and `why` (when given) says which in words ("" for
// a missing file): every length, offset and index is checked against the
// file's size, so no input can make the reader crash, loop or allocate more
// than the file's own size (and that only for an entry asked about). A value
// of a type not known here ends the reading of its own entry only.
std::optional<TAppCommons> ReadAppCommon(std::string_view bytes, const std::set<uint32_t>& wanted,
                                         std::string* why = nullptr);
std::optional<TAppCommons> ReadAppCommonFile(std::string_view path, const std::set<uint32_t>& wanted,
                                             std::string* why = nullptr);

// Whether a type from appinfo is one that can be picked: a game, a demo or a
// playtest, which Steam types "Beta" (compared without case).
bool IsPlayableType(std::string_view type);

} // namespace vorlamix
