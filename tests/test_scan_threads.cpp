#include "app/Startup.h"
#include "tests/support/TestSettings.h"
#include "games/HeaderPicture.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Image.h"
#include "games/ListOrder.h"
#include "games/PlayerLists.h"
#include "platform/FileSys.h"
#include "tests/MainLoopHarness.h"
#include "tests/UiHarness.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"

#include <chrono>
#include <filesystem>
#include <atomic>
#include <thread>

namespace vorlamix {
namespace {

// The scan runs on its own thread while the main thread keeps drawing the
// strip and the list from the same GameList, as the program does; the
// scan's own helper reads half of the app cache's shards meanwhile.
TEST(ScanThread, DrawingWhileAScanFillsTheListIsSafe) {
  test::EnsureStarted();
  test::TTempDir root;
  test::TFakeStore store;
  constexpr int Games = 24;
  for (int i = 1; i <= Games; ++i) {
    root.Write("Steam/steamapps/appmanifest_" + std::to_string(i) + ".acf",
               test::Manifest(std::to_string(i), "Game " + std::to_string(i)));
    store.SetImage(i, 100 + i);
  }
  std::vector<test::TAppInfoEntry> apps;
  for (uint32_t i = 1; i <= Games; ++i) apps.push_back({.AppId = i, .Type = "Game", .Genres = {1}});
  for (const auto& [name, bytes] : test::AppInfoShards(apps)) root.Write("Steam/appcache/appinfo/" + name, bytes);
  StoreBase = store.Base();
  SteamPath = root / "Steam";
  CreateScanGlobals();
  ScanFinished = 0;
  testing::internal::CaptureStdout();
  for (int scan = 0; scan < 2; ++scan) {
    ScanFinished = 0;
    StartScan(TestSettings.Pick);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int frames = 0;
    while (ScanFinished.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < deadline) {
      Cls();
      SetColor(255, 255, 255);
      TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
      SetImageFont(ListFont);
      TSteamApp::DrawGameList(TestSettings.Pick.Filters);
      Flip();
      ++frames;
    }
    ASSERT_EQ(ScanFinished.load(std::memory_order_acquire), 1) << "the scan did not end";
    EXPECT_EQ(StatusText.Get(), "Steam Games Found(" + std::to_string(Games) + ")");
    const std::lock_guard guard(GameListLock);
    EXPECT_EQ(PickData.Facts.size(), size_t(Games)) << "every game's data, from both halves of the shards";
    ASSERT_EQ(GameList.size(), size_t(Games));
    int expected = Games;
    for (const auto& app : GameList) EXPECT_EQ(app->AppNr, expected--);
  }
  testing::internal::GetCapturedStdout();
  TSteamApp::DeleteGameList();
}

// Games join the list's front (a scan still running) while the player
// right-clicks a name: the game the click acts on is the one drawn under it
// in the frame the player saw, however many join during the click's frame.
TEST(ScanThread, AClickActsOnTheNameDrawnUnderItWhileGamesJoin) {
  test::EnsureStarted();
  ShowGameList = 1;
  NeverPick.clear();
  int nextId = 1000, wrong = 0;
  for (int round = 0; round < 300; ++round) {
    if (round % 50 == 0) {
      // A new list now and then, so that it stays a list's size.
      TSteamApp::DeleteGameList();
      for (int id = 1; id <= 40; ++id) test::AddRecord(test::Record(id, "Game " + std::to_string(id), 46, 22));
      GameListTop = 10, GameListHighlight = -1;
    }
    RunFrame(TestSettings); // the frame the player sees
    const int row = round % 20;
    TAppId drawn = 0;
    {
      const std::lock_guard guard(GameListLock);
      drawn = GameList[static_cast<size_t>(ListRowPlace(GameListTop + row))]->AppID;
    }
    // A right-click on that row, and games joining all through its frame.
    PostMouseClick(20, 110 + row * 20 + 8, true);
    std::atomic<bool> stop{false};
    std::thread scan([&stop, &nextId] {
      // One every few microseconds, until the frame is over.
      for (int joined = 0; !stop.load() && joined < 3000; ++joined) {
        test::AddRecord(test::Record(nextId++, "Joined", 46, 22));
        const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(3);
        while (!stop.load() && std::chrono::steady_clock::now() < next) {
        }
      }
    });
    RunFrame(TestSettings);
    stop = true;
    scan.join();
    ASSERT_EQ(NeverPick.size(), 1u) << "round " << round;
    if (*NeverPick.begin() != drawn) ++wrong;
    NeverPick.clear();
    std::filesystem::remove_all(UserConfigFolder());
  }
  EXPECT_EQ(wrong, 0) << "of 300 clicks, this many acted on another game than the one drawn under them";
  ShowGameList = 0;
  TSteamApp::DeleteGameList();
}

int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Refresh clicked as fast as its gate allows while frames draw, for a few
// hundred scans: every scan ends, and neither threads nor pictures pile up.
// The strip's banner worker makes each new list's pictures meanwhile.
TEST(ScanThread, RefreshHammeredWhileFramesDraw) {
  test::EnsureStarted();
  test::TTempDir root;
  for (int i = 1; i <= 4; ++i) {
    root.Write("Steam/steamapps/appmanifest_" + std::to_string(i) + ".acf", test::Manifest(std::to_string(i), "G"));
    root.Write("Steam/appcache/librarycache/" + std::to_string(i) + "/header.jpg", test::SolidPng(60 + i, 50, 90, 130));
  }
  SteamPath = root / "Steam";
  StoreSettings.Offline = true;
  CreateScanGlobals();
  ShowGameList = 0;
  testing::internal::CaptureStdout();
  ScanFinished = 0;
  StartScan(TestSettings.Pick);
  int scans = 1, threadsAtStart = 0;
  int64_t picturesAtStart = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (scans < 300 && std::chrono::steady_clock::now() < deadline) {
    // Refresh starts a scan only once the last one has ended; a scan it
    // started replaces the status text at once, and a whole one may end
    // within the frame.
    StatusText.Set("-");
    StatusTextX = 810;
    PostMouseClick(210, 410);
    RunFrame(TestSettings);
    if (StatusText.Get() != "-") ++scans;
    if (scans == 20 && threadsAtStart == 0) {
      // Measured between two scans, with a whole list.
      while (ScanFinished.load(std::memory_order_acquire) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      threadsAtStart = ThreadCount();
      picturesAtStart = PictureBytesInUse() - StripBanners().Stats().Bytes;
    }
  }
  for (int i = 0; i < 1000 && ScanFinished.load(std::memory_order_acquire) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  testing::internal::GetCapturedStdout();
  StoreSettings.Offline = false;
  ASSERT_EQ(ScanFinished.load(), 1) << "the last scan did not end";
  EXPECT_EQ(scans, 300) << "scans run one after another";
  EXPECT_EQ(GameList.size(), 4u);
  // The last scan thread leaves just after it sets the flag.
  for (int i = 0; i < 500 && ThreadCount() > threadsAtStart; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(ThreadCount(), threadsAtStart) << "scan threads do not pile up";
  // Pictures live in the strip's bounded cache alone; outside it, no more
  // than the worker may have in hand (four banners) at either moment.
  const int64_t inHand = 4 * 64 * 215 * 4;
  EXPECT_LE(PictureBytesInUse() - StripBanners().Stats().Bytes, picturesAtStart + inHand)
      << "each scan's pictures go with the list";
  EXPECT_GT(StripBanners().Stats().Made, 4) << "the banner worker made the pictures of the lists drawn";
  TSteamApp::DeleteGameList();
}

} // namespace
} // namespace vorlamix
