#include "steamlib/FilterSpec.h"

#include "platform/Text.h"
#include "platform/Unicode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace vorlamix {
namespace {

// Steam's EAppType values, each one bit but the last two; the app-type group
// compares them with the app's type. Values beyond these are passed over.
constexpr std::array<int64_t, 20> AppTypes = {0,    1,    2,    4,    8,    16,   32,    64,    128,        256,
                                              512,  1024, 2048, 4096, 8192, 16384, 32768, 65536, 1073741824, -2147483648LL};
constexpr int64_t AppTypeGame = 1, AppTypeVideo = 2048;

// The library sorts apps by a canonical type, one of its five type boxes
// (games, soundtracks, software, videos, tools); what Steam folds into which
// box is not public. Taken here: a demo, a playtest ("Beta") and a shortcut
// the player added are games; a series is a video; any other type is its
// own EAppType bit. Nothing for an app of unknown type: no type option holds.
std::optional<int64_t> CanonicalAppType(const TFilterApp& app) {
  if (app.NonSteam) return AppTypeGame;
  const std::string type = Lower(app.Type);
  static const std::array<std::pair<const char*, int64_t>, 17> Names = {{
      {"game", AppTypeGame}, {"demo", AppTypeGame}, {"beta", AppTypeGame}, {"application", 2}, {"tool", 4},
      {"dlc", 32}, {"guide", 64}, {"driver", 128}, {"config", 256}, {"hardware", 512}, {"franchise", 1024},
      {"video", AppTypeVideo}, {"series", AppTypeVideo}, {"plugin", 4096}, {"music", 8192}, {"comic", 32768},
      {"episode", AppTypeVideo},
  }};
  for (const auto& [name, bit] : Names)
    if (type == name) return bit;
  return std::nullopt;
}

bool Has(const std::vector<int>& list, int64_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Whether the app has one of these store categories; none when its
// categories are unknown, as Steam's own test is false without them.
bool HasCategory(const TFilterApp& app, std::initializer_list<int> ids) {
  if (!app.Categories) return false;
  return std::any_of(ids.begin(), ids.end(), [&](int id) { return Has(*app.Categories, id); });
}

// Steam's features group: option -> the store categories (and appinfo
// facts) that make it hold, as the library tests them.
bool FeatureHolds(int64_t option, const TFilterApp& app) {
  switch (option) {
  case 1: return app.ControllerSupport == "full" || HasCategory(app, {28});                   // full controller
  case 2: return !app.ControllerSupport.empty() || HasCategory(app, {28, 18});                // partial or full
  case 3: return HasCategory(app, {31});                                                      // VR
  case 4: return HasCategory(app, {29});                                                      // trading cards
  case 5: return HasCategory(app, {30});                                                      // workshop
  case 6: return HasCategory(app, {22});                                                      // achievements
  case 7: return HasCategory(app, {2});                                                       // single-player
  case 8: return HasCategory(app, {1, 36, 37, 27, 20, 24});                                   // any multi-player
  case 9: return HasCategory(app, {9, 38, 39});                                               // any co-op
  case 10: return HasCategory(app, {23});                                                     // Steam Cloud
  case 11: return HasCategory(app, {44});                                                     // Remote Play Together
  case 12: return app.DeckCategory >= 3;                                                      // Deck verified
  case 13: return app.DeckCategory >= 2;                                                      // verified or playable
  case 14: return app.DeckCategory != 1;                                                      // all but unsupported
  case 15: return true;                                                                       // Steam drops it
  case 16: return HasCategory(app, {55, 56});                                                 // PS4 controller
  case 17: return HasCategory(app, {56});                                                     // PS4 by Bluetooth
  case 18: return HasCategory(app, {57, 58});                                                 // PS5 controller
  case 19: return HasCategory(app, {58});                                                     // PS5 by Bluetooth
  case 20: return HasCategory(app, {59});                                                     // Steam Input API
  case 21: return HasCategory(app, {60});                                                     // gamepad preferred
  case 22: return HasCategory(app, {61});                                                     // HDR
  case 23: return HasCategory(app, {62});                                                     // Family Sharing
  default: return false;                                                                      // 0, "ignored"
  }
}

// Whether an option can be judged offline by the tests here. One that
// cannot is passed over: it counts as holding, so it narrows nothing (in a
// union group, the whole group then admits every app).
bool Judged(TFilterGroupKind kind, int64_t option) {
  switch (kind) {
  case TFilterGroupKind::AppType: return std::find(AppTypes.begin(), AppTypes.end(), option) != AppTypes.end();
  case TFilterGroupKind::PlayState: return option >= 0 && option <= 4; // 5, the platform, is not known offline
  case TFilterGroupKind::Features: return option >= 0 && option <= 23;
  case TFilterGroupKind::Genres: return true;
  case TFilterGroupKind::StoreTags: return option > 0 && option <= std::numeric_limits<int32_t>::max();
  case TFilterGroupKind::Partner:
  case TFilterGroupKind::Friends:
  case TFilterGroupKind::Unknown: return false;
  }
  return false;
}

// A judged option on one app.
bool Holds(TFilterGroupKind kind, int64_t option, const TFilterApp& app) {
  switch (kind) {
  case TFilterGroupKind::AppType: return CanonicalAppType(app) == option;
  case TFilterGroupKind::PlayState:
    switch (option) {
    case 1: return app.Installed && CanonicalAppType(app) != AppTypeVideo; // a video is streamed, never installed
    case 2: return app.Installed;
    case 3: return app.LastPlayed > 0;
    case 4: return app.LastPlayed == 0;
    default: return false;
    }
  case TFilterGroupKind::Features: return FeatureHolds(option, app);
  case TFilterGroupKind::Genres: return true; // Steam's library reads this group for its tooltip only
  case TFilterGroupKind::StoreTags: return Has(app.StoreTags, option);
  default: return true;
  }
}

bool GroupAdmits(const TFilterGroup& group, const TFilterApp& app) {
  if (group.Options.empty()) return true;
  const TFilterGroupKind kind = GroupKind(group.Position);
  const auto holds = [&](int64_t option) { return !Judged(kind, option) || Holds(kind, option, app); };
  return group.Union ? std::any_of(group.Options.begin(), group.Options.end(), holds)
                     : std::all_of(group.Options.begin(), group.Options.end(), holds);
}

// Steam compares the lower-cased text with the lower-cased name, anywhere in
// it, or with the app id written out. Folded here (case, width, marks), so
// "pokemon" finds "Pokémon" too, which Steam's lower case alone does not.
bool SearchMatches(const std::string& text, const TFilterApp& app) {
  if (text.empty() || text == std::to_string(app.AppId)) return true;
  return FoldedKey(app.Name).find(FoldedKey(text)) != std::string::npos;
}

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}
std::nullopt_t NoFilter(std::string* why, std::string reason) {
  Refuse(why, std::move(reason));
  return std::nullopt;
}

// One entry of filterGroups at `position` into `group`; false and why when
// its shape is wrong.
bool ParseGroup(const nlohmann::json& entry, size_t position, TFilterGroup* group, std::string* why) {
  const std::string where = "filter group " + std::to_string(position);
  group->Position = position;
  group->Union = position == 0; // Steam's defaults: any app type, all of the rest
  if (entry.is_null()) return true;
  if (!entry.is_object()) return Refuse(why, where + " is no object");
  if (const auto union_ = entry.find("bAcceptUnion"); union_ != entry.end()) {
    if (!union_->is_boolean()) return Refuse(why, where + ": bAcceptUnion is no true or false");
    group->Union = union_->get<bool>();
  }
  const auto options = entry.find("rgOptions");
  if (options == entry.end() || options->is_null()) return true;
  if (!options->is_array()) return Refuse(why, where + ": rgOptions is no list");
  if (options->size() > MaxFilterOptions)
    return Refuse(why, where + " has " + std::to_string(options->size()) + " options, more than " +
                           std::to_string(MaxFilterOptions));
  group->Options.reserve(options->size());
  for (const nlohmann::json& option : *options) {
    if (!option.is_number_integer()) return Refuse(why, where + ": an option is no whole number (" + option.type_name() + ")");
    if (option.is_number_unsigned() && option.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      return Refuse(why, where + ": an option is past the 64-bit range");
    const int64_t value = option.get<int64_t>();
    // Steam drops "Steam Deck unsupported" from the features when it reads a
    // filter: its box only clears the other Deck options.
    if (GroupKind(position) == TFilterGroupKind::Features && value == 15) continue;
    group->Options.push_back(value);
  }
  return true;
}

} // namespace

TFilterGroupKind GroupKind(size_t position) {
  switch (position) {
  case 0: return TFilterGroupKind::AppType;
  case 1: return TFilterGroupKind::PlayState;
  case 2: return TFilterGroupKind::Features;
  case 3: return TFilterGroupKind::Genres;
  case 4: return TFilterGroupKind::StoreTags;
  case 5: return TFilterGroupKind::Partner;
  case 6: return TFilterGroupKind::Friends;
  default: return TFilterGroupKind::Unknown;
  }
}

std::optional<TFilterSpec> ParseFilterSpec(const nlohmann::json& value, std::string* why) {
  if (!value.is_object()) return NoFilter(why, "the collection is no object");
  const auto given = value.find("filterSpec");
  if (given == value.end()) return NoFilter(why, "the collection has no filter");
  if (!given->is_object()) return NoFilter(why, "its filter is no object");
  TFilterSpec filter;
  const auto version = given->find("nFormatVersion");
  if (version == given->end() || !version->is_number_integer())
    return NoFilter(why, "its filter has no format version number");
  if (*version != 2) return NoFilter(why, "its filter is of format version " + version->dump() + ", not 2");
  if (const auto text = given->find("strSearchText"); text != given->end() && !text->is_null()) {
    if (!text->is_string()) return NoFilter(why, "its search text is no text");
    filter.SearchText = text->get<std::string>();
    if (filter.SearchText.size() > MaxSearchTextBytes)
      return NoFilter(why, "its search text is longer than " + std::to_string(MaxSearchTextBytes) + " bytes");
  }
  const auto groups = given->find("filterGroups");
  if (groups == given->end() || groups->is_null()) return filter;
  if (!groups->is_array()) return NoFilter(why, "its filter groups are no list");
  if (groups->size() > MaxFilterGroups)
    return NoFilter(why, "its filter has " + std::to_string(groups->size()) + " groups, more than " +
                           std::to_string(MaxFilterGroups));
  for (size_t position = 0; position < groups->size(); ++position) {
    TFilterGroup group;
    if (!ParseGroup((*groups)[position], position, &group, why)) return std::nullopt;
    filter.Groups.push_back(std::move(group));
  }
  return filter;
}

std::vector<TPassedOver> GroupsPassedOver(const TFilterSpec& filter) {
  std::vector<TPassedOver> passed;
  for (const TFilterGroup& group : filter.Groups) {
    TPassedOver entry{group.Position, GroupKind(group.Position), {}};
    for (const int64_t option : group.Options)
      if (!Judged(entry.Kind, option)) entry.Options.push_back(option);
    if (!entry.Options.empty()) passed.push_back(std::move(entry));
  }
  return passed;
}

bool FilterAdmits(const TFilterSpec& filter, const TFilterApp& app) {
  for (const TFilterGroup& group : filter.Groups)
    if (!GroupAdmits(group, app)) return false;
  return SearchMatches(filter.SearchText, app);
}

bool DynamicCollectionHolds(const TDynamicCollection& collection, const TFilterApp& app) {
  if (collection.Removed.count(app.AppId)) return false;
  if (collection.Added.count(app.AppId)) return true;
  return collection.Filter && FilterAdmits(*collection.Filter, app);
}

} // namespace vorlamix
