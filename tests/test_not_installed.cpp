// --not-installed: the games the player's Steam library shows and that are
// not installed, found in Steam's own files (its picture cache in both
// layouts, appinfo.vdf, the account's play records and collections), join
// after the installed ones; Start on one asks Steam to install it.
#include "app/Globals.h"
#include "tests/support/TestSettings.h"
#include "app/StartGame.h"
#include "app/HandOverScreen.h"
#include "app/ZoomScreen.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vorlamix {
namespace {

const std::string Fixtures = VX_FIXTURES "/steamuser/";
constexpr uint32_t Account = test::FixtureAccount;

// A Steam folder as today's client leaves it: two games installed (620 and
// 220); the library's other apps known by their pictures, the account's
// collections (Favourites names 1145360; 440 and 730 are hidden) and its
// play records (620, 105600, 1145360).
class NotInstalled : public test::PickTest {
protected:
  void SetUp() override {
    test::PickTest::SetUp();
    StoreBase = Store.Base();
    SteamPath = Root / "Steam";
    for (const auto& [id, name] : {std::pair{"620", "Portal 2"}, std::pair{"220", "Half-Life 2"}}) {
      Root.Write(std::string("Steam/steamapps/appmanifest_") + id + ".acf", test::Manifest(id, name));
      Root.Write(std::string("Steam/appcache/librarycache/") + id + "/header.jpg", test::SolidPng(460, 9, 9, 9));
    }
    Root.Write("Steam/config/loginusers.vdf", test::ReadWholeFile(Fixtures + "loginusers_two_accounts.vdf"));
    const std::string config = "Steam/userdata/" + std::to_string(Account) + "/config/";
    Root.Write(config + "cloudstorage/cloud-storage-namespace-1.json",
               test::ReadWholeFile(Fixtures + "collections_hidden_deleted_dynamic.json"));
    Root.Write(config + "localconfig.vdf", test::ReadWholeFile(Fixtures + "localconfig_played_unplayed_stale.vdf"));
  }
  void TearDown() override {
    TestSettings.Pick = {};
    test::PickTest::TearDown();
  }

  // The library's apps that are not installed, in both cache layouts.
  void LayTheLibrary() const {
    const std::string cache = "Steam/appcache/librarycache/";
    Root.Write(cache + "1000/header.jpg", test::SolidPng(460, 200, 30, 30));       // a game
    Root.Write(cache + "1000/library_600x900.jpg", "x");
    Root.Write(cache + "1001/header.jpg", test::SolidPng(460, 1, 1, 1));           // DLC
    Root.Write(cache + "1002/header.jpg", test::SolidPng(460, 1, 1, 1));           // a tool
    Root.Write(cache + "1003/header.jpg", test::SolidPng(460, 1, 1, 1));           // appinfo knows nothing of it
    Root.Write(cache + "730/header.jpg", test::SolidPng(460, 1, 1, 1));            // a game hidden in Steam
    Root.Write(cache + "1005_header.jpg", test::SolidPng(460, 30, 200, 30));       // the older layout
    Root.Write(cache + "1006_library_600x900.jpg", test::SolidPng(300, 1, 1, 1));  // a game without a header
    Root.Write(cache + "notes.txt", "x");
    Root.Write("Steam/appcache/appinfo.vdf",
               test::AppInfoFile(0x07564429, {{.AppId = 620, .Type = "game", .Name = "Portal 2"},
                                              {.AppId = 220, .Type = "game", .Name = "Half-Life 2"},
                                              {.AppId = 1000, .Type = "Game", .Name = "\xE6\x88\xA6\xE5\xA0\xB4 One"},
                                              {.AppId = 1001, .Type = "DLC", .Name = "A DLC"},
                                              {.AppId = 1002, .Type = "Tool", .Name = "A Tool"},
                                              {.AppId = 730, .Type = "game", .Name = "Hidden"},
                                              {.AppId = 1005, .Type = "beta", .Name = "Older Layout"},
                                              {.AppId = 1006, .Type = "game", .Name = "No Header"},
                                              {.AppId = 1145360, .Type = "game", .Name = "From A Collection"}}));
  }

  std::string Scan(bool notInstalled) {
    TestSettings.Pick.NotInstalled = notInstalled;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }

  // Each game of the list, oldest first: "id name" and its marks.
  static std::vector<std::string> Listed() {
    std::vector<std::string> rows;
    const std::lock_guard guard(GameListLock);
    for (auto app = GameList.rbegin(); app != GameList.rend(); ++app)
      rows.push_back(std::to_string((*app)->AppID) + " " + (*app)->AppName + ((*app)->NotInstalled ? " *" : "") +
                     ((*app)->TitleCard ? " card" : ""));
    return rows;
  }

  test::TTempDir Root;
  test::TFakeStore Store;
};

TEST_F(NotInstalled, ExactlyTheLibrarysGamesJoinAfterTheInstalledNamedMarkedAndCounted) {
  LayTheLibrary();
  const std::string printed = Scan(true);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"620 Portal 2", "220 Half-Life 2", "1000 \xE6\x88\xA6\xE5\xA0\xB4 One *",
                                                "1005 Older Layout *", "1006 No Header * card",
                                                "1145360 From A Collection * card"}))
      << printed;
  EXPECT_NE(printed.find("Listed 6 games: 0 non-Steam games; 2 without a picture; 4 not installed\r\n"), std::string::npos)
      << printed;
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(2)") << "the count is of manifests";
  EXPECT_EQ(Store.RequestCount("/api/appdetails?appids=1000"), 0u) << "its picture is in Steam's cache";
  EXPECT_EQ(Store.RequestCount("/api/appdetails?appids=1145360"), 1u) << "no picture anywhere: the store is asked";
  for (const TAppId out : {1001u, 1002u, 1003u, 730u, 105600u})
    EXPECT_EQ(Store.RequestCount("/api/appdetails?appids=" + std::to_string(out)), 0u) << out << " never joins";
}

// The pick's filters and lists apply to them as to installed games.
TEST_F(NotInstalled, TheFiltersAndListsApplyToThem) {
  LayTheLibrary();
  TestSettings.Pick.Collection = "Favourites";
  Scan(true);
  EXPECT_EQ(Picked(200), (std::set<int>{620, 1145360})) << "the collection's installed and uninstalled games";
  ToggleNeverPick(1145360);
  EXPECT_EQ(Picked(200), std::set<int>{620});
  TestSettings.Pick.Collection.clear();
  TestSettings.Pick.Filters.Deck = TDeckFilter::Verified;
  Scan(true);
  TRandom random;
  testing::internal::CaptureStdout();
  EXPECT_EQ(PickGame(random, TestSettings.Pick), nullptr) << "appinfo rates none of them verified";
  testing::internal::GetCapturedStdout();
}

// Without the option the scan is what it always was, to the byte.
TEST_F(NotInstalled, WithoutTheOptionNothingChanges) {
  Root.Write("Steam/appcache/appinfo.vdf",
             test::AppInfoFile(0x07564429, {{.AppId = 620, .Type = "game"}, {.AppId = 220, .Type = "game"}}));
  const std::string before = Scan(false);
  const std::vector<std::string> listed = Listed();
  LayTheLibrary();
  EXPECT_EQ(Scan(false), before);
  EXPECT_EQ(Listed(), listed);
  EXPECT_EQ(Store.RequestCount(), 0u);
}

// Start on a game not installed hands Steam its install address through the
// batch file and the opener, and says so.
TEST_F(NotInstalled, StartAsksSteamToInstallIt) {
  LayTheLibrary();
  Scan(true);
  std::shared_ptr<TSteamApp> game;
  for (const auto& app : GameList)
    if (app->AppID == 1000) game = app;
  ASSERT_TRUE(game);
  const test::TLaunchSeen seen = test::SeeLaunch([&] { LaunchGame(*game, false); });
  EXPECT_EQ(seen.Printed, "Start Game: \xE6\x88\xA6\xE5\xA0\xB4 One(1000)\r\n"
                          "Not installed: asking Steam to install it\r\nsteam://install/1000\r\n");
  EXPECT_EQ(seen.Opened, "steam://install/1000\n");
  EXPECT_EQ(seen.Batch, "@ECHO off\r\nset temp_path=\"steam://install/1000\"\r\nstart \"\" %temp_path%\r\n");
}

// A game not installed says so everywhere: a badge on its banner in the
// strip, and words of installing, not starting, under its zoom and while
// Steam is handed it.
TEST_F(NotInstalled, TheStripTheZoomAndTheWaitSayInstall) {
  LayTheLibrary();
  Scan(true);
  std::shared_ptr<TSteamApp> game, installed;
  int64_t left = 0;
  {
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList) {
      if (app->AppID == 1000) game = app;
      if (!app->NotInstalled) installed = app;
    }
    ASSERT_TRUE(game && installed);
    left = game->PosX;
    StripOffset = -double(left); // the game not installed at the window's left edge
  }
  test::DrawStripUntilReady();
  SetColor(255, 255, 255);
  Cls();
  StripOffset = -double(left);
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  const int badgeX = int(StripPlaceWidth(*game->AppHeaderImage)) - 9;
  EXPECT_EQ(test::At(frame, badgeX, 104), 0xC8A05Au) << "the amber badge in its top-right corner";
  EXPECT_NE(test::At(frame, badgeX - 30, 104), 0xC8A05Au);
  EXPECT_EQ(ZoomLabel(*game), "Installing Game....");
  EXPECT_EQ(ZoomLabel(*installed), "Starting Game....");
  EXPECT_EQ(HandOverLine(*game), "Steam will install \xE6\x88\xA6\xE5\xA0\xB4 One");
  EXPECT_EQ(HandOverLine(*installed), "Steam is starting " + installed->AppName);
}

// With --confirm the card's first choice reads "Install": a click on the
// word's far end, past where "Play" would end, chooses it.
TEST_F(NotInstalled, TheCardsPlayReadsInstall) {
  LayTheLibrary();
  TestSettings.Pick.Confirm = true;
  TestSettings.Pick.Collection = "Favourites";
  Scan(true);
  ToggleNeverPick(620); // only the collection's game not installed is left
  TakeControls();
  // Between the end of "Play" and the end of "Install", as the card draws them.
  SetImageFont(TitleFont);
  const int play = TextWidth("Play"), install = TextWidth("Install");
  ASSERT_GT(install, play + 4);
  const int x = 60 + (play + install) / 2;
  const std::string printed = test::SeeLaunch([x] {
                                // A click after every frame; Back after a hundred,
                                // should the click choose nothing.
                                SetFlipHooks(nullptr, [x, flips = std::make_shared<int>(0)] {
                                  PostMouseClick(x, 540);
                                  if (++*flips == 100) PostKey(TControl::Backspace);
                                });
                                StartGame(TestSettings.Pick);
                              }).Printed;
  EXPECT_NE(printed.find("steam://install/1145360\r\n"), std::string::npos) << printed;
}

} // namespace
} // namespace vorlamix
