// The player's own lists (never-pick.txt, last-picks.txt) are the truth: an
// editor's change made while Vorlamix runs holds for the next pick, toggle,
// Refresh and opening of the list, and no byte the player wrote is lost.
#include "app/StartGame.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "platform/FileSys.h"
#include "platform/Input.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/Children.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include <sys/resource.h>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

std::string ListFile(const char* name) { return UserConfigFolder() + "/" + name; }

// Writes the player's file as an editor does (no lock, no rename).
void EditorWrites(const char* name, const std::string& text) {
  MakeFolders(UserConfigFolder());
  std::FILE* f = std::fopen(ListFile(name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

class PlayerFiles : public test::PickTest {
protected:
  static constexpr TAppId Listed[] = {220, 440, 620, 730};
  static void AddListed() {
    for (const TAppId id : Listed) AddRecord(Record(int(id), id == 220 ? "Half-Life 2" : "Game " + std::to_string(id), 10, 10));
  }
  static std::set<int> AllBut(const std::set<TAppId>& out) {
    std::set<int> ids;
    for (const TAppId id : Listed)
      if (!out.count(id)) ids.insert(int(id));
    return ids;
  }
  // A scan started by Refresh has ended (it finds no Steam here).
  static void WaitForScan() {
    for (int i = 0; i < 1000 && ScanFinished.load(std::memory_order_acquire) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ScanFinished.load(), 1) << "the scan Refresh started never ended";
  }
};

// Each edit an editor makes while Vorlamix runs, then each thing Vorlamix
// does: what it holds afterwards is what the file says, and the editor's
// bytes are all still in the file.
TEST_F(PlayerFiles, EditsMadeWhileRunningHoldForEveryAction) {
  const struct {
    const char* Edit;
    std::string Before;                 // the file when Vorlamix started
    std::optional<std::string> After;   // as the editor left it; nothing: deleted
    std::set<TAppId> Holds;             // what the file then says
  } edits[] = {
      {"line added", "# tired of these\n440\n", "# tired of these\n440\n620\n", {440, 620}},
      {"line removed", "# tired of these\n440\n620\n", "# tired of these\n440\n", {440}},
      {"file deleted", "440\n620\n", std::nullopt, {}},
      {"a name instead of a number", "440\n", "440\nHalf-Life 2\n620 # Portal 2\n", {440, 620}},
  };
  const struct {
    const char* Action;
    std::function<void()> Do;
    bool Toggles; // adds 730 to the list
  } actions[] = {
      {"pick", [] {}, false},
      {"toggle another game", [] { ToggleNeverPick(730); }, true},
      {"Refresh", [] {
         SteamPath = "/nonexistent-steam";
         PostKey(TControl::R);
         RunFrame(TestSettings);
         WaitForScan();
       }, false},
      {"open the list", [] {
         PostKey(TControl::L);
         RunFrame(TestSettings);
         ShowGameList = 0;
       }, false},
  };
  for (const auto& edit : edits)
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(edit.Edit) + ", then " + action.Action);
      ClearPickState();
      TSteamApp::DeleteGameList();
      AddListed();
      EditorWrites("never-pick.txt", edit.Before);
      testing::internal::CaptureStdout();
      LoadNeverPick();
      if (edit.After) EditorWrites("never-pick.txt", *edit.After);
      else std::filesystem::remove(ListFile("never-pick.txt"));
      action.Do();
      std::set<TAppId> holds = edit.Holds;
      if (action.Toggles) holds.insert(730);
      if (std::string(action.Action) == "pick") {
        EXPECT_EQ(Picked(200), AllBut(holds)) << "the pick follows the file";
      }
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(NeverPick, holds);
      const std::string now = test::ReadWholeFile(ListFile("never-pick.txt"));
      if (edit.After) {
        EXPECT_TRUE(now.starts_with(*edit.After)) << "the editor's bytes, all of them: " << now;
      } else if (action.Toggles) {
        EXPECT_EQ(now, "# Games Vorlamix never picks, one Steam app id a line.\n730\n") << "the toggle's own change alone";
      } else {
        EXPECT_FALSE(PathExists(ListFile("never-pick.txt"))) << now;
      }
      EXPECT_FALSE(PathExists(ListFile("never-pick.txt.damaged"))) << "nothing set aside";
    }
}

// Only Portal 2 passes; the player puts it on the never-pick list in an
// editor while the menu shows: Start hands nothing to Steam.
TEST_F(PlayerFiles, StartFollowsALineAddedInAnEditor) {
  AddRecord(Record(620, "Portal 2", 10, 10));
  AddRecord(Record(440, "Team Fortress 2", 10, 10));
  EditorWrites("never-pick.txt", "440\n");
  LoadNeverPick();
  EditorWrites("never-pick.txt", "440\n620\n");
  const test::TChildRun run = test::RunInChild([] { StartGame(TestSettings.Pick); });
  EXPECT_EQ(run.ExitCode, 3) << "nothing started: " << run.Printed;
  EXPECT_EQ(run.Opened, "") << "handed to Steam";
  EXPECT_NE(run.Printed.find("No game can be picked"), std::string::npos) << run.Printed;
}

// A list that cannot be written (the disk full: writes past 4 bytes fail):
// the window keeps what the file holds, and a notice says the change was
// not kept. In a child process, whose file size limit is its own.
TEST_F(PlayerFiles, AToggleThatCannotBeWrittenLeavesTheListAsTheFileHasIt) {
  EditorWrites("never-pick.txt", "440\n");
  LoadNeverPick();
  ClearNotices();
  const auto codes = test::RunInChildren({0}, [](int) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{4, 4};
    setrlimit(RLIMIT_FSIZE, &full);
    ToggleNeverPick(620);
    if (NeverPick != std::set<TAppId>{440}) return 1;
    if (LatestNotice().Text.find("could not be changed") == std::string::npos) return 2;
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>{0}) << "1: shown as never-picked; 2: no notice";
  EXPECT_EQ(test::ReadWholeFile(ListFile("never-pick.txt")), "440\n");
}

// A lock that cannot be taken (its name taken by a folder): nothing is
// written without it, and the notice says the change was not kept.
TEST_F(PlayerFiles, NothingIsWrittenWithoutTheLock) {
  EditorWrites("never-pick.txt", "440\n");
  LoadNeverPick();
  MakeFolders(ListFile("never-pick.txt.lock"));
  ClearNotices();
  testing::internal::CaptureStdout();
  ToggleNeverPick(620);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::ReadWholeFile(ListFile("never-pick.txt")), "440\n") << "written without the lock";
  EXPECT_EQ(NeverPick, std::set<TAppId>{440});
  EXPECT_NE(said.find("could not be changed"), std::string::npos) << said;
  std::filesystem::remove(ListFile("never-pick.txt.lock"));
}

// A line that is no app id (a game's name) is the player's: kept as written,
// never set aside, said once with what to write instead.
TEST_F(PlayerFiles, ANameInsteadOfANumberStaysAndIsSaidOnceWithItsNumber) {
  AddRecord(Record(220, "Half-Life 2", 10, 10));
  const std::string text = "# my list\n440\nHalf-Life 2\n";
  EditorWrites("never-pick.txt", text);
  testing::internal::CaptureStdout();
  LoadNeverPick();
  ToggleNeverPick(620);
  EditorWrites("never-pick.txt", test::ReadWholeFile(ListFile("never-pick.txt")) + "730\n");
  EXPECT_TRUE(ReloadPlayerListsIfChanged()) << "the edit is seen";
  EXPECT_FALSE(ReloadPlayerListsIfChanged()) << "and read once";
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(NeverPick, (std::set<TAppId>{440, 620, 730}));
  EXPECT_EQ(test::ReadWholeFile(ListFile("never-pick.txt")), text + "620\n730\n");
  EXPECT_FALSE(PathExists(ListFile("never-pick.txt.damaged")));
  EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
  EXPECT_NE(said.find("220 # Half-Life 2"), std::string::npos) << "what to write instead: " << said;
  size_t times = 0;
  for (size_t at = said.find("\"Half-Life 2\""); at != std::string::npos; at = said.find("\"Half-Life 2\"", at + 1)) ++times;
  EXPECT_EQ(times, 1u) << "said once: " << said;
}

// Three copies toggling different games at once, each while another holds
// the lock for a while (longer than any short wait for it): every change is
// kept.
TEST_F(PlayerFiles, ThreeCopiesHoldingTheLockInTurnLoseNoChange) {
  EditorWrites("never-pick.txt", "# mine\n");
  LoadNeverPick();
  const auto codes = test::RunInChildren({100, 200, 300}, [](int first) {
    for (TAppId id = TAppId(first); id < TAppId(first) + 5; ++id) {
      {
        const TFileLock held(ListFile("never-pick.txt") + ".lock");
        if (!held.Held()) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      }
      ToggleNeverPick(id);
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0}));
  LoadNeverPick();
  std::set<TAppId> all;
  for (const TAppId first : {100u, 200u, 300u})
    for (TAppId id = first; id < first + 5; ++id) all.insert(id);
  EXPECT_EQ(NeverPick, all);
  EXPECT_TRUE(test::ReadWholeFile(ListFile("never-pick.txt")).starts_with("# mine\n"));
}

} // namespace
} // namespace vorlamix
