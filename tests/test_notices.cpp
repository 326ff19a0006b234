// What changes what the player gets is said in the window as well as on
// standard output: a card under the title, gone at a click, and every
// notice again behind the games list's Notices button.
#include "app/Options.h"
#include "tests/support/TestSettings.h"
#include "games/Notices.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/FakeSteam.h"

#include <filesystem>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

class Notices : public test::PickTest {
protected:
  void SetUp() override {
    test::PickTest::SetUp();
    ClearNotices();
  }
  void TearDown() override {
    ClearNotices();
    test::PickTest::TearDown();
  }
  // Pixels of the card's gold top edge, and white ones inside the card.
  static std::pair<int, int> CardInk(const std::vector<uint32_t>& frame) {
    int gold = 0, white = 0;
    for (int x = 12; x < 788; ++x) gold += test::At(frame, x, 62) == 0xFFC83Cu;
    for (int y = 65; y < 105; ++y)
      for (int x = 20; x < 780; ++x) white += test::At(frame, x, y) == 0xFFFFFFu;
    return {gold, white};
  }
  static std::vector<uint32_t> Frame() {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    return grab.Pixels;
  }
};

TEST_F(Notices, ALinePassedOverShowsInTheWindowUntilItIsClickedAway) {
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(UserConfigFolder() + "/vorlamix.conf", "confirm = maybe\n"));
  testing::internal::CaptureStdout();
  LoadSettings();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Settings: passed over \"confirm = maybe\""), std::string::npos) << printed;
  const auto [gold, white] = CardInk(Frame());
  EXPECT_GT(gold, 700) << "the card's edge";
  EXPECT_GT(white, 100) << "its words";
  // A click on it takes it away, and acts on nothing beneath.
  PostMouseClick(400, 80);
  RunFrame(TestSettings);
  const auto [goldAfter, whiteAfter] = CardInk(Frame());
  EXPECT_EQ(goldAfter, 0);
  EXPECT_EQ(ShowGameList, 0);
  // A newer notice shows again.
  Notify("The Steam store could not be reached");
  EXPECT_GT(CardInk(Frame()).first, 700);
}

// Every notice of the run is kept: the games list's button shows them in
// place of the names, newest first.
TEST_F(Notices, TheGamesListKeepsThemBehindItsButton) {
  AddRecord(Record(620, "Zed", 460));
  ShowGameList = 1;
  const auto inkRight = [](const std::vector<uint32_t>& frame) {
    int n = 0;
    for (int y = 110; y < 130; ++y)
      for (int x = 120; x < 600; ++x) n += test::At(frame, x, y) == 0xFFFFFFu;
    return n;
  };
  EXPECT_EQ(inkRight(Frame()), 0) << "no button and no notices without any";
  Notify("A notice long enough to reach well past the short name of the only game in the list");
  PostMouseClick(400, 80); // the card away first
  RunFrame(TestSettings);
  EXPECT_EQ(inkRight(Frame()), 0) << "the names: Zed alone";
  PostMouseClick(440, 538); // "Notices (1)"
  RunFrame(TestSettings);
  EXPECT_GT(inkRight(Frame()), 100) << "the notice in place of the names";
  PostMouseClick(430, 538); // "Names"
  RunFrame(TestSettings);
  EXPECT_EQ(inkRight(Frame()), 0) << "the names again";
}

TEST_F(Notices, TheScansNoticesSayWhatChangedAndWhatToDo) {
  const test::TTempDir root;
  SteamPath = root / "NoSteamHere";
  StoreBase = "http::127.0.0.1:" + std::to_string(test::ClosedPort());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CreateSteamList(TestSettings.Pick);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  const std::vector<TNotice> said = vorlamix::Notices();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].Text.find("No Steam installation found at " + NativePath(SteamPath)), std::string::npos)
      << said[0].Text;
  EXPECT_NE(said[0].Text.find("--steam-path DIR"), std::string::npos) << said[0].Text;
  EXPECT_NE(said[0].Text.find("\"steam-path = DIR\" in " + NativePath(SettingsFilePath())), std::string::npos)
      << "where vorlamix.conf is, in full: " << said[0].Text;

  // A collection that is not there: the pick goes on over all games, and
  // the window says so.
  root.Write("Steam/steamapps/appmanifest_620.acf", test::Manifest("620", "Portal 2"));
  SteamPath = root / "Steam";
  const test::TFakeStore store;
  StoreBase = store.Base();
  TestSettings.Pick.Collection = "Nowhere";
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  testing::internal::GetCapturedStdout();
  bool told = false;
  for (const TNotice& notice : vorlamix::Notices())
    told = told || notice.Text == "No collection named \"Nowhere\" in Steam: picking among all games";
  EXPECT_TRUE(told);
}

// With no Steam found the empty strip says so, and how to name the folder,
// for as long as that lasts.
TEST_F(Notices, AnEmptyStripWithoutSteamSaysWhatToDo) {
  const test::TTempDir root;
  const auto inkInStrip = [] {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = 106; y < 200; ++y)
      for (int x = 20; x < 780; ++x) n += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
    return n;
  };
  SteamPath = root / "NoSteamHere";
  ScanFinished = 1;
  EXPECT_GT(inkInStrip(), 400) << "the words, whole, where the banners would be";
  SteamPath = root.Path().string();
  EXPECT_EQ(inkInStrip(), 0) << "a Steam folder, if an empty one: nothing said";
}

// "steam-path = DIR" in vorlamix.conf names the Steam folder; --steam-path
// has the last word.
TEST_F(Notices, TheSettingsFileNamesTheSteamFolder) {
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(UserConfigFolder() + "/vorlamix.conf", "steam-path = /home/deck/.local/share/Steam\n"));
  const TSettings file = LoadSettings();
  EXPECT_EQ(file.SteamPath, "/home/deck/.local/share/Steam");
  TOptions options;
  ASSERT_EQ(ParseOptions({"--steam-path", "/elsewhere"}, options), TParse::Run);
  EXPECT_EQ(WithOptions(file, options).SteamPath, "/elsewhere");
  EXPECT_EQ(WithOptions(file, TOptions{}).SteamPath, "/home/deck/.local/share/Steam");
}

} // namespace
} // namespace vorlamix
