// Where each game is installed: the scan's library folders, --library PATH
// and --library sd, what the window says of them, and the card's line.
#include "app/CardScreen.h"
#include "app/Options.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Places.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestSettings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

TEST(LibraryPlaces, RemovableStorageIsJudgedByWhereTheSystemMountsIt) {
  const struct {
    const char* path;
    bool removable;
  } cases[] = {
      {"/run/media/mmcblk0p1", true},          // the Deck's SD card, as SteamOS 3 mounts it
      {"/run/media/deck/SD Card/", true},      // the Deck since SteamOS 3.5, and udisks2
      {"\\run\\media\\deck\\Games", true},     // the program's own path form
      {"/media/player/USB stick", true},       // Debian's and Ubuntu's automounter
      {"/Volumes/Games", true},                // macOS
      {"/home/deck/.local/share/Steam", false},
      {"/run/media", false},                   // the folder of the mounts, no mount
      {"/run/mediafiles/x", false},
      {"/mnt/games", false},                   // mounted by hand: nothing says it is removable
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(OnRemovableStorage(c.path), c.removable) << c.path;
}

TEST(LibraryPlaces, TheOptionAndTheSettingTakeSdOrAFullPath) {
  const test::TTempDir home;
  const std::string oldHome = GetEnv("HOME");
  setenv("HOME", home.Path().c_str(), 1);
  const struct {
    const char* value;
    std::optional<std::string> filter;
  } cases[] = {
      {"sd", "sd"},
      {"SD", "sd"},
      {"/run/media/deck/Games", "/run/media/deck/Games"},
      {"~/Games", home.Path().string() + "/Games"},
      {"D:\\SteamLibrary", "D:\\SteamLibrary"},
      {"sdcard", std::nullopt},
      {"SteamLibrary", std::nullopt}, // relative: the folder Vorlamix was started in
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseLibraryFilter(c.value), c.filter);
    EXPECT_EQ(SettingTrouble("library", c.value).Empty(), c.filter.has_value());
    TOptions options;
    testing::internal::CaptureStderr();
    ASSERT_EQ(ParseOptions({"--library", c.value}, options), TParse::Run);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(WithOptions({}, options).Pick.Filters.Library, c.filter.value_or(""));
    EXPECT_EQ(said.empty(), c.filter.has_value()) << said;
  }
  EXPECT_EQ(SettingTrouble("library", "sdcard").English(), "'sdcard' is neither 'sd' nor a folder's full path");
  setenv("HOME", oldHome.c_str(), 1);
}

class Libraries : public test::PickTest {
protected:
  void SetUp() override {
    PickTest::SetUp();
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    StoreBase = Store.Base();
    Store.SetDefaultImage(460);
    SteamPath = Root / "Steam";
    Root.Write("Steam/steamapps/appmanifest_10.acf", test::Manifest("10", "Ten"));
    for (const char* id : {"20", "30"})
      Root.Write("Second Library/steamapps/appmanifest_" + std::string(id) + ".acf", test::Manifest(id, "Game " + std::string(id)));
  }
  void TearDown() override {
    TSteamApp::DeleteGameList();
    PickTest::TearDown();
  }
  // The current list of library folders, the Steam folder's own first.
  void ListLibraries(bool second) {
    std::string list = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + SteamPath + "\"\n\t}\n";
    if (second) list += "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + (Root / "Second Library") + "\"\n\t}\n";
    Root.Write("Steam/steamapps/libraryfolders.vdf", list + "}\n");
  }
  std::string RunScan() {
    ScanFinished = 0;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }
  static std::shared_ptr<TSteamApp> Game(TAppId id) {
    for (const auto& app : GameList)
      if (app->AppID == id) return app;
    return nullptr;
  }
  static bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  test::TTempDir Root;
  test::TFakeStore Store;
};

TEST_F(Libraries, APathTakesThatLibrarysGamesAndEachOtherRowSaysWhy) {
  ListLibraries(true);
  // As a player may type it: a separator at the end.
  TestSettings.Pick.Filters.Library = Root / "Second Library/";
  RunScan();
  ASSERT_EQ(GameList.size(), 3u);
  {
    const std::lock_guard guard(GameListLock);
    ASSERT_EQ(PickData.Libraries.size(), 2u);
    EXPECT_EQ(PickData.LibraryOf, (std::map<uint32_t, size_t>{{10, 0}, {20, 1}, {30, 1}}));
    EXPECT_FALSE(PickData.Libraries[0].Chosen);
    EXPECT_TRUE(PickData.Libraries[1].Chosen);
    EXPECT_EQ(LeftOutWord(*Game(10), TestSettings.Pick.Filters), "not in that library");
    EXPECT_EQ(LeftOutWord(*Game(20), TestSettings.Pick.Filters), "");
  }
  EXPECT_EQ(Picked(200), (std::set<int>{20, 30}));
  EXPECT_EQ(PickingFromLine(TestSettings.Pick),
            "Picking from 2 of 3 \xC2\xB7 in " + ShownPath(Root / "Second Library/"));
  // Two libraries: the card says where each game is.
  EXPECT_TRUE(HasLine(CardLines(*Game(20)), "In " + ShownPath(Root / "Second Library")));
  EXPECT_TRUE(HasLine(CardLines(*Game(10)), "In " + ShownPath(SteamPath)));
}

TEST_F(Libraries, OneLibraryAloneIsNotSaidOnTheCard) {
  Root.Write("Steam/steamapps/appmanifest_40.acf", test::Manifest("40", "Forty"));
  RunScan();
  ASSERT_NE(Game(40), nullptr);
  for (const std::string& line : CardLines(*Game(40))) EXPECT_EQ(line.find("In "), std::string::npos) << line;
}

TEST_F(Libraries, AFolderThatIsNoLibraryIsSaidAndStartSaysWhatLeavesEveryGameOut) {
  ListLibraries(true);
  TestSettings.Pick.Filters.Library = Root / "Elsewhere";
  const std::string printed = RunScan();
  EXPECT_NE(printed.find(ShownPath(Root / "Elsewhere") + " is none of Steam's library folders (" + ShownPath(SteamPath) +
                         ", " + ShownPath(Root / "Second Library") + "): the library filter leaves out every game"),
            std::string::npos)
      << printed;
  TRandom random;
  random.Seed(5);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PickGame(random, TestSettings.Pick), nullptr);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("the library filter (in " + ShownPath(Root / "Elsewhere") + ") leaves out 3 of 3"), std::string::npos)
      << said;
}

// The SD card: a library on removable storage, as the scan judges it (the
// judging itself is the table above; no test mounts a card).
TEST_F(Libraries, SdTakesTheGamesOnRemovableStorage) {
  for (const int id : {10, 20, 30}) AddRecord(Record(id, "Game " + std::to_string(id), 460));
  Game(30)->NotInstalled = 1;
  {
    const std::lock_guard guard(GameListLock);
    PickData.Libraries = {{.Path = "/home/deck/.local/share/Steam"}, {.Path = "/run/media/deck/SD", .Removable = true}};
    PickData.LibraryOf = {{10, 0}, {20, 1}};
    EXPECT_EQ(ChooseLibraries(PickData.Libraries, "sd"), 1u);
  }
  TestSettings.Pick.Filters.Library = "sd";
  EXPECT_EQ(Picked(200), std::set<int>{20});
  EXPECT_EQ(PickingFromLine(TestSettings.Pick), "Picking from 1 of 3 \xC2\xB7 on the SD card");
  {
    const std::lock_guard guard(GameListLock);
    EXPECT_EQ(LeftOutWord(*Game(10), TestSettings.Pick.Filters), "not on the SD card");
    EXPECT_EQ(LeftOutWord(*Game(30), TestSettings.Pick.Filters), "not on the SD card") << "not installed: on no card";
  }
  EXPECT_TRUE(HasLine(CardLines(*Game(20)), "On the SD card"));
  EXPECT_FALSE(HasLine(CardLines(*Game(30)), "On the SD card"));
  // No library on removable storage: said, and none is chosen.
  std::vector<TLibraryPlace> fixed = {{.Path = "/home/deck/.local/share/Steam"}};
  EXPECT_EQ(ChooseLibraries(fixed, "sd"), 0u);
  EXPECT_EQ(ChooseLibraries(fixed, ""), 1u) << "no filter: every library";
}

} // namespace
} // namespace vorlamix
