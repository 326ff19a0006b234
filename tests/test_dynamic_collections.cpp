// A dynamic collection chosen with --collection, through a whole scan: its
// filter judged on the app cache's data and the player's play records, the
// games added and removed by hand on top, and what the window says of the
// parts it cannot follow.
#include "app/Options.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestSettings.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace vorlamix {
namespace {

constexpr uint32_t Account = test::FixtureAccount;
const std::string Fixtures = VX_FIXTURES "/steamuser/";

// cloud-storage-namespace-1.json as Steam writes it: each collection's value
// a JSON text of its own.
std::string CollectionsFile(const std::vector<nlohmann::json>& collections) {
  nlohmann::json file = nlohmann::json::array();
  for (const nlohmann::json& value : collections) {
    const std::string key = "user-collections." + value["id"].get<std::string>();
    file.push_back({key, {{"key", key}, {"timestamp", 1780000000}, {"value", value.dump()}}});
  }
  return file.dump();
}

// Nine groups as today's client writes them, `set` over the empty ones.
nlohmann::json Filter(const std::map<size_t, nlohmann::json>& set, const std::string& search = "", int version = 2) {
  nlohmann::json groups = nlohmann::json::array();
  for (size_t i = 0; i < 9; ++i)
    groups.push_back(set.count(i) ? set.at(i) : nlohmann::json{{"rgOptions", nlohmann::json::array()}, {"bAcceptUnion", i == 0}});
  return {{"nFormatVersion", version}, {"strSearchText", search}, {"filterGroups", groups}, {"setSuggestions", nlohmann::json::object()}};
}

class DynamicCollections : public test::PickTest {
protected:
  void SetUp() override {
    PickTest::SetUp();
    CreateScanGlobals();
    SteamPath = Root / "Steam";
    // 10, 20 and 40 are roguelikes (1716); 20 has been played; 30 and 50 are
    // neither. 60 has no data in the app cache.
    std::vector<test::TAppInfoEntry> apps;
    for (const uint32_t id : {10u, 20u, 30u, 40u, 50u}) {
      test::TAppInfoEntry app{.AppId = id, .Type = "game", .Name = "Game " + std::to_string(id)};
      app.StoreTags = id == 10 || id == 20 || id == 40 ? std::vector<int>{1716, 492} : std::vector<int>{597};
      app.Categories = std::vector<int>{2};
      apps.push_back(app);
    }
    Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, apps));
    for (const int id : {10, 20, 30, 40, 50, 60}) {
      Root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf",
                 test::Manifest(std::to_string(id), "Game " + std::to_string(id)));
      Root.Write("Steam/appcache/librarycache/" + std::to_string(id) + "/header.jpg", test::SolidPng(100, 9, 9, 9));
    }
    Root.Write("Steam/config/loginusers.vdf", test::ReadWholeFile(Fixtures + "loginusers_two_accounts.vdf"));
    Root.Write(Config() + "localconfig.vdf",
               "\"UserLocalConfigStore\" { \"Software\" { \"Valve\" { \"Steam\" { \"apps\" {"
               " \"20\" { \"LastPlayed\" \"1765000000\" \"Playtime\" \"300\" } } } } } }\n");
  }
  void TearDown() override {
    TSteamApp::DeleteGameList();
    PickTest::TearDown();
  }
  static std::string Config() { return "Steam/userdata/" + std::to_string(Account) + "/config/"; }
  std::string RunScan(const std::string& collection) {
    TestSettings.Pick.Collection = collection;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }
  void WriteCollections(const std::vector<nlohmann::json>& collections) {
    Root.Write(Config() + "cloudstorage/cloud-storage-namespace-1.json", CollectionsFile(collections));
  }
  test::TTempDir Root;
};

TEST_F(DynamicCollections, UnplayedRoguelikesWithOneAddedAndOneRemovedByHand) {
  const nlohmann::json tag = {{"rgOptions", {1716}}, {"bAcceptUnion", true}};
  const nlohmann::json unplayed = {{"rgOptions", {4}}, {"bAcceptUnion", false}};
  WriteCollections({{{"id", "uc-rogue"}, {"name", "Unplayed roguelikes"}, {"added", {50}}, {"removed", {40}},
                     {"filterSpec", Filter({{1, unplayed}, {4, tag}})}}});
  const std::string printed = RunScan("Unplayed roguelikes");
  ASSERT_EQ(GameList.size(), 6u) << printed;
  ASSERT_TRUE(PickData.Collection) << printed;
  EXPECT_EQ(*PickData.Collection, (std::set<uint32_t>{10, 50})) << "10 by the filter, 50 by hand; 40 removed by hand";
  EXPECT_EQ(Picked(200), (std::set<int>{10, 50}));
  EXPECT_EQ(printed.find("Unplayed roguelikes\""), std::string::npos) << "nothing to say: " << printed;
  EXPECT_EQ(PickedFromLine(TestSettings.Pick), "One of 2 from 6: collection Unplayed roguelikes");
}

TEST_F(DynamicCollections, WhatCannotBeKnownOfflineOrIsNotKnownIsSaidOnceAndNarrowsNothing) {
  const nlohmann::json friends = {{"rgOptions", {39012345}}, {"bAcceptUnion", false}};
  const nlohmann::json later = {{"rgOptions", {7}}, {"bAcceptUnion", false}};
  nlohmann::json filter = Filter({{4, {{"rgOptions", {1716}}, {"bAcceptUnion", true}}}, {6, friends}});
  filter["filterGroups"].push_back(later); // a tenth group, as a later client might write
  WriteCollections({{{"id", "uc-f"}, {"name", "With Anna"}, {"added", nlohmann::json::array()}, {"filterSpec", filter}},
                    {{"id", "uc-new"}, {"name", "Next year's"}, {"added", {30}},
                     {"filterSpec", Filter({}, "", 3)}}});
  const std::string printed = RunScan("With Anna");
  EXPECT_EQ(*PickData.Collection, (std::set<uint32_t>{10, 20, 40})) << "the roguelikes, whoever owns them";
  for (const char* line : {"The collection \"With Anna\" filters by friends' games, a subscription or the platform, "
                           "which Vorlamix cannot know offline: that part is passed over\r\n",
                           "The collection \"With Anna\" has parts of its filter Vorlamix does not know: they are "
                           "passed over\r\n"}) {
    const size_t at = printed.find(line);
    EXPECT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find(line, at + 1), std::string::npos) << "once: " << printed;
  }
  // A filter of a format this Steam does not read: the games added by hand.
  const std::string newer = RunScan("Next year's");
  EXPECT_EQ(*PickData.Collection, std::set<uint32_t>{30});
  EXPECT_NE(newer.find("The filter of the collection \"Next year's\" cannot be read: picking among the games added to it "
                       "by hand\r\n"),
            std::string::npos)
      << newer;
}

TEST_F(DynamicCollections, SearchTextFindsNamesAsSteamsSearchDoes) {
  WriteCollections({{{"id", "uc-s"}, {"name", "Fours"}, {"added", nlohmann::json::array()},
                     {"filterSpec", Filter({}, "GAME 4")}}});
  RunScan("fours");
  ASSERT_TRUE(PickData.Collection);
  EXPECT_EQ(*PickData.Collection, std::set<uint32_t>{40}) << "without case; taken as 'Fours'";
}

} // namespace
} // namespace vorlamix
