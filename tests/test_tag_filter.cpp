// --tag and "tag = ...": the words read in English or in the window's
// language, a near miss said, each left-out row saying why, the card's
// tags, and the names in the player's language asked of a stand-in store
// by the scan.
#include "app/CardScreen.h"
#include "app/Options.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "games/StoreTags.h"
#include "platform/FileSys.h"
#include "platform/Translate.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSettings.h"

#include <algorithm>
#include <map>
#include <string>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

const std::string TagListPath = "/IStoreService/GetTagList/v1/?language=";
const std::string GermanTags =
    R"({"response":{"version_hash":"1","tags":[{"tagid":1662,"name":"Überleben"},{"tagid":1716,"name":"Roguelike"},)"
    R"({"tagid":97376,"name":"Gemütlich"}]}})";

class TagFilter : public test::PickTest {
protected:
  void TearDown() override {
    TSteamApp::DeleteGameList();
    ASSERT_TRUE(UseLanguage("en", ""));
    THttpClient none;
    StoreTagNames().Load("", true, none, ApiBase, UserCacheFolder()); // English again
    RemoveFile(StoreTagCachePath(UserCacheFolder(), "german"));
    PickTest::TearDown();
  }
  // 10 Roguelike and Indie; 20 Roguelite; 30 no store tags; 40 nothing in
  // the app cache; 50 added to Steam by the player.
  static void AddFive() {
    for (const int id : {10, 20, 30, 40, 50}) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
    Game(50)->NonSteam = 1;
    const std::lock_guard guard(GameListLock);
    PickData.Facts[10] = {.Type = "game", .StoreTags = {1716, 492}};
    PickData.Facts[20] = {.Type = "game", .StoreTags = {3959}};
    PickData.Facts[30] = {.Type = "game"};
  }
  static std::shared_ptr<TSteamApp> Game(TAppId id) {
    for (const auto& app : GameList)
      if (app->AppID == id) return app;
    return nullptr;
  }
  // What ResolveTags says of the words, and the ids it gives.
  static std::pair<std::vector<int>, std::string> Resolve(std::vector<std::string> words) {
    TPickFilters filters;
    filters.TagWords = std::move(words);
    testing::internal::CaptureStdout();
    ResolveTags(filters);
    return {filters.Tags, testing::internal::GetCapturedStdout()};
  }
};

TEST_F(TagFilter, EachRowSaysWhyItIsLeftOut) {
  AddFive();
  struct TCase {
    const char* what;
    std::vector<int> tags;
    std::map<int, std::string> words; // by id: the row's reason, "" for a game the pick takes
  };
  const TCase cases[] = {
      {"no tag: every game", {}, {{10, ""}, {20, ""}, {30, ""}, {40, ""}, {50, ""}}},
      {"Roguelike",
       {1716},
       {{10, ""}, {20, "not Roguelike"}, {30, "no store tags"}, {40, "not in Steam's app data"}, {50, "no Steam data"}}},
      {"any of two", {1716, 3959}, {{10, ""}, {20, ""}, {30, "no store tags"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TPickFilters filters{.Tags = c.tags};
    const std::lock_guard guard(GameListLock);
    for (const auto& [id, word] : c.words) {
      EXPECT_EQ(PassesFilters(*Game(id), filters), word.empty()) << id;
      EXPECT_EQ(LeftOutWord(*Game(id), filters), word) << id;
    }
  }
  TestSettings.Pick.Filters.Tags = {1716, 3959};
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Any;
  EXPECT_EQ(Picked(300), (std::set<int>{10, 20}));
  EXPECT_EQ(PickingFromLine(TestSettings.Pick), "Picking from 2 of 5 \xC2\xB7 Roguelike or Roguelite");
  TestSettings.Pick.Filters.Tags = {1716};
  TestSettings.Pick.Filters.Players = {TPlayers::Coop};
  {
    const std::lock_guard guard(GameListLock);
    PickData.Facts[10].Categories = std::vector<int>{9};
    EXPECT_EQ(MostLeavingOut(TestSettings.Pick).English(), "the tag filter (Roguelike) leaves out 4 of 5");
  }
  // The card's line of what the pick was made from: the tag first.
  EXPECT_EQ(PickedFromLine(TestSettings.Pick), "One of 1 from 5: Roguelike \xC2\xB7 co-op");
}

TEST_F(TagFilter, WordsAreReadAsGenresAreAndANearMissIsSaid) {
  const auto [ids, said] = Resolve({"roguelike", "CO-OP", "Open World Survival Craft", "Rogue-like"});
  EXPECT_EQ(ids, (std::vector<int>{1716, 1685, 1100689})) << "each once";
  EXPECT_EQ(said, "");
  const auto [near, nearSaid] = Resolve({"Rogulike"});
  EXPECT_TRUE(near.empty()) << "a word no tag has narrows nothing";
  EXPECT_NE(nearSaid.find("'Rogulike' is no Steam store tag: did you mean 'Roguelike'?"), std::string::npos) << nearSaid;
  const auto [none, noneSaid] = Resolve({"xyzzy", "Cozy"});
  EXPECT_EQ(none, std::vector<int>{97376});
  EXPECT_NE(noneSaid.find("'xyzzy' is no Steam store tag\r\n"), std::string::npos) << noneSaid;

  // The option and the line: words kept as given, the command line's over
  // the file's.
  TOptions options;
  ASSERT_EQ(ParseOptions({"--tag", "Roguelike", "--tag=Cozy"}, options), TParse::Run);
  TSettings fromFile;
  fromFile.Pick.Filters.TagWords = {"Indie"};
  EXPECT_EQ(WithOptions(fromFile, options).Pick.Filters.TagWords, (std::vector<std::string>{"Roguelike", "Cozy"}));
  EXPECT_EQ(WithOptions(fromFile, TOptions{}).Pick.Filters.TagWords, std::vector<std::string>{"Indie"});
  EXPECT_TRUE(SettingTrouble("tag", "Roguelike, Überleben").Empty()) << "read once the language is known";
}

// A German window: the names cached for German are read as words and shown
// in the rows, the gold line and the card.
TEST_F(TagFilter, TheNamesInThePlayersLanguageAreWordsAndShownEverywhere) {
  ASSERT_TRUE(MakeFolders(UserCacheFolder()));
  ASSERT_TRUE(ReplaceFile(StoreTagCachePath(UserCacheFolder(), "german"), GermanTags));
  ASSERT_TRUE(UseLanguage("de", VX_LOCALE_DIR));
  const auto [ids, said] = Resolve({"überleben", "Survival", "gemutlich"});
  EXPECT_EQ(ids, (std::vector<int>{1662, 97376})) << said;
  AddFive();
  {
    const std::lock_guard guard(GameListLock);
    PickData.Facts[10].StoreTags = {1662, 1716, 492};
  }
  TestSettings.Pick.Filters.Tags = {1662};
  EXPECT_NE(PickingFromLine(TestSettings.Pick, Tr).find("\xC2\xB7 \xC3\x9C" "berleben"), std::string::npos)
      << PickingFromLine(TestSettings.Pick, Tr);
  EXPECT_EQ(PickingFromLine(TestSettings.Pick), "Picking from 1 of 5 \xC2\xB7 Survival") << "the log's English";
  {
    const std::lock_guard guard(GameListLock);
    EXPECT_NE(LeftOutWord(*Game(20), TestSettings.Pick.Filters).find("Überleben"), std::string::npos);
  }
  // The card's line of what the pick was made from, in German.
  EXPECT_EQ(PickedFromLine(TestSettings.Pick, Tr), "Gewählt aus 1 von 5: Überleben");
  EXPECT_EQ(PickedFromLine(TestSettings.Pick), "One of 1 from 5: Survival");
  const std::vector<std::string> lines = CardLines(*Game(10));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("Überleben, Roguelike") != std::string::npos && line.find("Indie") != std::string::npos;
  })) << "the first tags, in German where the store names them so";
}

// The scan asks the store (here a stand-in on 127.0.0.1) for the window's
// language's names once, and caches them for the next run.
TEST_F(TagFilter, TheScanAsksTheStoreOnceForTheWindowsLanguage) {
  test::TTestServer store([](const std::string& request) -> std::optional<std::string> {
    if (test::RequestTarget(request) == TagListPath + "german") return test::HttpResponse(200, GermanTags);
    return test::HttpResponse(404, "");
  });
  const test::TTempDir root;
  root.Write("Steam/steamapps/appmanifest_10.acf", test::Manifest("10", "Ten"));
  root.Write("Steam/appcache/librarycache/10/header.jpg", test::SolidPng(100, 9, 9, 9));
  root.Write("Steam/appcache/appinfo.vdf",
             test::AppInfoFile(0x07564429, {{.AppId = 10, .Type = "game", .StoreTags = {1662, 1716}}}));
  CreateScanGlobals();
  SteamPath = root / "Steam";
  StoreBase = "http::" + store.HostPort();
  ASSERT_TRUE(UseLanguage("de", VX_LOCALE_DIR));
  for (int run = 0; run < 2; ++run) {
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    testing::internal::GetCapturedStdout();
  }
  StoreBase = "https::store.steampowered.com";
  EXPECT_EQ(StoreTagName(1662), "Überleben");
  int asked = 0;
  for (const std::string& request : store.Requests()) asked += test::RequestTarget(request).starts_with(TagListPath);
  EXPECT_EQ(asked, 1) << "once in a run, and then cached";
  EXPECT_NE(test::ReadWholeFile(StoreTagCachePath(UserCacheFolder(), "german")).find("Überleben"), std::string::npos);
}

// A store that will not answer: the tags stay English, and the window says so.
TEST_F(TagFilter, AStoreThatDoesNotAnswerLeavesTheEnglishNamesAndTheWindowSaysSo) {
  test::TTestServer store([](const std::string&) -> std::optional<std::string> { return test::HttpResponse(503, ""); });
  const test::TTempDir root;
  root.Write("Steam/steamapps/appmanifest_10.acf", test::Manifest("10", "Ten"));
  CreateScanGlobals();
  SteamPath = root / "Steam";
  StoreBase = "http::" + store.HostPort();
  ClearNotices();
  ASSERT_TRUE(UseLanguage("fr", VX_LOCALE_DIR));
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  const std::string printed = testing::internal::GetCapturedStdout();
  StoreBase = "https::store.steampowered.com";
  EXPECT_EQ(StoreTagName(1662), "Survival");
  EXPECT_NE(printed.find("Tag names in french could not be fetched from the store (HTTP 503); the English ones are shown"),
            std::string::npos)
      << printed;
  const std::vector<TNotice> notices = Notices();
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const TNotice& notice) {
    return notice.Text == "The store did not give its tag names in your language: they are shown in English";
  }));
}

} // namespace
} // namespace vorlamix
