// Steam's dynamic collections: which apps a filter admits, group by group,
// with what was added and removed by hand on top, what is passed over, and
// filters from a damaged or hostile file. The option values are those of
// Steam's own library code (its client's JavaScript, as mirrored publicly);
// the store category and tag ids those of Steam's store.
#include "steamlib/FilterSpec.h"
#include "steamlib/Json.h"
#include "steamlib/SteamUser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace vorlamix {
namespace {

const std::string Fixtures = VX_FIXTURES "/steamuser/";

// Store categories: 1 multi-player, 2 single-player, 9 co-op, 18 partial
// controller, 22 achievements, 23 cloud, 28 full controller, 29 cards,
// 30 workshop, 31 VR, 36 online PvP, 38 online co-op, 44 Remote Play
// Together, 62 Family Sharing. Store tags: 19 Action, 492 Indie, 1664
// Puzzle, 1685 Co-op, 1716 Roguelike, 3871 2D.
TFilterApp App(uint32_t id, std::string name, std::string type, bool installed, bool played,
               std::optional<std::vector<int>> categories, std::vector<int> tags, int deck, std::string controller) {
  TFilterApp app;
  app.AppId = id;
  app.Name = std::move(name);
  app.Type = std::move(type);
  app.Installed = installed;
  app.LastPlayed = played ? 1765000000 : 0;
  app.Categories = std::move(categories);
  app.StoreTags = std::move(tags);
  app.DeckCategory = deck;
  app.ControllerSupport = std::move(controller);
  return app;
}

constexpr uint32_t P = 620, T = 105600, H = 1145360, V = 250820, W = 431960, S = 1059550, D = 3000000000u,
                   R = 1600000, J = 1700000, M = 1800000, O = 1900000;

std::vector<TFilterApp> Apps() {
  std::vector<TFilterApp> apps = {
      App(P, "Portal 2", "game", true, true, std::vector{2, 9, 22, 23, 28, 29, 30, 44}, {1664, 1685}, 3, "full"),
      App(T, "Terraria", "game", false, true, std::vector{1, 2, 9, 22, 29, 36, 38}, {492, 3871, 1685}, 3, "partial"),
      App(H, "Hades", "Game", true, false, std::vector{2, 22, 23, 28, 62}, {1716, 492, 19}, 3, "full"),
      App(V, "SteamVR", "Tool", true, true, std::vector{31}, {}, 1, ""),
      App(W, "Wallpaper Engine", "application", true, true, std::vector{23, 30}, {}, 0, ""),
      App(S, "Hades Original Soundtrack", "music", false, false, std::vector<int>{}, {}, 0, ""),
      App(D, "Dolphin Emulator", "", true, true, std::nullopt, {}, 0, ""),
      App(R, "ПАТОЛОГИЯ", "game", true, false, std::nullopt, {492}, 2, ""),   // features unknown
      App(J, "ペルソナ５", "game", false, true, std::vector{2}, {}, 2, "partial"), // a full-width digit
      App(M, "Behind the Scenes", "Video", true, false, std::vector<int>{}, {}, 0, ""),
      App(O, "Ōkami HD Demo", "Demo", true, false, std::vector{2, 28}, {19}, 1, "full"),
  };
  apps[6].NonSteam = true;
  return apps;
}
const std::set<uint32_t> All = {P, T, H, V, W, S, D, R, J, M, O};
std::set<uint32_t> AllBut(std::set<uint32_t> out) {
  std::set<uint32_t> rest;
  for (const uint32_t id : All)
    if (!out.count(id)) rest.insert(id);
  return rest;
}

struct TGroupRow {
  size_t Position;
  std::vector<int64_t> Options;
  bool Union;
};
// A collection value as Steam writes it: nine groups, empty but those given.
nlohmann::json Collection(const std::vector<TGroupRow>& groups, const std::string& search = "",
                          const std::vector<uint32_t>& added = {}, const std::vector<uint32_t>& removed = {}) {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < 9; ++i) list.push_back({{"rgOptions", nlohmann::json::array()}, {"bAcceptUnion", i == 0}});
  for (const TGroupRow& g : groups) {
    while (list.size() <= g.Position) list.push_back({{"rgOptions", nlohmann::json::array()}, {"bAcceptUnion", false}});
    list[g.Position] = {{"rgOptions", g.Options}, {"bAcceptUnion", g.Union}};
  }
  return {{"id", "uc-test"}, {"name", "Test"}, {"added", added}, {"removed", removed},
          {"filterSpec", {{"nFormatVersion", 2}, {"strSearchText", search}, {"filterGroups", list},
                          {"setSuggestions", nlohmann::json::object()}}}};
}

// "position:option,option;..." of what is passed over.
std::string PassedOverText(const TFilterSpec& filter) {
  std::string text;
  for (const TPassedOver& p : GroupsPassedOver(filter)) {
    if (!text.empty()) text += ';';
    text += std::to_string(p.Position) + ':';
    for (size_t i = 0; i < p.Options.size(); ++i) text += (i ? "," : "") + std::to_string(p.Options[i]);
  }
  return text;
}

std::string IdsText(const std::set<uint32_t>& ids) {
  std::string text = "{";
  for (const uint32_t id : ids) text += (text.size() > 1 ? " " : "") + std::to_string(id);
  return text + "}";
}

struct TRow {
  const char* Name;
  nlohmann::json Value;
  std::set<uint32_t> Expected;
  std::string PassedOver = "";
};

TEST(DynamicCollection, EachGroupOnAFixedSetOfApps) {
  const std::vector<TRow> rows = {
      {"no filter at all", Collection({}), All},
      {"app type: games (demos and shortcuts too)", Collection({{0, {1}, true}}), {P, T, H, D, R, J, O}},
      {"app type: games or tools", Collection({{0, {1, 4}, true}}), {P, T, H, V, D, R, J, O}},
      {"app type: games and tools at once", Collection({{0, {1, 4}, false}}), {}},
      {"app type: soundtracks or videos", Collection({{0, {8192, 2048}, true}}), {S, M}},
      {"app type: software", Collection({{0, {2}, true}}), {W}},
      {"installed (a video never is)", Collection({{1, {1}, false}}), {P, H, V, W, D, R, O}},
      {"ready to play", Collection({{1, {2}, false}}), {P, H, V, W, D, R, M, O}},
      {"played", Collection({{1, {3}, false}}), {P, T, V, W, D, J}},
      {"unplayed", Collection({{1, {4}, false}}), {H, S, R, M, O}},
      {"played or unplayed", Collection({{1, {3, 4}, true}}), All},
      {"installed and unplayed", Collection({{1, {1, 4}, false}}), {H, R, O}},
      {"co-op, any kind (unknown features hold none)", Collection({{2, {9}, false}}), {P, T}},
      {"single-player and achievements", Collection({{2, {7, 6}, false}}), {P, T, H}},
      {"VR or Remote Play Together", Collection({{2, {3, 11}, true}}), {P, V}},
      {"full controller support", Collection({{2, {1}, false}}), {P, H, O}},
      {"partial controller support or better", Collection({{2, {2}, false}}), {P, T, H, J, O}},
      {"Steam Deck verified", Collection({{2, {12}, false}}), {P, T, H}},
      {"Steam Deck playable or verified", Collection({{2, {13}, false}}), {P, T, H, R, J}},
      {"Steam Deck: all but unsupported", Collection({{2, {14}, false}}), AllBut({V, O})},
      {"Steam Deck unsupported is dropped on reading, as Steam does", Collection({{2, {15}, false}}), All},
      {"genres: Steam's library does not narrow by them", Collection({{3, {19, 21}, false}}), All},
      {"store tags: all of them", Collection({{4, {492, 1685}, false}}), {T}},
      {"store tags: any of them", Collection({{4, {492, 1685}, true}}), {P, T, H, R}},
      {"groups together: installed indie games", Collection({{0, {1}, true}, {1, {1}, false}, {4, {492}, false}}), {H, R}},
      {"added and removed on top; removed wins", Collection({{2, {9}, false}}, "", {S, W}, {T, W}), {P, S}},
      {"search: any case, anywhere in the name", Collection({}, "ORTAL"), {P}},
      {"search: the case of another script", Collection({}, "патология"), {R}},
      {"search: kana, a full-width digit typed narrow", Collection({}, "ペルソナ5"), {J}},
      {"search: marks folded", Collection({}, "okami"), {O}},
      {"search: the app id", Collection({}, "620"), {P}},
      {"search and a group", Collection({{1, {1}, false}}, "hades"), {H}},
      {"friends: passed over", Collection({{6, {12345678}, false}}), All, "6:12345678"},
      {"EA Play: passed over", Collection({{5, {4000}, false}}), All, "5:4000"},
      {"this platform: passed over", Collection({{1, {5}, false}}), All, "1:5"},
      {"a group Steam has not yet: passed over", Collection({{9, {1, 2}, true}}), All, "9:1,2"},
      {"an unknown feature among all-of narrows nothing", Collection({{2, {9, 99}, false}}), {P, T}, "2:99"},
      {"an unknown feature among any-of admits every app", Collection({{2, {9, 99}, true}}), All, "2:99"},
      {"an app type that is no EAppType", Collection({{0, {3}, true}}), All, "0:3"},
      {"a store tag out of range", Collection({{4, {-5, 1716}, false}}), {H}, "4:-5"},
  };
  for (const TRow& row : rows) {
    TDynamicCollection collection;
    collection.Filter = ParseFilterSpec(row.Value, &collection.Why);
    ASSERT_TRUE(collection.Filter) << row.Name << ": " << collection.Why;
    for (const auto& id : row.Value["added"]) collection.Added.insert(id.get<uint32_t>());
    for (const auto& id : row.Value["removed"]) collection.Removed.insert(id.get<uint32_t>());
    std::set<uint32_t> held;
    for (const TFilterApp& app : Apps())
      if (DynamicCollectionHolds(collection, app)) held.insert(app.AppId);
    EXPECT_EQ(IdsText(held), IdsText(row.Expected)) << row.Name << ": expected the second, got the first";
    EXPECT_EQ(PassedOverText(*collection.Filter), row.PassedOver) << row.Name;
  }
}

TEST(DynamicCollection, MissingFieldsTakeSteamsDefaults) {
  const auto filter = ParseFilterSpec(nlohmann::json::parse(
      R"({"filterSpec": {"nFormatVersion": 2, "filterGroups": [{"rgOptions": [1, 4]}, {"rgOptions": [1, 4]}, null, {}]}})"));
  ASSERT_TRUE(filter);
  ASSERT_EQ(filter->Groups.size(), 4u);
  EXPECT_TRUE(filter->Groups[0].Union) << "app types: any of them";
  EXPECT_FALSE(filter->Groups[1].Union) << "the rest: all of them";
  EXPECT_TRUE(filter->Groups[2].Options.empty() && filter->Groups[3].Options.empty());
  EXPECT_EQ(filter->SearchText, "");
  EXPECT_EQ(GroupKind(filter->Groups[1].Position), TFilterGroupKind::PlayState);
  const auto bare = ParseFilterSpec(nlohmann::json::parse(R"({"filterSpec": {"nFormatVersion": 2}})"));
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->Groups.empty());
}

std::string Repeated(const std::string& item, size_t times) {
  std::string list;
  for (size_t i = 0; i < times; ++i) list += (i ? "," : "") + item;
  return list;
}

// Each a collection value from a file; nothing, with a reason, when refused.
TEST(DynamicCollection, BrokenOrHostileFiltersAreRefusedOrBounded) {
  const std::string v2 = R"({"filterSpec": {"nFormatVersion": 2, )";
  struct THostile {
    const char* Name;
    std::string Text;
    bool Refused;
  };
  const std::vector<THostile> rows = {
      {"no filter", R"({"name": "x"})", true},
      {"a filter that is a number", R"({"filterSpec": 5})", true},
      {"a filter that is a list", R"({"filterSpec": []})", true},
      {"no format version", R"({"filterSpec": {"filterGroups": []}})", true},
      {"format version 3", R"({"filterSpec": {"nFormatVersion": 3}})", true},
      {"format version as text", R"({"filterSpec": {"nFormatVersion": "2"}})", true},
      {"format version 2.5", R"({"filterSpec": {"nFormatVersion": 2.5}})", true},
      {"search text a number", v2 + R"("strSearchText": 5}})", true},
      {"search text too long", v2 + R"("strSearchText": ")" + std::string(MaxSearchTextBytes + 1, 'a') + "\"}}", true},
      {"groups as text", v2 + R"("filterGroups": "all"}})", true},
      {"a group that is a number", v2 + R"("filterGroups": [7]}})", true},
      {"options as text", v2 + R"("filterGroups": [{"rgOptions": "1"}]}})", true},
      {"an option as text", v2 + R"("filterGroups": [{"rgOptions": ["3"]}]}})", true},
      {"an option with a fraction", v2 + R"("filterGroups": [{"rgOptions": [1.5]}]}})", true},
      {"an option nested", v2 + R"("filterGroups": [{"rgOptions": [[[[[[1]]]]]]}]}})", true},
      {"an option past 64 bits", v2 + R"("filterGroups": [{"rgOptions": [18446744073709551615]}]}})", true},
      {"union as text", v2 + R"("filterGroups": [{"bAcceptUnion": "yes"}]}})", true},
      {"one group too many", v2 + R"("filterGroups": [)" + Repeated("{}", MaxFilterGroups + 1) + "]}}", true},
      {"one option too many", v2 + R"("filterGroups": [{"rgOptions": [)" + Repeated("1", MaxFilterOptions + 1) + "]}]}}", true},
      {"a huge list of options", v2 + R"("filterGroups": [{"rgOptions": [)" + Repeated("4", 200000) + "]}]}}", true},
      {"as many groups as allowed", v2 + R"("filterGroups": [)" + Repeated("{}", MaxFilterGroups) + "]}}", false},
      {"as many options as allowed", v2 + R"("filterGroups": [{"rgOptions": [)" + Repeated("1", MaxFilterOptions) + "]}]}}", false},
      {"the lowest 64-bit option", v2 + R"("filterGroups": [{}, {}, {}, {}, {"rgOptions": [-9223372036854775808]}]}})", false},
      {"suggestions nested deep are not read", v2 + R"("setSuggestions": )" + std::string(40, '[') + std::string(40, ']') + "}}", false},
      {"groups and text null", v2 + R"("filterGroups": null, "strSearchText": null}})", false},
  };
  for (const THostile& row : rows) {
    const auto value = ParseBoundedJson(row.Text);
    ASSERT_TRUE(value) << row.Name << ": the test's own text is no JSON";
    std::string why;
    const auto filter = ParseFilterSpec(*value, &why);
    EXPECT_EQ(!filter, row.Refused) << row.Name << ": " << why;
    if (row.Refused) {
      EXPECT_FALSE(why.empty()) << row.Name << ": refused without a reason";
    }
    if (filter) {
      EXPECT_LE(filter->Groups.size(), MaxFilterGroups) << row.Name;
      for (const TFilterGroup& group : filter->Groups) EXPECT_LE(group.Options.size(), MaxFilterOptions) << row.Name;
      for (const TFilterApp& app : Apps()) (void)FilterAdmits(*filter, app); // judged without a fault
    }
  }
}

// A file as Steam writes it: one collection by filter with apps added and
// removed by hand, one whose filter is of a format not known here.
TEST(DynamicCollection, FromTheCollectionsFile) {
  const auto c = ParseCollections(test::ReadWholeFile(Fixtures + "collections_dynamic_added_removed_unknown_format.json"));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Dynamic.count("Co-op on the couch"), 1u);
  const TDynamicCollection& coop = c->Dynamic.at("Co-op on the couch");
  ASSERT_TRUE(coop.Filter) << coop.Why;
  EXPECT_EQ(coop.Added, std::set<uint32_t>{S});
  EXPECT_EQ(coop.Removed, std::set<uint32_t>{T});
  EXPECT_EQ(c->Static.count("Co-op on the couch"), 0u) << "a collection by filter is no static one";
  std::set<uint32_t> held;
  for (const TFilterApp& app : Apps())
    if (DynamicCollectionHolds(coop, app)) held.insert(app.AppId);
  // Games with any co-op: Portal 2 and Terraria, but Terraria was removed
  // by hand and the soundtrack added.
  EXPECT_EQ(IdsText(held), IdsText({P, S}));
  EXPECT_EQ(PassedOverText(*coop.Filter), "6:98765432") << "a friend's games";

  ASSERT_EQ(c->Dynamic.count("Future"), 1u);
  const TDynamicCollection& future = c->Dynamic.at("Future");
  EXPECT_FALSE(future.Filter);
  EXPECT_NE(future.Why.find("format version 3"), std::string::npos) << future.Why;
  held.clear();
  for (const TFilterApp& app : Apps())
    if (DynamicCollectionHolds(future, app)) held.insert(app.AppId);
  EXPECT_EQ(IdsText(held), IdsText({H})) << "only what was added by hand";
}

} // namespace
} // namespace vorlamix
