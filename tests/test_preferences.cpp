// Pick preferences from the player's own Steam data: the account, hidden
// games, collections, play times, the never-pick list and the settings file.
#include "games/Pick.h"
#include "tests/support/TestSettings.h"
#include "games/Notices.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "platform/System.h"
#include "steamlib/KeyValuesTree.h"
#include "steamlib/SteamUser.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/Children.h"
#include "tests/support/FakeSteam.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

const std::string Fixtures = VX_FIXTURES "/steamuser/";
constexpr uint32_t Account = test::FixtureAccount;

TEST(SteamUser, TheMostRecentAccountOrTheOnlyOne) {
  const test::TTempDir dir;
  const std::string steam = dir / "Steam";
  dir.MakeDir("Steam/userdata/28210");
  dir.MakeDir("Steam/userdata/" + std::to_string(Account));
  EXPECT_EQ(SteamAccountFolder(steam), "") << "two accounts and no login file: no guess";
  dir.Write("Steam/config/loginusers.vdf", test::ReadWholeFile(Fixtures + "loginusers_two_accounts.vdf"));
  EXPECT_EQ(SteamAccountFolder(steam), std::to_string(Account)) << "the one marked most recent";
  std::filesystem::remove(dir / "Steam/config/loginusers.vdf");
  std::filesystem::remove(dir / "Steam/userdata/28210");
  dir.MakeDir("Steam/userdata/0"); // Steam's anonymous folder is no account
  EXPECT_EQ(SteamAccountFolder(steam), std::to_string(Account)) << "the only account";
  EXPECT_EQ(SteamAccountFolder(dir / "Nothing"), "");
}

TEST(SteamUser, HiddenGamesAndCollections) {
  const auto c = ParseCollections(test::ReadWholeFile(Fixtures + "collections_hidden_deleted_dynamic.json"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Hidden, (std::set<uint32_t>{440, 730})) << "added less removed";
  EXPECT_EQ(c->Static.at("Favourites"), (std::set<uint32_t>{620, 105600, 1145360}));
  EXPECT_EQ(c->Static.count("Old list"), 0u) << "a deleted entry counts as absent";
  ASSERT_EQ(c->Dynamic.size(), 1u);
  ASSERT_EQ(c->Dynamic.count("RPGs"), 1u);
  EXPECT_TRUE(c->Dynamic.at("RPGs").Filter) << c->Dynamic.at("RPGs").Why;
  EXPECT_EQ(c->Static.at("Odd values"), std::set<uint32_t>{42}) << "only app ids are taken";
  EXPECT_FALSE(ParseCollections(test::ReadWholeFile(Fixtures + "collections_malformed.json")));
  for (const char* odd : {"", "{}", "[1,2]", "[[\"user-collections.hidden\", 5]]", "null"})
    EXPECT_EQ(ParseCollections(odd).has_value(), std::string_view(odd).starts_with('[')) << odd;
}

TEST(SteamUser, PlayTimesFromLocalConfigNestedFiveDeep) {
  const auto plays = ParsePlayRecords(test::ReadWholeFile(Fixtures + "localconfig_played_unplayed_stale.vdf"));
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays.at(620).LastPlayed, 1765000000);
  EXPECT_EQ(plays.at(620).PlaytimeMinutes, 1200);
  EXPECT_EQ(plays.at(105600).LastPlayed, 0);
  EXPECT_EQ(plays.at(1145360).LastPlayed, 1670000000) << "a condition after the value is not the value";
  EXPECT_TRUE(ParsePlayRecords("\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n").empty()) << "unclosed";
}

TEST(KeyValuesTree, DepthAndShapeAreBounded) {
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "\"k\" {";
  EXPECT_FALSE(ParseKeyValuesTree(deep + std::string(100, '}'))) << "100 levels";
  EXPECT_FALSE(ParseKeyValuesTree("\"a\" }"));
  EXPECT_FALSE(ParseKeyValuesTree("{ }"));
  EXPECT_FALSE(ParseKeyValuesTree("\"key without value\""));
  const auto tree = ParseKeyValuesTree("a { b \"c d\" \"e\\\"f\" x } // note\n");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->At("A/B")->Value, "c d") << "keys without regard to case";
  EXPECT_EQ(tree->At("a/e\"f")->Value, "x");
}

// Hostile texts the size of the file bounds: refused without building them
// (their time and memory are measured in bench_keyvalues).
TEST(SteamUserFiles, HostileTextsAreRefusedNotBuilt) {
  EXPECT_FALSE(ParseCollections(std::string(size_t{8} << 20, '['))) << "8 MiB of nesting";
  std::string wide = "[";
  for (int i = 0; i < (1 << 20) + 10; ++i) wide += "0,";
  wide += "0]";
  EXPECT_FALSE(ParseCollections(wide)) << "over a million values";
  std::string flat;
  for (int i = 0; i < 300000; ++i) flat += "a b\n";
  EXPECT_FALSE(ParseKeyValuesTree(flat)) << "300,000 entries";
  EXPECT_TRUE(ParsePlayRecords(flat).empty());
  std::string fine = "\"UserLocalConfigStore\" { \"Software\" { \"Valve\" { \"Steam\" { \"apps\" {";
  for (int i = 1; i <= 20000; ++i) fine += "\"" + std::to_string(i) + "\" { \"LastPlayed\" \"1700000000\" \"Playtime\" \"5\" }";
  fine += "} } } } }";
  EXPECT_EQ(ParsePlayRecords(fine).size(), 20000u) << "a large real account still reads";
}

// The pick, weighted, over many draws with a fixed seed.
class Preferences : public test::PickTest {
protected:
  void SetUp() override {
    test::PickTest::SetUp();
    // Unplayed 105600; 620 played now; 1145360 played three years ago; 440
    // played a month ago.
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const std::lock_guard guard(GameListLock);
    PickData.Plays = {{620, {now - 3600, 100}}, {105600, {0, 0}}, {1145360, {now - 3 * 365 * 86400LL, 50}},
                      {440, {now - 31 * 86400LL, 10}}};
  }
  static void AddFour() {
    for (const int id : {620, 105600, 1145360, 440}) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
  }
};

TEST_F(Preferences, UnplayedGamesComeUpAtTheirStatedRate) {
  AddFour();
  TestSettings.Pick.Prefer = TPrefer::Unplayed;
  const auto shares = Shares(14000);
  EXPECT_NEAR(shares.at(105600), 4.0 / 7.0, 0.02) << "weight 4 against three games of weight 1";
  for (const int id : {620, 1145360, 440}) EXPECT_NEAR(shares.at(id), 1.0 / 7.0, 0.02) << id;
}

TEST_F(Preferences, StaleGamesWeighByMonthsSinceLastPlayed) {
  AddFour();
  TestSettings.Pick.Prefer = TPrefer::Stale;
  // Weights: 1 (now), 25 (never), 25 (three years, capped at 24 months), 2 (a month).
  const auto shares = Shares(20000);
  EXPECT_NEAR(shares.at(620), 1.0 / 53, 0.01);
  EXPECT_NEAR(shares.at(105600), 25.0 / 53, 0.02);
  EXPECT_NEAR(shares.at(1145360), 25.0 / 53, 0.02);
  EXPECT_NEAR(shares.at(440), 2.0 / 53, 0.01);
}

TEST_F(Preferences, NeverPickAndCollectionNarrowThePick) {
  AddFour();
  ToggleNeverPick(620);
  EXPECT_EQ(test::ReadWholeFile(UserConfigFolder() + "/never-pick.txt"),
            "# Games Vorlamix never picks, one Steam app id a line.\n620\n");
  auto shares = Shares(3000);
  EXPECT_EQ(shares.count(620), 0u);
  EXPECT_EQ(shares.size(), 3u);
  {
    const std::lock_guard guard(GameListLock);
    PickData.Collection = std::set<uint32_t>{620, 440};
  }
  shares = Shares(100);
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares.begin()->first, 440) << "in the collection and not on the list";
  ToggleNeverPick(620);
  EXPECT_EQ(NeverPick.size(), 0u);
  ToggleNeverPick(440);
  testing::internal::CaptureStdout();
  ToggleNeverPick(620);
  TRandom random;
  EXPECT_EQ(PickGame(random, TestSettings.Pick), nullptr) << "nothing left to pick";
  EXPECT_NE(testing::internal::GetCapturedStdout().find("No game can be picked"), std::string::npos);
}

// Writes the player's file `name` in the config folder as an editor would.
void WriteConfigFile(const std::string& name, const std::string& text) {
  MakeFolders(UserConfigFolder());
  std::FILE* f = std::fopen((UserConfigFolder() + "/" + name).c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

TEST_F(Preferences, TheNeverPickListSurvivesAndItsLinesNoIdStayAsWritten) {
  ToggleNeverPick(42);
  ToggleNeverPick(7);
  NeverPick.clear();
  LoadNeverPick();
  EXPECT_EQ(NeverPick, (std::set<TAppId>{7, 42}));
  const std::string file = UserConfigFolder() + "/never-pick.txt";
  // Notepad's byte-order mark, Windows line ends, one line no id among good ones.
  WriteConfigFile("never-pick.txt", "\xEF\xBB\xBF" "7\r\n500x\r\n42\r\n");
  testing::internal::CaptureStdout();
  LoadNeverPick();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("has 1 line that is no game's number (line 2: \"500x\"): it stays as written"), std::string::npos) << said;
  EXPECT_EQ(NeverPick, (std::set<TAppId>{7, 42})) << "the good lines are kept";
  EXPECT_EQ(test::ReadWholeFile(file), "\xEF\xBB\xBF" "7\r\n500x\r\n42\r\n") << "kept as it was";
  EXPECT_FALSE(PathExists(file + ".damaged")) << "a file that reads is never set aside";
  WriteConfigFile("never-pick.txt", "9\nnine\n");
  LoadNeverPick();
  EXPECT_EQ(NeverPick, std::set<TAppId>{9});
  EXPECT_EQ(test::ReadWholeFile(file), "9\nnine\n");
  // Read again unchanged: said once, not again.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReloadPlayerListsIfChanged());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(NeverPick, std::set<TAppId>{9});
}

// Non-Steam games have shortcut ids with the top bit set: on both lists they
// are written as Steam writes them, unsigned, and read back as they were.
TEST_F(Preferences, NonSteamIdsStayOnBothListsAndReadBackWithoutDamage) {
  constexpr TAppId First = 0x80001234u, Second = 0xED86A348u;
  const std::string folder = UserConfigFolder();
  testing::internal::CaptureStdout();
  ToggleNeverPick(First);
  ToggleNeverPick(Second); // reads the file the first toggle wrote
  EXPECT_EQ(NeverPick, (std::set<TAppId>{First, Second}));
  NeverPick.clear();
  LoadNeverPick();
  EXPECT_EQ(NeverPick, (std::set<TAppId>{First, Second}));
  EXPECT_EQ(test::ReadWholeFile(folder + "/never-pick.txt"),
            "# Games Vorlamix never picks, one Steam app id a line.\n2147488308\n3985023816\n");

  RememberPick(620);
  RememberPick(Second);
  RememberPick(First);
  RecentPicks.clear();
  for (int start = 0; start < 3; ++start) LoadRecentPicks();
  EXPECT_EQ(RecentPicks, (std::deque<TAppId>{First, Second, 620}));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("damaged"), std::string::npos) << printed;
  for (const char* name : {"never-pick.txt.damaged", "last-picks.txt.damaged"})
    EXPECT_EQ(FileType(folder + "/" + name), 0) << name << " was made";
}

// Lines as earlier versions and players' editors leave them: which are ids.
TEST_F(Preferences, ListLinesReadAsIdsOrAsDamage) {
  struct TCase {
    const char* Line;
    std::optional<TAppId> Id;
  };
  const TCase cases[] = {
      {"620", 620},
      {"4294967295", 4294967295u},
      {"-2147478988", 0x80001234u}, // a non-Steam id as versions up to 1.9 wrote it
      {"-1", 0xFFFFFFFFu},
      {"0", std::nullopt},
      {"-0", std::nullopt},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"+620", std::nullopt},
      {"620x", std::nullopt},
      {"6 20", std::nullopt},
      {"570 # Dota 2", 570}, // an id with the player's note after it
      {"570\t#", 570},
      {"x # 570", std::nullopt},
  };
  for (const TCase& c : cases) {
    WriteConfigFile("never-pick.txt", std::string(c.Line) + "\n");
    testing::internal::CaptureStdout();
    LoadNeverPick();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.Id) {
      EXPECT_EQ(NeverPick, std::set<TAppId>{*c.Id}) << c.Line;
      EXPECT_EQ(printed, "") << c.Line;
    } else {
      EXPECT_TRUE(NeverPick.empty()) << c.Line;
      EXPECT_NE(printed.find("has 1 line that is no game's number"), std::string::npos) << c.Line << ": " << printed;
    }
  }
}

// The player's own lines in the two lists (comments, blank lines, notes
// after an id, lines no id at all, Windows line ends, a byte-order mark)
// stay, byte for byte, through every change Vorlamix makes to them: only
// the changed game's line is added, moved or taken out.
TEST_F(Preferences, ThePlayersOwnLinesSurviveEveryChange) {
  const std::string folder = UserConfigFolder();
  const std::vector<std::string> edits[] = {
      {"# shooters I am tired of\n", "440\n", "570 # Dota 2\n"},
      {"\xEF\xBB\xBF# notes\r\n", "\r\n", "440\r\n", "an unknown line\r\n", "570\t# Dota 2\r\n"},
      {"440\n", "\n", "# last, without a line end: 570"},
      {"440\n", std::string("# a NUL") + '\0' + " inside\n", "570\n"},
  };
  const struct {
    const char* What;
    const char* File;
    std::function<void()> Change;
    std::function<void()> Check;
  } changes[] = {
      {"never pick 620", "never-pick.txt", [] { ToggleNeverPick(620); },
       [] {
         LoadNeverPick();
         EXPECT_TRUE(NeverPick.count(620) && NeverPick.count(440));
       }},
      {"pick 440 again", "never-pick.txt", [] { ToggleNeverPick(440); },
       [] {
         LoadNeverPick();
         EXPECT_FALSE(NeverPick.count(440));
       }},
      {"remember a pick", "last-picks.txt", [] { RememberPick(620); },
       [] {
         LoadRecentPicks();
         ASSERT_FALSE(RecentPicks.empty());
         EXPECT_EQ(RecentPicks.front(), 620u);
         EXPECT_EQ(std::count(RecentPicks.begin(), RecentPicks.end(), 440u), 1);
       }},
  };
  for (const auto& lines : edits)
    for (const auto& change : changes) {
      std::string text;
      for (const std::string& line : lines) text += line;
      SCOPED_TRACE(std::string(change.What) + " in " + text);
      std::filesystem::remove_all(folder);
      WriteConfigFile(change.File, text);
      testing::internal::CaptureStdout();
      change.Change();
      // As the change left it, before a load (which sets a file with an
      // unknown line aside, as at start-up) reads it back.
      const std::string after = test::ReadWholeFile(folder + "/" + change.File);
      const bool setAside = PathExists(folder + "/" + change.File + ".damaged");
      change.Check();
      testing::internal::GetCapturedStdout();
      for (const std::string& line : lines) {
        if (std::string(change.What) == "pick 440 again" && line.starts_with("440")) {
          EXPECT_EQ(after.find(line), std::string::npos) << "its line is gone: " << after;
          continue;
        }
        // The last line may have got its line end.
        EXPECT_NE(after.find(line), std::string::npos) << "\"" << line << "\" lost: " << after;
      }
      EXPECT_FALSE(setAside) << "a change sets nothing aside";
      EXPECT_EQ(after.starts_with("\xEF\xBB\xBF"), text.starts_with("\xEF\xBB\xBF")) << after;
    }
  // The issue's own steps: a new line joins after the player's, in their line end.
  WriteConfigFile("never-pick.txt", "# shooters I am tired of\n440\n570 # Dota 2\n");
  LoadNeverPick();
  ToggleNeverPick(620);
  EXPECT_EQ(test::ReadWholeFile(folder + "/never-pick.txt"), "# shooters I am tired of\n440\n570 # Dota 2\n620\n");
  EXPECT_EQ(NeverPick, (std::set<TAppId>{440, 570, 620}));
  WriteConfigFile("last-picks.txt", "# mine\r\n10\r\n20 # twenty\r\n");
  RememberPick(20);
  EXPECT_EQ(test::ReadWholeFile(folder + "/last-picks.txt"), "# mine\r\n20\r\n10\r\n");
}

// vorlamix.conf is read and written by the same lines, cut at LF alone: a
// NUL or a CR inside a line does not make a second line for the reader that
// the writer cannot see. M then always changes what the next start reads.
TEST_F(Preferences, TheMutedLineWrittenIsTheLineRead) {
  const std::string folder = UserConfigFolder();
  const std::string cases[] = {
      "muted = yes\n",
      std::string("muted = no\nsort = name") + '\0' + "muted = yes\n",
      "muted = no\nmu\rted = yes\n",
      "muted = no\r\nmuted = yes\r\n",
      "\xEF\xBB\xBFmuted = yes",
      "# my settings\n\nvolume = 11\nmuted = yes\n# the end",
  };
  for (const std::string& conf : cases) {
    SCOPED_TRACE(testing::PrintToString(conf));
    std::filesystem::remove_all(folder);
    WriteConfigFile("vorlamix.conf", conf);
    testing::internal::CaptureStdout();
    const bool muted = LoadSettings().Show.Muted;
    RememberMuted(!muted);
    EXPECT_EQ(LoadSettings().Show.Muted, !muted) << "M took effect for the next start";
    RememberMuted(muted);
    EXPECT_EQ(LoadSettings().Show.Muted, muted);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::ReadWholeFile(folder + "/vorlamix.conf"), conf) << "and back: every byte as it was";
  }
}

// Every file the player owns, with what players' editors and damage leave
// in it (a key given twice, a line of a megabyte, bytes that are no UTF-8,
// Windows line ends): what the program read is what it writes back, and
// nothing of the file is lost on the way.
TEST_F(Preferences, ThePlayersFilesReadBackWhatWasReadAndLoseNothing) {
  const std::string folder = UserConfigFolder();
  const std::pair<const char*, std::string> damages[] = {
      {"a key or an id twice", ""},
      {"a line of a megabyte", std::string(size_t{1} << 20, 'x')},
      {"invalid bytes", "\x80\xFF\xC3"},
      {"Windows line ends", "\r"},
  };
  // The file whole: where the program wrote a new one, the old one is kept
  // aside as it was.
  const auto keptWhole = [&](const std::string& name, const std::string& text) {
    if (test::ReadWholeFile(folder + "/" + name) == text) return true;
    return FileType(folder + "/" + name + ".damaged") != 0 && test::ReadWholeFile(folder + "/" + name + ".damaged") == text;
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(folder);
    MakeFolders(folder);
    const bool crlf = damage == "\r";
    const std::string end = crlf ? "\r\n" : "\n";
    const std::string extra = crlf || damage.empty() ? std::string() : damage + end;

    // vorlamix.conf: writing back the value read leaves every byte as it was.
    const std::string conf = "sort = name" + end + extra + "muted = no" + end + "# " + damage + end + "muted = yes" + end;
    WriteConfigFile("vorlamix.conf", conf);
    const TSettings read = LoadSettings();
    EXPECT_TRUE(read.Show.Muted) << "the last line counts";
    EXPECT_EQ(read.Show.Sort, TListOrder::Name);
    RememberMuted(read.Show.Muted);
    EXPECT_EQ(test::ReadWholeFile(folder + "/vorlamix.conf"), conf) << "nothing but the muted line may change";
    RememberMuted(false);
    EXPECT_FALSE(LoadSettings().Show.Muted);
    EXPECT_EQ(LoadSettings().Show.Sort, TListOrder::Name);

    // never-pick.txt: a toggle on and off writes back the ids read.
    const std::string never = "620" + end + "440" + end + extra + "620" + end;
    WriteConfigFile("never-pick.txt", never);
    LoadNeverPick();
    EXPECT_EQ(NeverPick, (std::set<TAppId>{440, 620}));
    ToggleNeverPick(99);
    ToggleNeverPick(99);
    LoadNeverPick();
    EXPECT_EQ(NeverPick, (std::set<TAppId>{440, 620}));
    EXPECT_TRUE(damage.empty() || crlf || keptWhole("never-pick.txt", never)) << "a damaged file is kept aside whole";

    // last-picks.txt: a new pick goes in front of the ones read.
    const std::string last = "10" + end + "20" + end + extra + "10" + end;
    WriteConfigFile("last-picks.txt", last);
    LoadRecentPicks();
    const std::deque<TAppId> picks = RecentPicks;
    EXPECT_EQ(picks.empty() ? 0u : picks.front(), 10u);
    RememberPick(30);
    LoadRecentPicks();
    std::deque<TAppId> expected = picks;
    expected.push_front(30);
    EXPECT_EQ(RecentPicks, expected);
    EXPECT_TRUE(damage.empty() || crlf || keptWhole("last-picks.txt", last) ||
                test::ReadWholeFile(folder + "/last-picks.txt").find(extra) != std::string::npos)
        << "a damaged line is kept, in the file or with the file set aside whole";
  }
}

// A list far past any list's size is not read, and never written over: a
// toggle sets it aside whole and begins a new one.
TEST_F(Preferences, AListTooLargeToReadIsSetAsideNotWrittenOver) {
  const std::string folder = UserConfigFolder();
  const std::string huge = "620\n" + std::string(MaxPlayerFileBytes + 1, '#') + "\n";
  for (const char* name : {"never-pick.txt", "last-picks.txt"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(folder);
    WriteConfigFile(name, huge);
    LoadNeverPick();
    LoadRecentPicks();
    EXPECT_TRUE(NeverPick.empty() && RecentPicks.empty()) << "not read";
    ClearNotices();
    if (std::string(name) == "never-pick.txt") ToggleNeverPick(42);
    else RememberPick(42);
    EXPECT_EQ(test::ReadWholeFile(folder + "/" + name + ".damaged"), huge) << "kept aside whole";
    EXPECT_NE(LatestNotice().Text.find("could not be read: kept aside as "), std::string::npos) << LatestNotice().Text;
    LoadNeverPick();
    LoadRecentPicks();
    EXPECT_TRUE(NeverPick.count(42) || (RecentPicks.size() == 1 && RecentPicks.front() == 42u)) << "a new list begun";
  }
}

// Another running copy changed the list after this one read it: a toggle
// here keeps that change.
TEST_F(Preferences, AToggleKeepsWhatAnotherCopyChangedMeanwhile) {
  WriteConfigFile("never-pick.txt", "100\n200\n");
  LoadNeverPick();
  WriteConfigFile("never-pick.txt", "100\n200\n300\n"); // the other copy adds 300
  ToggleNeverPick(400);
  EXPECT_EQ(NeverPick, (std::set<TAppId>{100, 200, 300, 400}));
  NeverPick.clear();
  LoadNeverPick();
  EXPECT_EQ(NeverPick, (std::set<TAppId>{100, 200, 300, 400}));
}

// Two processes toggling at once against one config folder: no change of
// either is lost.
// Each copy toggles Steam games and non-Steam games (top bit set) alike.
// Four copies toggling at once: every change is kept, and the lock files
// they took turns on are gone once they are done.
TEST_F(Preferences, CopiesTogglingAtOnceLoseNothingAndLeaveNoLockFile) {
  constexpr TAppId NonSteam = 0x80000000u;
  WriteConfigFile("never-pick.txt", "1\n");
  LoadNeverPick();
  const auto codes = test::RunInChildren({1000, 2000, 3000, 4000}, [](int first) {
    for (TAppId id = TAppId(first); id < TAppId(first) + 20; ++id) {
      ToggleNeverPick(id);
      ToggleNeverPick(NonSteam | id);
    }
    return NeverPick.count(TAppId(first)) && NeverPick.count(NonSteam | TAppId(first)) ? 0 : 1;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 0}));
  testing::internal::CaptureStdout();
  LoadNeverPick();
  const std::string printed = testing::internal::GetCapturedStdout();
  std::set<TAppId> expected{1};
  for (TAppId id = 0; id < 20; ++id)
    for (const TAppId first : {1000u, 2000u, 3000u, 4000u}) expected.insert({first + id, NonSteam | (first + id)});
  EXPECT_EQ(NeverPick, expected);
  EXPECT_EQ(printed.find("damaged"), std::string::npos) << printed;
  RememberPick(7);
  for (const auto& entry : std::filesystem::directory_iterator(UserConfigFolder()))
    EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
}

TEST_F(Preferences, ARightClickOnANameTogglesItAndDimsIt) {
  AddRecord(Record(6, "Six", 10, 10)); // the second row, under the highlight
  AddRecord(Record(5, "Five", 10, 10));
  ShowGameList = 1;
  PostMouseClick(15, 118, true);
  RunFrame(TestSettings);
  EXPECT_EQ(NeverPick, std::set<TAppId>{5});
  GameListHighlight = 1; // not on Five
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  int grey = 0, white = 0;
  for (int y = 110; y < 130; ++y)
    for (int x = 10; x < 60; ++x) {
      grey += test::At(grab.Pixels, x, y) == 0x6E6E6Eu;
      white += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
    }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(white, 0);
  PostMouseClick(15, 118, true);
  RunFrame(TestSettings);
  EXPECT_TRUE(NeverPick.empty()) << "a second right-click lets it back in";
}

TEST_F(Preferences, TheSettingsFileKeepsTheChoice) {
  // Saved by Notepad: a byte-order mark before the first setting.
  WriteConfigFile("vorlamix.conf", "\xEF\xBB\xBFprefer = stale\r\ncollection = Favourites\r\ncolour = blue\r\n# mine\r\n");
  testing::internal::CaptureStdout();
  const TSettings settings = LoadSettings();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("passed over \"colour = blue\""), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(settings.Pick.Prefer, TPrefer::Stale);
  EXPECT_EQ(settings.Pick.Collection, "Favourites");
}

// The whole scan: the account's hidden games never join the list, the
// collection's games are the ones picked, and the summary says so.
TEST_F(Preferences, AScanLeavesHiddenGamesOutAndFindsTheCollection) {
  const test::TTempDir root;
  SteamPath = root / "Steam";
  for (const int id : {620, 440, 730, 105600})
    root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf", test::Manifest(std::to_string(id), "G"));
  for (const int id : {620, 440, 730, 105600})
    root.Write("Steam/appcache/librarycache/" + std::to_string(id) + "/header.jpg", test::SolidPng(100, 9, 9, 9));
  root.Write("Steam/config/loginusers.vdf", test::ReadWholeFile(Fixtures + "loginusers_two_accounts.vdf"));
  const std::string config = "Steam/userdata/" + std::to_string(Account) + "/config/";
  root.Write(config + "cloudstorage/cloud-storage-namespace-1.json",
             test::ReadWholeFile(Fixtures + "collections_hidden_deleted_dynamic.json"));
  root.Write(config + "localconfig.vdf", test::ReadWholeFile(Fixtures + "localconfig_played_unplayed_stale.vdf"));
  TestSettings.Pick.Collection = "Favourites";
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  const std::string printed = testing::internal::GetCapturedStdout();
  std::set<int> ids;
  for (const auto& app : GameList) ids.insert(app->AppID);
  EXPECT_EQ(ids, (std::set<int>{620, 105600})) << printed;
  EXPECT_NE(printed.find("Left out 2 of 4 installed apps: 2 hidden in Steam\r\n"), std::string::npos) << printed;
  EXPECT_EQ(Shares(200).size(), 2u) << "both are in Favourites";
  EXPECT_EQ(PickData.Plays.at(620).PlaytimeMinutes, 1200);
  TestSettings.Pick.Collection = "RPGs";
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  const std::string dynamic = testing::internal::GetCapturedStdout();
  // A filter of no groups: every game Steam's library shows, so both listed.
  ASSERT_TRUE(PickData.Collection) << dynamic;
  EXPECT_EQ(*PickData.Collection, (std::set<uint32_t>{620, 105600})) << dynamic;
  EXPECT_EQ(dynamic.find("\"RPGs\""), std::string::npos) << "nothing passed over, nothing said: " << dynamic;
  // A name in other letter case finds the one collection it can mean, and
  // says so.
  TestSettings.Pick.Collection = "FAVOURITES";
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  const std::string taken = testing::internal::GetCapturedStdout();
  EXPECT_NE(taken.find("No collection named \"FAVOURITES\" in Steam; taking \"Favourites\"\r\n"), std::string::npos) << taken;
  EXPECT_EQ(Shares(200).size(), 2u) << "Favourites' two games";
}

} // namespace
} // namespace vorlamix
