#pragma once
// Steam's dynamic collections: a collection the player made from a filter of
// Steam's library (its "filterSpec", format version 2) holds whatever app the
// filter admits today, plus the apps added by hand, less those removed by
// hand. Steam keeps the filter as JSON inside the collection's value in
// cloud-storage-namespace-1.json:
//   {"nFormatVersion": 2, "strSearchText": "...", "setSuggestions": {},
//    "filterGroups": [{"rgOptions": [ints], "bAcceptUnion": bool}, ...]}
// A group's meaning is its position; an app passes a group with no options,
// else when one of its options holds (bAcceptUnion) or all of them hold; it
// must pass every group and match the search text.
//
// What each position and option means is taken from Steam's own library
// code (its client's JavaScript, as mirrored publicly): the same tests, on
// what Vorlamix knows offline of an app. What cannot be known offline (a
// friend's games, a subscription, the platform) and what the client of today
// does not know either (a position or an option value beyond its tables) is
// passed over: it narrows nothing, and GroupsPassedOver lists it so that the
// caller can say once what it does instead.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlamix {

// What is known offline of one app, handed in by the caller.
struct TFilterApp {
  uint32_t AppId = 0;
  std::string Name;          // as Steam's library shows it
  std::string Type;          // appinfo common/type as written ("game", "Tool", "Demo", "music", ...); "" unknown
  bool NonSteam = false;     // a shortcut the player added (its type is "" then)
  bool Installed = false;    // on this machine
  int64_t LastPlayed = 0;    // Unix seconds, 0 for never
  // Store category ids (appinfo common/category); nothing when unknown, and
  // then no feature that rests on them holds, as in Steam without them.
  std::optional<std::vector<int>> Categories;
  std::vector<int> StoreTags;    // store tag ids
  int DeckCategory = 0;          // 3 verified, 2 playable, 1 unsupported, 0 unknown
  std::string ControllerSupport; // "full", "partial", "" (lower case)
};

struct TFilterGroup {
  size_t Position = 0; // its index in filterGroups: what kind of group it is
  std::vector<int64_t> Options;
  bool Union = false;  // bAcceptUnion: any one option suffices, else all must hold
};
struct TFilterSpec {
  int FormatVersion = 2;
  std::string SearchText; // as the player typed it
  std::vector<TFilterGroup> Groups;
};

// Bounds on a filter read from a file: Steam writes 7 to 9 groups, each
// with a few options (store tags: tens at most). Beyond these a filter is
// refused rather than judged.
inline constexpr size_t MaxFilterGroups = 32;
inline constexpr size_t MaxFilterOptions = 1024; // per group
inline constexpr size_t MaxSearchTextBytes = 1024;

// The filter of a parsed collection value (the object holding "filterSpec"),
// or nothing, and `why` in words, when there is none, its format version is
// not 2 (as Steam, which reads no other), a field has a wrong type, an
// option is no integer in the 64-bit range, or a bound above is passed.
// Never throws.
std::optional<TFilterSpec> ParseFilterSpec(const nlohmann::json& value, std::string* why = nullptr);

enum class TFilterGroupKind {
  AppType,   // 0: EAppType bits: 1 game, 2 application, 4 tool, 2048 video, 8192 soundtrack, ...
  PlayState, // 1: 1 installed, 2 ready to play, 3 played, 4 unplayed, 5 on this platform
  Features,  // 2: controller, VR, cards, workshop, achievements, players, cloud, Remote Play, Steam Deck, ...
  Genres,    // 3: genre tag ids, which Steam's library does not filter by: admits every app
  StoreTags, // 4: store tag ids
  Partner,   // 5: 4000 an EA Play subscription
  Friends,   // 6: friends' account ids (games a friend owns)
  Unknown,   // 7 on: no group Steam's library reads today
};
TFilterGroupKind GroupKind(size_t position);

// The options of a filter that are passed over, by group.
struct TPassedOver {
  size_t Position = 0;
  TFilterGroupKind Kind = TFilterGroupKind::Unknown;
  std::vector<int64_t> Options;
};
std::vector<TPassedOver> GroupsPassedOver(const TFilterSpec& filter);

// Whether `app` passes every group of `filter` and matches its search text.
bool FilterAdmits(const TFilterSpec& filter, const TFilterApp& app);

// One dynamic collection of the player's.
struct TDynamicCollection {
  std::optional<TFilterSpec> Filter; // nothing when it cannot be read
  std::string Why;                   // why not, in words
  std::set<uint32_t> Added;          // joins even what the filter does not admit
  std::set<uint32_t> Removed;        // left out even when the filter admits it
};
// Whether the collection holds `app`: removed by hand, no; added by hand,
// yes; else what the filter says (a filter that cannot be read admits
// nothing, so only the apps added by hand are in it).
bool DynamicCollectionHolds(const TDynamicCollection& collection, const TFilterApp& app);

} // namespace vorlamix
