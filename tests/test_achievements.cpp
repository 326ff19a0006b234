// Steam's achievement counts (userdata/<account>/config/librarycache/
// achievement_progress.json): the reader and its bounds, the scan handing
// them to the pick, --achievements unfinished and what the window says of
// it, and the card's line.
#include "app/CardScreen.h"
#include "app/Options.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "steamlib/Achievements.h"
#include "steamlib/SteamUser.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestSettings.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

const std::string Fixtures = VX_FIXTURES "/steamuser/";
constexpr uint32_t Account = test::FixtureAccount;

std::string Pair(const std::string& id, const std::string& counts) { return "[" + id + "," + counts + "]"; }
std::string File(const std::string& pairs) { return "{\"version\":3,\"mapCache\":[" + pairs + "]}"; }

TEST(AchievementCounts, TheWholeFileCompletePartialAndNoneAndTheOddEntriesPassedOver) {
  const auto progress = ParseAchievementProgress(test::ReadWholeFile(Fixtures + "achievement_progress.json"));
  ASSERT_TRUE(progress);
  using C = TAchievementCount;
  const std::map<uint32_t, C>& counts = progress->Counts;
  ASSERT_EQ(counts.size(), 4u);
  const auto same = [](const C& a, const C& b) {
    return std::tuple(a.Unlocked, a.Total, a.AllUnlocked, a.CachedAt) ==
           std::tuple(b.Unlocked, b.Total, b.AllUnlocked, b.CachedAt);
  };
  EXPECT_TRUE(same(counts.at(620), {51, 51, true, 1780000000})) << "complete";
  EXPECT_TRUE(same(counts.at(440), {12, 40, false, 1780000000})) << "partial";
  EXPECT_TRUE(same(counts.at(105600), {0, 0, false, 1780000000})) << "a game without achievements";
  EXPECT_TRUE(same(counts.at(1145360), {0, 37, false, 1776544000})) << "none unlocked yet";
  // A count as text, more unlocked than there are, an id past 32 bits, a
  // negative count, a mark that is no true or false, counts that are a
  // list, a stray string and an empty pair.
  EXPECT_EQ(progress->PassedOver, 8u);
  for (const uint32_t odd : {570u, 730u, 252490u, 218620u, 8930u}) EXPECT_EQ(counts.count(odd), 0u) << odd;
}

TEST(AchievementCounts, EachShapeOfEntryAndFileAsTheReaderTakesIt) {
  struct TCase {
    const char* what;
    std::string text;
    bool file;                          // taken as such a file at all
    std::optional<TAchievementCount> count; // of app 10
  };
  const std::string counts = "{\"unlocked\":3,\"total\":8,\"all_unlocked\":false,\"cache_time\":1700000000}";
  std::string deep = "{\"mapCache\":[[10,{\"unlocked\":1,\"total\":2,\"x\":";
  for (int i = 0; i < 20; ++i) deep += "[";
  deep += std::string(20, ']') + "}]]}";
  const TCase cases[] = {
      {"a pair", File(Pair("10", counts)), true, TAchievementCount{3, 8, false, 1700000000}},
      {"the id as text", File(Pair("\"10\"", counts)), true, TAchievementCount{3, 8, false, 1700000000}},
      {"no time: counts as of no known day", File(Pair("10", "{\"unlocked\":8,\"total\":8}")), true,
       TAchievementCount{8, 8, true, 0}},
      {"all unlocked by the counts, whatever the mark",
       File(Pair("10", "{\"unlocked\":8,\"total\":8,\"all_unlocked\":false}")), true, TAchievementCount{8, 8, true, 0}},
      {"a mark the counts deny", File(Pair("10", "{\"unlocked\":2,\"total\":8,\"all_unlocked\":true}")), true,
       TAchievementCount{2, 8, false, 0}},
      {"unlocked over total", File(Pair("10", "{\"unlocked\":9,\"total\":8}")), true, std::nullopt},
      {"a negative count", File(Pair("10", "{\"unlocked\":-1,\"total\":8}")), true, std::nullopt},
      {"a fraction", File(Pair("10", "{\"unlocked\":1.5,\"total\":8}")), true, std::nullopt},
      {"no total", File(Pair("10", "{\"unlocked\":1}")), true, std::nullopt},
      {"a negative time", File(Pair("10", "{\"unlocked\":1,\"total\":8,\"cache_time\":-5}")), true, std::nullopt},
      {"id 0", File(Pair("0", counts)), true, std::nullopt},
      {"an id out of range", File(Pair("4294967296", counts)), true, std::nullopt},
      {"an id as a word", File(Pair("\"ten\"", counts)), true, std::nullopt},
      {"an empty list", File(""), true, std::nullopt},
      {"mapCache an object", "{\"mapCache\":{\"10\":" + counts + "}}", false, std::nullopt},
      {"no mapCache", "{\"version\":3}", false, std::nullopt},
      {"a list at the top", "[" + Pair("10", counts) + "]", false, std::nullopt},
      {"no JSON", "{\"mapCache\":[[10,", false, std::nullopt},
      {"nothing", "", false, std::nullopt},
      {"nested twenty deep inside an entry", deep, false, std::nullopt},
      {"a million levels", std::string(size_t{1} << 20, '['), false, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto progress = ParseAchievementProgress(c.text);
    ASSERT_EQ(progress.has_value(), c.file);
    if (!progress) continue;
    const auto found = progress->Counts.find(10);
    ASSERT_EQ(found != progress->Counts.end(), c.count.has_value());
    EXPECT_EQ(progress->PassedOver, c.count || c.text == File("") ? 0u : 1u);
    if (!c.count) continue;
    EXPECT_EQ(std::tuple(found->second.Unlocked, found->second.Total, found->second.AllUnlocked, found->second.CachedAt),
              std::tuple(c.count->Unlocked, c.count->Total, c.count->AllUnlocked, c.count->CachedAt));
  }
}

// A list far longer than any account's is refused before it is built: the
// bounded parse stops at its value limit.
TEST(AchievementCounts, AHugeListAndAHugeFileAreRefused) {
  std::string huge = "{\"mapCache\":[";
  for (size_t i = 0; i < MaxAchievementEntries * 12 / 2 + 10; ++i) huge += "[1,2],";
  huge += "[1,2]]}";
  ASSERT_LE(huge.size(), MaxAchievementFileBytes);
  EXPECT_FALSE(ParseAchievementProgress(huge)) << "more values than the entries allowed could hold";
  std::string many = "{\"mapCache\":[";
  for (size_t i = 1; i <= MaxAchievementEntries + 1; ++i) many += "0,";
  many += "0]}";
  EXPECT_FALSE(ParseAchievementProgress(many)) << "more entries than allowed, each a single value";
  std::string real = "{\"mapCache\":[";
  for (int id = 1; id <= 20000; ++id)
    real += (id > 1 ? "," : "") + Pair(std::to_string(id), "{\"appid\":" + std::to_string(id) +
                                                               ",\"unlocked\":1,\"total\":5,\"percentage\":20,"
                                                               "\"all_unlocked\":false,\"cache_time\":1780000000}");
  real += "]}";
  const auto read = ParseAchievementProgress(real);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Counts.size(), 20000u) << "a large real library still reads";
  EXPECT_FALSE(ParseAchievementProgress(real + std::string(MaxAchievementFileBytes, ' '))) << "over the byte limit";
}

// The file of the account chosen as for hidden games and collections.
TEST(AchievementCounts, ReadFromTheChosenAccountsFolderAndNotFromAnother) {
  const test::TTempDir dir;
  const std::string steam = dir / "Steam";
  const std::string file = "Steam/userdata/" + std::to_string(Account) + "/config/librarycache/achievement_progress.json";
  dir.MakeDir("Steam/userdata/" + std::to_string(Account) + "/config");
  TSteamUserData none = ReadSteamUserData(steam);
  EXPECT_EQ(none.Account, std::to_string(Account));
  EXPECT_FALSE(none.Achievements) << "no file";
  EXPECT_FALSE(none.AchievementsUnreadable) << "no file is no trouble";
  dir.Write(file, test::ReadWholeFile(Fixtures + "achievement_progress.json"));
  const TSteamUserData read = ReadSteamUserData(steam);
  ASSERT_TRUE(read.Achievements);
  EXPECT_EQ(read.Achievements->Counts.size(), 4u);
  EXPECT_EQ(read.Achievements->Counts.at(440).Unlocked, 12u);
  dir.Write(file, "{\"mapCache\":[[10,");
  const TSteamUserData broken = ReadSteamUserData(steam);
  EXPECT_FALSE(broken.Achievements);
  EXPECT_TRUE(broken.AchievementsUnreadable);
  EXPECT_EQ(test::ReadWholeFile(dir / file), "{\"mapCache\":[[10,") << "left as it was";
  // Another account's file is not the player's.
  dir.Write("Steam/userdata/28210/config/librarycache/achievement_progress.json",
            File(Pair("10", "{\"unlocked\":1,\"total\":2}")));
  dir.Write("Steam/config/loginusers.vdf", test::ReadWholeFile(Fixtures + "loginusers_two_accounts.vdf"));
  dir.Write(file, File(Pair("20", "{\"unlocked\":1,\"total\":2}")));
  const TSteamUserData chosen = ReadSteamUserData(steam);
  ASSERT_TRUE(chosen.Achievements);
  EXPECT_EQ(chosen.Achievements->Counts.count(20), 1u);
  EXPECT_EQ(chosen.Achievements->Counts.count(10), 0u);
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class Achievements : public test::PickTest {
protected:
  // 10 all 40 unlocked; 20 12 of 40; 30 no achievements; 40 none counted;
  // 50 added to Steam by the player.
  static void AddFive() {
    for (const int id : {10, 20, 30, 40, 50}) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
    GameList.front()->NonSteam = 1; // 50, the newest
    const std::lock_guard guard(GameListLock);
    PickData.Achievements = {{10, {40, 40, true, Now()}}, {20, {12, 40, false, Now()}}, {30, {0, 0, false, Now()}},
                             {50, {1, 2, false, Now()}}};
  }
  static std::shared_ptr<TSteamApp> Game(TAppId id) {
    for (const auto& app : GameList)
      if (app->AppID == id) return app;
    return nullptr;
  }
};

TEST_F(Achievements, UnfinishedTakesOnlyGamesWithAchievementsLeftAndEachRowSaysWhy) {
  AddFive();
  struct TCase {
    const char* what;
    TPickFilters filters;
    std::map<int, std::string> words; // by id: the row's reason, "" for a game the pick takes
  };
  using A = TAchievementsFilter;
  const TCase cases[] = {
      {"any: every game",
       {},
       {{10, ""}, {20, ""}, {30, ""}, {40, ""}, {50, ""}}},
      {"unfinished",
       {.Achievements = A::Unfinished},
       {{10, "achievements done"}, {20, ""}, {30, "no achievements"}, {40, "achievements unknown"},
        {50, "no Steam data"}}},
      {"unfinished with another filter: both",
       {.MinReview = 50, .Achievements = A::Unfinished},
       {{10, "achievements done"}, {20, "reviews 40 %"}, {30, "no achievements"}, {40, "not in Steam's app data"},
        {50, "no Steam data"}}},
  };
  {
    const std::lock_guard guard(GameListLock);
    for (const int id : {10, 20, 30}) PickData.Facts[id] = {.Type = "game", .ReviewPercentage = id == 20 ? 40 : 90};
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::lock_guard guard(GameListLock);
    for (const auto& [id, word] : c.words) {
      EXPECT_EQ(PassesFilters(*Game(id), c.filters), word.empty()) << id;
      EXPECT_EQ(LeftOutWord(*Game(id), c.filters), word) << id;
    }
  }
  TestSettings.Pick.Filters.Achievements = A::Unfinished;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Picked(300), std::set<int>{20});
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line = "The achievements filter leaves out 1 Steam game Steam has no achievement count for\r\n";
  const size_t at = said.find(line);
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "once in 300 picks: " << said;
  EXPECT_EQ(PickingFromLine(TestSettings.Pick), "Picking from 1 of 5 \xC2\xB7 achievements left");
  const std::lock_guard guard(GameListLock);
  EXPECT_EQ(MostLeavingOut(TestSettings.Pick).English(), "the achievements filter (achievements left) leaves out 4 of 5");
}

// Without the file, no game has a count: the filter leaves out every one,
// and Start says which filter.
TEST_F(Achievements, WithNoCountsAtAllNothingCanBePickedAndStartSaysWhy) {
  for (const int id : {10, 20}) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Unfinished;
  TRandom random;
  random.Seed(3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PickGame(random, TestSettings.Pick), nullptr);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("No game can be picked: the achievements filter (achievements left) leaves out 2 of 2"),
            std::string::npos)
      << said;
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Any;
  EXPECT_NE(PickGame(random, TestSettings.Pick), nullptr) << "any: the pick as without counts";
}

// The whole scan: the chosen account's counts reach the pick; a damaged
// file is said and leaves the pick as without it.
TEST_F(Achievements, AScanHandsTheCountsToThePickAndSaysADamagedFile) {
  const test::TTempDir root;
  SteamPath = root / "Steam";
  for (const int id : {620, 440}) {
    root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf", test::Manifest(std::to_string(id), "G"));
    root.Write("Steam/appcache/librarycache/" + std::to_string(id) + "/header.jpg", test::SolidPng(100, 9, 9, 9));
  }
  const std::string file = "Steam/userdata/" + std::to_string(Account) + "/config/librarycache/achievement_progress.json";
  root.Write(file, test::ReadWholeFile(Fixtures + "achievement_progress.json"));
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Unfinished;
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Steam's achievement counts (achievement_progress.json): 8 entries passed over, they hold no "
                      "counts"),
            std::string::npos)
      << said;
  {
    const std::lock_guard guard(GameListLock);
    EXPECT_EQ(PickData.Achievements.size(), 4u);
  }
  EXPECT_EQ(Picked(100), std::set<int>{440}) << "620 has all 51 unlocked";

  root.Write(file, "{\"mapCache\":[[620,{\"unlocked\":1,\"total\":");
  ClearNotices();
  testing::internal::CaptureStdout();
  TSteamApp::DeleteGameList();
  CreateSteamList(TestSettings.Pick);
  said = testing::internal::GetCapturedStdout();
  const std::string line =
      "Steam's achievement counts (achievement_progress.json) cannot be read: no achievement counts from it";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  bool noticed = false;
  for (const TNotice& notice : Notices()) noticed = noticed || notice.Text == line;
  EXPECT_TRUE(noticed) << "in the window too";
  {
    const std::lock_guard guard(GameListLock);
    EXPECT_TRUE(PickData.Achievements.empty());
  }
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Any;
  EXPECT_EQ(Picked(200), (std::set<int>{620, 440})) << "without the filter the pick is as it always was";
  EXPECT_EQ(test::ReadWholeFile(root / file), "{\"mapCache\":[[620,{\"unlocked\":1,\"total\":") << "left as it was";
}

TEST_F(Achievements, TheCardSaysTheCountAndItsDayWhenSteamCachedItLongAgo) {
  // 2026-05-28 20:26:40 UTC.
  const TAchievementCount count{12, 40, false, 1780000000};
  EXPECT_EQ(AchievementsLine(count, 1780000000 + 3600), "Achievements: 12 of 40");
  EXPECT_EQ(AchievementsLine(count, 1780000000 + AchievementsFreshSeconds), "Achievements: 12 of 40") << "30 days";
  EXPECT_EQ(AchievementsLine(count, 1780000000 + 40 * 86400LL), "Achievements: 12 of 40 (as of 2026-05-28)");
  EXPECT_EQ(AchievementsLine({12, 40, false, 0}, 1780000000), "Achievements: 12 of 40") << "no day known";

  AddFive();
  {
    const std::lock_guard guard(GameListLock);
    PickData.Achievements[20].CachedAt = Now() - 40 * 86400LL;
    PickData.Achievements[10].CachedAt = Now() - 10 * 86400LL;
  }
  const auto lines = [](TAppId id) { return CardLines(*Game(id)); };
  const auto day = std::chrono::year_month_day(
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now() - std::chrono::days(40)));
  char asOf[16];
  std::snprintf(asOf, sizeof asOf, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
  EXPECT_EQ(lines(20), (std::vector<std::string>{"Achievements: 12 of 40 (as of " + std::string(asOf) + ")",
                                                  "Never played"}));
  EXPECT_EQ(lines(10), (std::vector<std::string>{"Achievements: 40 of 40", "Never played"}));
  EXPECT_EQ(lines(30), std::vector<std::string>{"Never played"}) << "no achievements: no line";
  EXPECT_EQ(lines(40), std::vector<std::string>{"Never played"}) << "no count: no line";
  EXPECT_EQ(lines(50), (std::vector<std::string>{"Added to Steam by you", "Never played"})) << "a non-Steam game";
}

TEST_F(Achievements, TheOptionAndTheSettingAndTheirMistakes) {
  TOptions options;
  ASSERT_EQ(ParseOptions({"--achievements", "Unfinished"}, options), TParse::Run);
  EXPECT_EQ(WithOptions({}, options).Pick.Filters.Achievements, TAchievementsFilter::Unfinished);
  TSettings fromFile;
  fromFile.Pick.Filters.Achievements = TAchievementsFilter::Unfinished;
  TOptions any;
  ASSERT_EQ(ParseOptions({"--achievements=any"}, any), TParse::Run);
  EXPECT_EQ(WithOptions(fromFile, any).Pick.Filters.Achievements, TAchievementsFilter::Any) << "the command line's word";
  EXPECT_EQ(WithOptions(fromFile, TOptions{}).Pick.Filters.Achievements, TAchievementsFilter::Unfinished)
      << "the file's when the command line says nothing";
  struct TCase {
    std::vector<std::string> args;
    std::string why;
  };
  const TCase cases[] = {
      {{"--achievements", "unfinshed"}, "'unfinshed' is not known: did you mean 'unfinished'? ('unfinished' or 'any')"},
      {{"--achievements=left"}, "'left' is not known ('unfinished' or 'any')"},
      {{"--achievements"}, "--achievements needs a value"},
      {{"--achievement", "unfinished"}, "'--achievement' is no option: did you mean --achievements?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TOptions refused;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions(c.args, refused), TParse::Run);
    testing::internal::GetCapturedStdout();
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(refused.Achievements, "");
  }
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(UserConfigFolder() + "/vorlamix.conf", "achievements = unfinished\nachievements = al\n"));
  testing::internal::CaptureStdout();
  const TSettings settings = LoadSettings();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(settings.Pick.Filters.Achievements, TAchievementsFilter::Unfinished);
  EXPECT_NE(said.find("passed over \"achievements = al\" in " + NativePath(UserConfigFolder() + "/vorlamix.conf") +
                      ": 'al' is not known ('unfinished' or 'any')"),
            std::string::npos)
      << said;
  EXPECT_EQ(SettingTrouble("achievements", "any").Empty(), true);
}

} // namespace
} // namespace vorlamix
