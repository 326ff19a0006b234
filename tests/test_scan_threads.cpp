#include "app/Startup.h"
#include "games/SteamApp.h"
#include "steamlib/PraserAcfVdf.h"
#include "tests/UiHarness.h"
#include "tests/support/FakeSteam.h"

#include <chrono>

namespace vorlamix {
namespace {

// The scan runs on its own thread while the main thread keeps drawing the
// strip and the list from the same GameList, as the program does.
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
  StoreBase = store.Base();
  SteamPath = root / "Steam";
  CreateScanGlobals();
  ScanFinished = 0;
  testing::internal::CaptureStdout();
  for (int scan = 0; scan < 2; ++scan) {
    ScanFinished = 0;
    StartScan();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int frames = 0;
    while (ScanFinished.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < deadline) {
      Cls();
      SetColor(255, 255, 255);
      TSteamApp::DrawHeaderImage();
      SetImageFont(ListFont);
      TSteamApp::DrawGameList();
      Flip();
      ++frames;
    }
    ASSERT_EQ(ScanFinished.load(std::memory_order_acquire), 1) << "the scan did not end";
    EXPECT_EQ(StatusText.Get(), "Steam Games Found(" + std::to_string(Games) + ")");
    const std::lock_guard guard(GameListLock);
    ASSERT_EQ(GameList.size(), size_t(Games));
    int expected = Games;
    for (const auto& app : GameList) EXPECT_EQ(app->AppNr, expected--);
  }
  testing::internal::GetCapturedStdout();
  TSteamApp::DeleteGameList();
}

} // namespace
} // namespace vorlamix
