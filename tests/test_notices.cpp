// What changes what the player gets is said in the window as well as on
// standard output: a card in the menu's lower right, gone at a click, and every
// notice again behind the games list's Notices button.
#include "app/NoticeView.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "tests/support/TestSettings.h"
#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/FakeSteam.h"

#include <algorithm>
#include <filesystem>
#include <thread>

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
  // Pixels of the card's gold top edge (its fullest row: the card grows
  // upwards from y 525), and white ones inside the card, at x 410 to 790.
  static std::pair<int, int> CardInk(const std::vector<uint32_t>& frame) {
    int gold = 0, white = 0;
    for (int y = 321; y < 525; ++y) {
      int row = 0;
      for (int x = 412; x < 788; ++x) row += test::At(frame, x, y) == 0xFFC83Cu;
      gold = std::max(gold, row);
      for (int x = 420; x < 780; ++x) white += test::At(frame, x, y) == 0xFFFFFFu;
    }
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
  EXPECT_GT(gold, 360) << "the card's edge";
  EXPECT_GT(white, 100) << "its words";
  // A click on it takes it away, and acts on nothing beneath.
  PostMouseClick(600, 515);
  RunFrame(TestSettings);
  const auto [goldAfter, whiteAfter] = CardInk(Frame());
  EXPECT_EQ(goldAfter, 0);
  EXPECT_EQ(ShowGameList, 0);
  // A newer notice shows again; not over the games list, whose names it
  // would hide (the list has its Notices button), but on the menu after.
  ShowGameList = 1;
  Notify("The Steam store could not be reached");
  EXPECT_EQ(CardInk(Frame()).first, 0) << "no card over the list";
  ShowGameList = 0;
  EXPECT_GT(CardInk(Frame()).first, 360) << "the card, back on the menu";
}

// A problem in the player's own settings has the card first: a newer
// notice (the store out of reach) waits behind it, and it stays past the
// card's usual time until the player clicks it away. Then the other has
// its turn.
TEST_F(Notices, TheSettingsCardComesFirstAndStaysUntilSeen) {
  const auto card = [](const std::vector<uint32_t>& frame) {
    std::vector<uint32_t> region;
    for (int y = 321; y < 525; ++y)
      for (int x = 410; x < 790; ++x) region.push_back(test::At(frame, x, y));
    return region;
  };
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(SettingsFilePath(), "plyers = coop\n"));
  testing::internal::CaptureStdout();
  LoadSettings();
  testing::internal::GetCapturedStdout();
  std::filesystem::remove(SettingsFilePath());
  Notify("The Steam store could not be reached: pictures come from the caches");
  // Two cards to come: the settings' first (a click on the store's, the
  // newest, would leave none).
  const auto settingsCard = card(Frame());
  ASSERT_GT(CardInk(Frame()).first, 360) << "a card";
  std::this_thread::sleep_for(std::chrono::milliseconds(NoticeCardMs + 100));
  EXPECT_EQ(card(Frame()), settingsCard) << "past the card's time: still there, not yet seen";
  PostMouseClick(600, 515);
  RunFrame(TestSettings);
  const auto next = Frame();
  EXPECT_GT(CardInk(next).first, 360) << "the store's notice has its card now";
  EXPECT_NE(card(next), settingsCard);
  PostMouseClick(600, 515);
  RunFrame(TestSettings);
  EXPECT_EQ(CardInk(Frame()).first, 0);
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
  EXPECT_EQ(inkRight(Frame()), 0) << "the names: Zed alone, and no card over them";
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

// Without CA certificates no HTTPS answer can be trusted: the store is left
// out as with --offline, and the window says so and where it looked. An
// http:// store (a local mirror) needs none.
TEST_F(Notices, NoCaCertificatesLeavesTheHttpsStoreOutAndSaysSo) {
  const std::string savedBase = StoreBase;
  const bool savedOffline = StoreSettings.Offline;
  struct TCase {
    std::string Store;
    TCaCertificates Ca;
    bool Kept;
  };
  const TCase cases[] = {{"https::store.steampowered.com", {true, "/etc/ssl/certs/ca-certificates.crt"}, true},
                         {"https::store.steampowered.com", {false, ""}, false},
                         {"http::127.0.0.1:8080", {false, ""}, true}};
  for (const TCase& c : cases) {
    ClearNotices();
    StoreBase = c.Store;
    StoreSettings.Offline = false;
    EXPECT_EQ(CheckStoreCertificates(c.Ca), c.Kept) << c.Store;
    EXPECT_EQ(StoreSettings.Offline, !c.Kept) << c.Store;
    const std::string said = LatestNotice().Text;
    if (c.Kept) {
      EXPECT_EQ(said, "") << c.Store;
    } else {
      EXPECT_TRUE(said.starts_with("No CA certificates found (SSL_CERT_FILE, /etc/ssl/certs/ca-certificates.crt, "
                                   "/etc/pki/tls/certs/ca-bundle.crt"))
          << said;
      EXPECT_NE(said.find("the Steam store is left out, as with --offline"), std::string::npos) << said;
    }
  }
  StoreBase = savedBase;
  StoreSettings.Offline = savedOffline;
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

namespace vorlamix {
namespace {

// A click can only hit the card drawn in the frame the player saw: the
// no-Steam message has no card (the empty strip says it), so a click on
// Exit's top edge where a card would stand ends the program; and a notice
// that came after the last frame was drawn is not dismissed by a click
// aimed at where its card will be.
TEST_F(Notices, AClickHitsOnlyTheCardItsFrameDrew) {
  {
    SCOPED_TRACE("no Steam: no card, Exit answers");
    const std::string oldPath = SteamPath;
    SteamPath.clear();
    ASSERT_FALSE(NoSteamMessage().empty());
    Notify(NoSteamMessage());
    const test::TChildRun run = test::RunInChild([] {
      RunFrame(TestSettings);
      test::MainLoop::ClickAndRun(670, 522); // Exit's top edge
      RunFrame(TestSettings);
    });
    SteamPath = oldPath;
    EXPECT_EQ(run.ExitCode, 0) << "Exit ended the program: " << run.Printed;
    ClearNotices();
  }
  {
    SCOPED_TRACE("a notice newer than the frame");
    AddRecord(Record(620, "Zed", 460));
    EXPECT_EQ(CardInk(Frame()).first, 0) << "no card yet";
    Notify("The Steam store could not be reached: pictures come from the caches");
    PostMouseClick(600, 515); // where its card will stand, before it is drawn
    RunFrame(TestSettings);
    EXPECT_GT(CardInk(Frame()).first, 360) << "its card shows: the click was not aimed at it";
    PostMouseClick(600, 515);
    RunFrame(TestSettings);
    EXPECT_EQ(CardInk(Frame()).first, 0) << "a click on the card seen takes it away";
  }
}

} // namespace
} // namespace vorlamix
