#pragma once
// Game records made on the spot, a launch sandbox (a stand-in xdg-open and a
// temporary folder of the test's own) and a fixture that runs whole frames
// of the main loop on the offscreen window.
#include "games/Pick.h"
#include "tests/support/TestSettings.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Audio.h"
#include "platform/FileSys.h"
#include "platform/Image.h"
#include "tests/UiHarness.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <sys/wait.h>

namespace vorlamix::test {

// A test that forks (a launch ends the process) first waits for the music's
// decoding thread to finish and the strip's banner worker to rest: a child forked while that thread holds the
// allocator's lock (slow under AddressSanitizer) would wait for it forever.
inline void WaitForQuietThreads() {
  for (int i = 0; i < 1200 && MusicSound && !SoundReady(*MusicSound); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 1200 && !StripBanners().Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

inline std::shared_ptr<TSteamApp> Record(int appId, const std::string& name, int width, int height = 215) {
  auto app = std::make_shared<TSteamApp>();
  app->AppID = appId;
  app->AppName = name;
  app->AppHeaderImage = TBanner::FromImage(
      appId, name, std::make_shared<TImage>(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 200)));
  return app;
}

inline void AddRecord(const std::shared_ptr<TSteamApp>& app) {
  const std::lock_guard guard(GameListLock);
  app->AppNr = static_cast<int>(GameList.size()) + 1;
  GameList.push_front(app);
}

// A stand-in for xdg-open first on PATH that records its argument and ends
// with `exitCode` (xdg-open's 4: no program took the address), and a
// temporary folder for the batch file.
class TLauncherSandbox {
public:
  // Held: the stand-in ends only once Release is called (or after 20 s).
  explicit TLauncherSandbox(int exitCode = 0, bool held = false) {
    const std::string wait = held ? "i=0; while [ ! -e \"" + (Dir / "released") + "\" ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done\n" : "";
    Dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (Dir / "opened.txt") + "\"\n" + wait + "exit " +
                                  std::to_string(exitCode) + "\n");
    std::filesystem::permissions(Dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    OldTemp = std::getenv("temp") ? std::getenv("temp") : "";
    setenv("PATH", ((Dir / "bin") + ":" + OldPath).c_str(), 1);
    setenv("temp", (Dir / "tmp").c_str(), 1);
    Dir.MakeDir("tmp");
  }
  ~TLauncherSandbox() {
    setenv("PATH", OldPath.c_str(), 1);
    setenv("temp", OldTemp.c_str(), 1);
  }
  // What the stand-in recorded, waiting up to 5 s for it.
  std::string Opened() const {
    for (int i = 0; i < 100; ++i) {
      const std::string text = ReadWholeFile(Dir / "opened.txt");
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  std::string Batch() const { return ReadWholeFile(Dir / "tmp/ExecFile.bat"); }
  void Release() { Dir.Write("released", ""); }

  TTempDir Dir;
  std::string OldPath, OldTemp;
};

// What a frame that ends the program by a launch (or an install, or a page
// opened in Steam) printed, handed to the opener and wrote as the batch
// file. The frame runs in a child process, which must end with exit code 0.
struct TLaunchSeen {
  std::string Printed, Opened, Batch;
};
inline TLaunchSeen SeeLaunch(const std::function<void()>& frame) {
  TLauncherSandbox sandbox;
  const std::string out = sandbox.Dir / "stdout.txt";
  WaitForQuietThreads();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        frame();
        std::exit(3); // nothing launched
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return {ReadWholeFile(out), sandbox.Opened(), sandbox.Batch()};
}

// A click at (x, y) after every frame presented, until StopClicking: those
// made during a zoom act on nothing, the first on the card that follows
// acts there (a click made before a screen shows never acts on it).
inline void ClickEveryFrame(int x, int y) {
  SetFlipHooks(nullptr, [x, y] { PostMouseClick(x, y); });
}
inline void StopClicking() { SetFlipHooks(nullptr, nullptr); }

// What a run of frames in a child process did: its exit code (3 when it
// came to its end without the program ending), what it printed and what it
// handed to the opener.
struct TChildRun {
  int ExitCode = -1;
  std::string Printed, Opened;
};
inline TChildRun RunInChild(const std::function<void()>& frames) {
  TLauncherSandbox sandbox;
  const std::string out = sandbox.Dir / "stdout.txt";
  WaitForQuietThreads();
  GTEST_FLAG_SET(death_test_style, "fast");
  int status = -1;
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        frames();
        // Not exit: the child has none of the parent's threads that static
        // destructors would wait for.
        std::fflush(stdout);
        std::_Exit(3);
      },
      [&status](int exitStatus) {
        status = exitStatus;
        return true;
      },
      "");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {code, ReadWholeFile(out), code == 0 ? sandbox.Opened() : ReadWholeFile(sandbox.Dir / "opened.txt")};
}

class MainLoop : public ::testing::Test {
protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::EnsureStarted();
    TSteamApp::DeleteGameList();
    ShowGameList = 0;
    ScanFinished = 1;
    StatusText.Set("");
    StatusTextX = 810;
    PollSystem();
    TakeClicks();
    DropPendingInput();
  }
  void TearDown() override { TSteamApp::DeleteGameList(); }

  static void ClickAndRun(int x, int y) {
    PostMouseClick(x, y);
    RunFrame(TestSettings);
  }
};

// The pick's state made empty around each test: its settings, the
// never-pick list, the last picks, the player's data and the config folder.
class PickTest : public MainLoop {
protected:
  void SetUp() override {
    MainLoop::SetUp();
    ClearPickState();
  }
  void TearDown() override {
    ClearPickState();
    MainLoop::TearDown();
  }
  static void ClearPickState() {
    std::filesystem::remove_all(UserConfigFolder());
    TestSettings.Pick = {};
    NeverPick.clear();
    RecentPicks.clear();
    const std::lock_guard guard(GameListLock);
    PickData = {};
  }
  // Each game's share of `draws` picks, with a fixed seed.
  static std::map<int, double> Shares(int draws) {
    TRandom random;
    random.Seed(20261215);
    std::map<int, double> shares;
    for (int i = 0; i < draws; ++i) shares[PickGame(random, TestSettings.Pick)->AppID] += 1.0 / draws;
    return shares;
  }
  static std::set<int> Picked(int draws) {
    std::set<int> ids;
    for (const auto& [id, share] : Shares(draws)) ids.insert(id);
    return ids;
  }
};

} // namespace vorlamix::test
