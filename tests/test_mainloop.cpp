/*
 * Drives the main loop frame by frame with clicks, keys and signals, and checks the state, the
 * printed text, the pixels and what is handed to the system's opener. Where the program is
 * expected to end, the step runs in a child process through EXPECT_EXIT, so its changes to memory
 * are lost and only its exit code, stderr and files come back. Shared state such as ShowGameList,
 * StatusText and ScanFinished carries over from frame to frame, so the order of the clicks in a
 * test matters. TLauncherSandbox lets the launch tests read what was opened and the batch file
 * written.
 */
#include "app/Options.h"
#include "Version.h"
#include "tests/support/TestSettings.h"
#include "app/StartGame.h"
#include "app/ZoomScreen.h"
#include "app/Startup.h"
#include "games/Launch.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Audio.h"
#include "platform/Image.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::MainLoop;
using test::Record;
using test::TLauncherSandbox;

TEST_F(MainLoop, StartsFromItsHitRectangleNotTheDrawnWord) {
  AddRecord(Record(620, "Portal 2", 460));
  ClickAndRun(100, 200); // the open rectangle's corner: nothing happens
  // Well inside from left to right, but 200 is the top edge, which does not count as inside
  // either.
  ClickAndRun(140, 200);
  SUCCEED() << "still running";
  TLauncherSandbox sandbox;
  const std::string out = sandbox.Dir / "stdout.txt";
  // Forked where it stands, so the child sees this test's sandbox.
  test::WaitForQuietThreads();
  // The fast style forks at this point, whereas the threadsafe one would start the test program
  // anew, with another sandbox. A fork copies only the calling thread, so the others have to be
  // quiet first.
  GTEST_FLAG_SET(death_test_style, "fast");
  // EXPECT_EXIT looks at the child's stderr only, so its stdout goes to a file that is read
  // afterwards.
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        ClickAndRun(103, 203); // above and left of the drawn word, inside its rectangle
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(test::ReadWholeFile(out), "Start Game: Portal 2(620)\r\nsteam://rungameid/620\r\n");
  EXPECT_EQ(sandbox.Opened(), "steam://rungameid/620\n");
  EXPECT_EQ(sandbox.Batch(), "@ECHO off\r\nset temp_path=\"steam://rungameid/620\"\r\nstart \"\" %temp_path%\r\n");
}

TEST_F(MainLoop, StartWithoutGamesDoesNothing) {
  testing::internal::CaptureStdout();
  // The same click ends the run once there is a game to start.
  ClickAndRun(103, 203);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ShowGameList, 0);
}

TEST_F(MainLoop, RefreshOnlyOnceTheScanHasEnded) {
  SteamPath = "/nonexistent-steam";
  ScanFinished = 0;
  ClickAndRun(210, 410);
  EXPECT_EQ(StatusText.Get(), "") << "a scan is running: Refresh is refused";
  ScanFinished = 1;
  testing::internal::CaptureStdout();
  ClickAndRun(210, 410); // left of the drawn word, inside the rectangle from (200, 400)
  // The scan runs on its own thread and may be over before this line; the status then no longer
  // says "refreshed", but ScanFinished is 1 again. Either one shows that the click was taken.
  const bool started = StatusText.Get() == "Games List refreshed..." || ScanFinished.load() == 1;
  EXPECT_TRUE(started);
  // Waits up to five seconds, 500 times 10 ms. The status is compared only after the scan has
  // ended, because the scan replaces it.
  for (int i = 0; i < 500 && ScanFinished.load(std::memory_order_acquire) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ScanFinished.load(), 1);
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(0) - no Steam installation found");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Read Steam Games Folder: /nonexistent-steam\r\n");
}

TEST_F(MainLoop, MusicButtonTogglesTheVolumeAndGlyph) {
  // Red pixels over the key cap: the muted one is crossed out.
  const auto red = [](const std::vector<uint32_t>& frame) {
    // Counts the exact colour only, so pixels blended at the edge of the stroke are left out.
    int n = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 60; ++x) n += test::At(frame, x, y) == 0xDC2828u;
    return n;
  };
  testing::internal::CaptureStdout();
  ClickAndRun(20, 20);
  EXPECT_EQ(MusicLabel, "R");
  EXPECT_EQ(ChannelVolume(*MusicChannel), 0.0f);
  {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    EXPECT_GT(red(grab.Pixels), 40) << "a red stroke across the muted key cap";
    // Inside the cap: every red pixel within the box of the cap's brown ones.
    int capLeft = 800, capRight = 0, capTop = 600, capBottom = 0, outside = 0;
    // The box starts inside out, left at 800 and right at 0, so the first brown pixel sets all its
    // sides. With no brown pixel it stays so, and the check that left is less than right fails.
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x)
        if (test::At(grab.Pixels, x, y) == 0x8B4513u)
          capLeft = std::min(capLeft, x), capRight = std::max(capRight, x), capTop = std::min(capTop, y),
          capBottom = std::max(capBottom, y);
    // A second pass, because the box must be complete before a red pixel can be called outside it.
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x)
        if (test::At(grab.Pixels, x, y) == 0xDC2828u) outside += x < capLeft || x > capRight || y < capTop || y > capBottom;
    EXPECT_LT(capLeft, capRight) << "the cap is drawn in its brown";
    EXPECT_EQ(outside, 0) << "the stroke stays inside the cap (" << capLeft << ".." << capRight << ", " << capTop
                          << ".." << capBottom << ")";
  }
  ClickAndRun(20, 20);
  {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    EXPECT_EQ(red(grab.Pixels), 0) << "none while the music plays";
  }
  // The float nearest to 0.1 is about 0.10000000149, which is why the second line ends in 1 and
  // the volumes below are compared with 0.1f.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.00000000\r\n0.100000001\r\n");
  EXPECT_EQ(MusicLabel, "y");
  EXPECT_EQ(MusicVolume, 0.1f);
  EXPECT_EQ(ChannelVolume(*MusicChannel), 0.1f);
}

TEST_F(MainLoop, GamesListAndBackSwitchScreens) {
  ClickAndRun(160, 310);
  EXPECT_EQ(ShowGameList, 1) << "within the same frame";
  ClickAndRun(160, 310);
  EXPECT_EQ(ShowGameList, 1) << "no Games List button on the list screen";
  // Back and Exit share this spot, so one click must not count for both, or going back would end
  // the program.
  ClickAndRun(660, 530);
  EXPECT_EQ(ShowGameList, 0) << "Back, at Exit's place";
}

TEST_F(MainLoop, ExitButtonAndEscapeEndTheProgram) {
  EXPECT_EXIT(ClickAndRun(660, 530), ::testing::ExitedWithCode(0), "");
  // The hook writes to stderr, where EXPECT_EXIT can match it: the frame in which Escape arrives
  // is still presented before the program ends.
  EXPECT_EXIT(
      {
        SetFlipHooks(nullptr, [] { std::fputs("presented\n", stderr); });
        PostKey(TControl::Escape);
        RunFrame(TestSettings);
      },
      ::testing::ExitedWithCode(0), "presented");
}

TEST_F(MainLoop, ClosingTheWindowOrASignalEndsTheProgram) {
  // RunFrame must not return here; if it does, the child ends with 3 and not with 0.
  EXPECT_EXIT(
      {
        PostQuit();
        RunFrame(TestSettings);
        std::fputs("still running\n", stderr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  for (const int signal : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          std::raise(signal); // SDL's handler turns it into a quit request
          RunFrame(TestSettings);
          std::exit(3);
        },
        ::testing::ExitedWithCode(0), "")
        << signal;
  }
}

TEST_F(MainLoop, TickerShowsTheTitleAfter811FramesWithAnEmptyText) {
  // The position has come down to 0 by now, and only the next frame puts in the title and sets it
  // to 810 again.
  for (int i = 0; i < 810; ++i) RunFrame(TestSettings);
  EXPECT_EQ(StatusText.Get(), "");
  EXPECT_EQ(StatusTextX, 0);
  RunFrame(TestSettings);
  EXPECT_EQ(StatusText.Get(), "Vorlamix Version " VORLAMIX_VERSION);
  EXPECT_EQ(StatusTextX, 810);
}

// A wider banner is done in fewer frames: 30 for 460 px, 13 for 920 px. 2668 and 2666 px lie on
// either side of the step from one frame to two, and the narrowest ones all take 90.
TEST_F(MainLoop, ZoomAnimationRunsUntilTheBannerPassesTheLeftEdge) {
  struct TCase { int width; int frames; };
  for (const TCase& c : {TCase{460, 30}, TCase{920, 13}, TCase{800, 15}, TCase{2668, 1}, TCase{2666, 2},
                        TCase{184, 82}, TCase{180, 84}, TCase{8, 90}, TCase{2, 90}, TCase{1, 90}}) {
    int presented = 0;
    // Counts the frames presented, so the number returned is checked against what reached the
    // screen.
    SetFlipHooks(nullptr, [&] { ++presented; });
    EXPECT_EQ(PlayZoomAnimation(*Record(1, "Zoom", c.width, 10)), c.frames) << c.width << " px";
    EXPECT_EQ(presented, c.frames) << c.width << " px";
  }
  // The hook holds a reference to a counter that is gone after the loop.
  SetFlipHooks(nullptr, nullptr);
}

// Escape ends the zoom at the frame it comes, and says so: nothing has been
// handed to Steam, so nothing ends the program.
TEST_F(MainLoop, EscapeEndsTheZoomAnimation) {
  // A key press is used up by the run that reads it, so each round posts its own. Without Escape a
  // banner of 2 px would take 90 frames, not 1.
  for (const bool beforeCard : {false, true}) {
    PostKey(TControl::Escape);
    TZoomEnd end = TZoomEnd::Ran;
    EXPECT_EQ(PlayZoomAnimation(*Record(1, "Zoom", 2, 10), &end, beforeCard), 1) << beforeCard;
    EXPECT_EQ(end, TZoomEnd::Back) << beforeCard;
  }
}

TEST_F(MainLoop, OpenUrlChoosesTheOpenerOrTheBatchFile) {
  struct TCase { std::string target, opened; bool batch; };
  TLauncherSandbox sandbox;
  const std::string folder = sandbox.Dir.MakeDir("a folder");
  const std::string file = sandbox.Dir.Write("notes.txt", "x");
  // Each target reaches the opener; the last column says whether the batch file is written as
  // well, which web addresses and folders go without. "httpx:y" only looks like a web address, and
  // a folder loses its final slash.
  const TCase cases[] = {
      {"HTTP://example.invalid/", "HTTP://example.invalid", false}, // one slash dropped; prefixes in any case
      {"https://example.invalid/x", "https://example.invalid/x", false},
      {"www.example.invalid", "www.example.invalid", false},
      {folder + "/", folder, false},
      {"httpx:y", "httpx:y", true},
      {file, file, true},
      {"steam://rungameid/620", "steam://rungameid/620", true},
  };
  for (const TCase& c : cases) {
    // Both files would otherwise still show the target before.
    std::filesystem::remove(sandbox.Dir / "opened.txt");
    std::filesystem::remove(sandbox.Dir / "tmp/ExecFile.bat");
    EXPECT_NE(OpenUrl(c.target).Poll(), THandOver::TState::Failed) << c.target;
    EXPECT_EQ(sandbox.Opened(), c.opened + "\n") << c.target;
    EXPECT_EQ(!sandbox.Batch().empty(), c.batch) << c.target;
  }
  EXPECT_EQ(BatchFileLines("steam://rungameid/620")[1], "set temp_path=\"steam://rungameid/620\"");
}

// The batch file is a record only here: a temporary folder that cannot take
// it never stops the launch, and nothing planted there is written through.
TEST_F(MainLoop, LaunchGoesOnWhenTheBatchFileCannotBeWritten) {
  TLauncherSandbox sandbox;
  const std::string victim = sandbox.Dir.Write("victim.txt", "keep me");
  enum class TTemp { Missing, Link };
  // In the first round the temporary folder does not exist; in the second the batch file's name is
  // already a link to another file.
  for (const TTemp temp : {TTemp::Missing, TTemp::Link}) {
    std::filesystem::remove(sandbox.Dir / "opened.txt");
    if (temp == TTemp::Missing) setenv("temp", (sandbox.Dir / "no such folder").c_str(), 1);
    else std::filesystem::create_symlink(victim, sandbox.Dir / "tmp/ExecFile.bat");
    testing::internal::CaptureStderr();
    OpenUrl("steam://rungameid/620");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sandbox.Opened(), "steam://rungameid/620\n") << int(temp);
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
    // The second round puts its link into the real temporary folder, so the variable has to name
    // that one again.
    setenv("temp", (sandbox.Dir / "tmp").c_str(), 1);
  }
  // Writing through the link would have replaced this text.
  EXPECT_EQ(test::ReadWholeFile(victim), "keep me");
}

TEST_F(MainLoop, AMissingOpenerIsSaid) {
  TLauncherSandbox sandbox;
  // No opener can be found in this folder, so starting it fails.
  setenv("PATH", (sandbox.Dir / "empty").c_str(), 1);
  testing::internal::CaptureStderr();
  OpenUrl("steam://rungameid/620");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot start xdg-open"), std::string::npos) << said;
  // The record is written even though nothing could be started.
  EXPECT_EQ(sandbox.Batch(), "@ECHO off\r\nset temp_path=\"steam://rungameid/620\"\r\nstart \"\" %temp_path%\r\n");
}

// --frames with --screenshot: the run ends after its frames with 0 when the
// picture was written, and with 1 when it could not be.
TEST_F(MainLoop, AScreenshotThatCannotBeWrittenEndsWithAFailure) {
  const test::TTempDir dir;
  struct TCase {
    std::string File;
    int Code;
  };
  // The second path lies in a folder that does not exist, and the third is a folder itself.
  const TCase cases[] = {{dir / "shot.png", 0}, {dir / "missing/folder/shot.png", 1}, {dir.Path().string(), 1}};
  GTEST_FLAG_SET(death_test_style, "fast");
  test::WaitForQuietThreads();
  for (const TCase& c : cases) {
    TOptions options;
    options.Frames = 2;
    options.Screenshot = c.File;
    EXPECT_EXIT(
        {
          InstallFrameLimit(options);
          for (int frame = 0; frame < 3; ++frame) RunFrame(TestSettings);
          std::_Exit(7); // the frames did not end the run
        },
        ::testing::ExitedWithCode(c.Code), c.Code == 0 ? "" : "cannot write the screenshot")
        << c.File;
  }
  // The picture was written by the child process, but a file outlives it and can be checked here.
  EXPECT_EQ(FileType(dir / "shot.png"), 1);
}

} // namespace
} // namespace vorlamix
