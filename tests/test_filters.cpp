// The pick's filters on Steam's own data and its memory of the last picks:
// what appinfo.vdf says of each game (Deck rating, controller support,
// genres, reviews), each filter's grades, how they combine with the other
// narrowings, what the player sees, and --no-repeat's file.
#include "app/Options.h"
#include "tests/support/TestSettings.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Settings.h"
#include "games/Scan.h"
#include "platform/FileSys.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Translate.h"
#include "steamlib/AppInfo.h"
#include "tests/MainLoopHarness.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

TEST(AppInfoFacts, TheFiltersDataInEveryFormatAsNumbersOrText) {
  for (const uint32_t magic : {0x07564427u, 0x07564428u, 0x07564429u}) {
    const std::string file = test::AppInfoFile(
        magic, {{.AppId = 10, .Type = "game", .DeckCategory = 3, .ControllerSupport = "full", .Genres = {1, 3},
                 .ReviewPercentage = 92},
                {.AppId = 20, .Type = "game", .DeckCategory = 2, .ControllerSupport = "Partial", .Genres = {25},
                 .ReviewPercentage = 75, .NumbersAsText = true},
                {.AppId = 30, .Type = "game"},
                {.AppId = 40, .Type = "game", .DeckCategory = 7, .ReviewPercentage = 150}});
    const auto commons = ReadAppCommon(file, {10, 20, 30, 40});
    ASSERT_TRUE(commons) << std::hex << magic;
    const TAppCommon& a = commons->at(10);
    EXPECT_EQ(std::tuple(a.DeckCategory, a.ControllerSupport, a.Genres, a.ReviewPercentage),
              std::tuple(3, std::string("full"), std::vector<int>{1, 3}, 92));
    const TAppCommon& b = commons->at(20);
    EXPECT_EQ(std::tuple(b.DeckCategory, b.ControllerSupport, b.Genres, b.ReviewPercentage),
              std::tuple(2, std::string("partial"), std::vector<int>{25}, 75))
        << "numbers written as text, a grade in capitals";
    const TAppCommon& c = commons->at(30);
    EXPECT_EQ(std::tuple(c.DeckCategory, c.ControllerSupport, c.Genres.size(), c.ReviewPercentage),
              std::tuple(0, std::string(), size_t{0}, -1))
        << "nothing written: unknown on the Deck, no controller, no genres, no reviews";
    EXPECT_EQ(commons->at(40).DeckCategory, 0) << "a category past 3 is none known";
    EXPECT_EQ(commons->at(40).ReviewPercentage, -1) << "a percentage past 100 is none";
    EXPECT_EQ(a.Type, "game") << "the type is still read after the new values";
  }
}

// common/category as Steam writes it, in every format: the Deck's rating,
// whose key string the indexed format shares, stays apart.
TEST(AppInfoFacts, CategoriesInEveryFormatAndTheDecksCategoryApart) {
  for (const uint32_t magic : {0x07564427u, 0x07564428u, 0x07564429u}) {
    const std::string file = test::AppInfoFile(
        magic, {{.AppId = 10, .Type = "game", .DeckCategory = 3, .Categories = std::vector<int>{62, 2, 38, 81}},
                {.AppId = 20, .Type = "game", .Categories = std::vector<int>{24, 1}, .NumbersAsText = true},
                {.AppId = 30, .Type = "tool", .Categories = std::vector<int>{}},
                {.AppId = 40, .Type = "game", .DeckCategory = 2}});
    const auto commons = ReadAppCommon(file, {10, 20, 30, 40});
    ASSERT_TRUE(commons) << std::hex << magic;
    EXPECT_EQ(commons->at(10).Categories, std::vector<int>({62, 2, 38, 81})) << "as written, ids past 80 kept";
    EXPECT_EQ(commons->at(10).DeckCategory, 3) << "the Deck's category is no store category";
    EXPECT_EQ(commons->at(20).Categories, std::vector<int>({24, 1})) << "a \"1\" written as text";
    EXPECT_EQ(commons->at(30).Categories, std::vector<int>{}) << "an empty section: no categories";
    EXPECT_EQ(commons->at(40).Categories, std::nullopt) << "no section: unknown";
    EXPECT_EQ(commons->at(40).DeckCategory, 2);
  }
}

TEST(AppInfoFacts, ACategorySetToZeroOrNamedOddlyIsNone) {
  // One entry by hand: category_9 = 0, category_x = 1, category_ = 1,
  // category_38 = 1, each as a 32-bit integer.
  std::string file = test::AppInfoFile(0x07564428, {{.AppId = 10, .Type = "game", .Categories = std::vector<int>{}}});
  const std::string empty = std::string("category") + '\0' + '\x08';
  const size_t at = file.find(empty);
  ASSERT_NE(at, std::string::npos);
  std::string values;
  for (const auto& [key, value] : {std::pair{"category_9", 0}, {"category_x", 1}, {"category_", 1}, {"category_38", 1}})
    values += std::string(1, '\x02') + key + '\0' + char(value) + std::string(3, '\0');
  file.insert(at + 9, values);
  // The entry's size grows by as much.
  const size_t sizeAt = 8 + 4;
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= uint32_t(uint8_t(file[sizeAt + i])) << (8 * i);
  size += uint32_t(values.size());
  for (int i = 0; i < 4; ++i) file[sizeAt + i] = char(size >> (8 * i));
  const auto commons = ReadAppCommon(file, {10});
  ASSERT_TRUE(commons);
  EXPECT_EQ(commons->at(10).Categories, std::vector<int>{38});
}

TEST(Players, TheWordsTakeTheirCategoriesAndTheCardNamesThem) {
  struct TCase {
    std::vector<int> categories;
    std::set<TPlayers> playedBy;
    std::string line;
  };
  using enum TPlayers;
  const TCase cases[] = {
      {{2, 1, 38, 24, 44}, {Single, Multi, Coop, SplitScreen, Online, RemotePlay},
       "Single-player \u00B7 Online Co-op \u00B7 Split screen \u00B7 Remote Play Together"},
      {{2}, {Single}, "Single-player"},
      {{1}, {Multi}, "Multi-player"},
      {{1, 9, 48}, {Multi, Coop}, "LAN Co-op"},
      {{49, 36, 27}, {Multi, Online}, "Online PvP \u00B7 Cross-platform"},
      {{39, 37}, {Multi, Coop, SplitScreen}, "Split screen PvP \u00B7 Split screen Co-op"},
      {{20}, {Multi, Online}, "MMO"},
      {{44}, {Multi, RemotePlay}, "Remote Play Together"},
      {{62, 22, 23, 200}, {}, ""},
      {{}, {}, ""},
  };
  for (const TCase& c : cases) {
    std::set<TPlayers> playedBy;
    for (const TPlayers who : {Single, Multi, Coop, SplitScreen, Online, RemotePlay})
      if (PlayedBy(who, c.categories)) playedBy.insert(who);
    EXPECT_EQ(playedBy, c.playedBy) << testing::PrintToString(c.categories);
    EXPECT_EQ(PlayersLine(c.categories), c.line) << testing::PrintToString(c.categories);
    EXPECT_EQ(SharedScreen(c.categories), c.playedBy.count(SplitScreen) != 0);
  }
  EXPECT_EQ(ParsePlayers("Split-Screen"), SplitScreen);
  EXPECT_EQ(ParsePlayers("REMOTE-PLAY"), RemotePlay);
  EXPECT_EQ(ParsePlayers("couch"), std::nullopt);
  EXPECT_EQ(PlayersWords(), "single, multi, coop, split-screen, online, remote-play");
}

class Filters : public test::PickTest {
protected:
  // Five games: 10 verified, full pad, Action and RPG, 92 %, single-player
  // and online co-op; 20 playable, partial pad, Adventure, 75 %, split screen
  // and Remote Play Together; 30 unsupported, no pad, RPG and Indie, 60 %,
  // an empty category section; 40 unknown to appinfo; 50 added to Steam by
  // the player.
  static void AddFive() {
    for (const int id : {10, 20, 30, 40, 50}) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
    GameList.front()->NonSteam = 1; // 50, the newest
    const std::lock_guard guard(GameListLock);
    PickData.Facts[10] = {.DeckCategory = 3, .ControllerSupport = "full", .Genres = {1, 3}, .ReviewPercentage = 92,
                          .Categories = std::vector<int>{2, 1, 38, 62}};
    PickData.Facts[20] = {.DeckCategory = 2, .ControllerSupport = "partial", .Genres = {25}, .ReviewPercentage = 75,
                          .Categories = std::vector<int>{24, 37, 44}};
    PickData.Facts[30] = {.DeckCategory = 1, .Genres = {3, 23}, .ReviewPercentage = 60, .Categories = std::vector<int>{}};
  }
  static std::set<int> Admitted(const TPickFilters& filters) {
    std::set<int> ids;
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList)
      if (PassesFilters(*app, filters)) ids.insert(app->AppID);
    return ids;
  }
};

TEST_F(Filters, EachFilterAdmitsItsGradeAndTheBetterOnesAndTheyCombine) {
  AddFive();
  struct TCase {
    const char* what;
    TPickFilters filters;
    std::set<int> admitted;
  };
  const TCase cases[] = {
      {"no filter: every game, the player's own too", {}, {10, 20, 30, 40, 50}},
      {"--deck verified", {.Deck = TDeckFilter::Verified}, {10}},
      {"--deck playable admits verified", {.Deck = TDeckFilter::Playable}, {10, 20}},
      {"--controller full", {.Controller = TControllerFilter::Full}, {10}},
      {"--controller partial admits full", {.Controller = TControllerFilter::Partial}, {10, 20}},
      {"--genre RPG", {.Genres = {3}}, {10, 30}},
      {"--genre Adventure --genre Indie: any of them", {.Genres = {25, 23}}, {20, 30}},
      {"--genre Racing: none", {.Genres = {9}}, {}},
      {"--min-review 75: the bound itself passes", {.MinReview = 75}, {10, 20}},
      {"--min-review 0 still needs a percentage", {.MinReview = 0}, {10, 20, 30}},
      {"--deck playable --genre RPG: both", {.Deck = TDeckFilter::Playable, .Genres = {3}}, {10}},
      {"--players single", {.Players = {TPlayers::Single}}, {10}},
      {"--players multi", {.Players = {TPlayers::Multi}}, {10, 20}},
      {"--players coop", {.Players = {TPlayers::Coop}}, {10}},
      {"--players split-screen", {.Players = {TPlayers::SplitScreen}}, {20}},
      {"--players online", {.Players = {TPlayers::Online}}, {10}},
      {"--players remote-play", {.Players = {TPlayers::RemotePlay}}, {20}},
      {"--players single --players split-screen: any of them",
       {.Players = {TPlayers::Single, TPlayers::SplitScreen}}, {10, 20}},
      {"--players split-screen --controller full: both", {.Controller = TControllerFilter::Full,
                                                          .Players = {TPlayers::SplitScreen}}, {}},
      {"--players multi --deck verified: both", {.Deck = TDeckFilter::Verified, .Players = {TPlayers::Multi}}, {10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Admitted(c.filters), c.admitted) << c.what;
}

TEST_F(Filters, ThePickComesUpOnlyAmongAdmittedGamesEachAtItsWeight) {
  AddFive();
  {
    const std::lock_guard guard(GameListLock);
    PickData.Plays = {{20, {1700000000, 90}}}; // 10 never played, 20 played
  }
  TestSettings.Pick.Filters.Deck = TDeckFilter::Playable;
  TestSettings.Pick.Prefer = TPrefer::Unplayed;
  testing::internal::CaptureStdout();
  auto shares = Shares(14000);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(shares.size(), 2u) << "only 10 and 20 pass";
  EXPECT_NEAR(shares[10], 0.8, 0.02) << "unplayed weighs 4 against 1";
  EXPECT_NEAR(shares[20], 0.2, 0.02);
  EXPECT_EQ(said, "The filters leave out 1 non-Steam game: Steam keeps no data on them\r\n") << "said once in 14000 picks";

  ToggleNeverPick(10);
  EXPECT_EQ(Picked(200), std::set<int>{20}) << "the never-pick list narrows further";
  ToggleNeverPick(10);
  {
    const std::lock_guard guard(GameListLock);
    PickData.Collection = std::set<uint32_t>{10, 30};
  }
  EXPECT_EQ(Picked(200), std::set<int>{10}) << "and so does the collection";
}

TEST_F(Filters, ThePlayersFilterSaysOnceWhichSteamGamesItKnowsNothingOf) {
  AddFive();
  TestSettings.Pick.Filters.Players = {TPlayers::Multi};
  testing::internal::CaptureStdout();
  EXPECT_EQ(Picked(300), (std::set<int>{10, 20}));
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line =
      "The players filter leaves out 1 Steam game whose categories Steam's app data does not give\r\n";
  const size_t at = said.find(line);
  ASSERT_NE(at, std::string::npos) << "40 alone: 30's empty section says it has none; " << said;
  EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "once in 300 picks: " << said;
}

TEST_F(Filters, ASplitScreenGameHasTwoPadsAfterItsNameInTheList) {
  AddFive();
  ShowGameList = 1;
  GameListHighlight = -1; // no highlight
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  // Newest first: 50, 40, 30, 20, 10 on lines from y 110, 20 px apart. A
  // pad's body is 14 px wide in the name's colour, solid 6 px and 10 px below
  // the row's top and with its d-pad and buttons in black between, which no
  // letter of the list's font draws.
  auto run = [&](int x, int y) {
    for (int dx = 0; dx < 14; ++dx)
      if (test::At(grab.Pixels, x + dx, y) != 0xFFFFFFu) return false;
    return true;
  };
  auto hasPads = [&](int line) {
    const int top = 110 + 20 * line;
    for (int x = 10; x < 400; ++x)
      if (run(x, top + 6) && run(x, top + 10) && test::At(grab.Pixels, x + 3, top + 8) == 0u &&
          run(x + 17, top + 6))
        return true;
    return false;
  };
  for (int line = 0; line < 5; ++line) EXPECT_EQ(hasPads(line), line == 3) << "line " << line;
}

TEST_F(Filters, WhenNothingPassesStartSaysSoOnScreenAndDoesNothingElse) {
  AddFive();
  TestSettings.Pick.Filters.Genres = {9};
  testing::internal::CaptureStdout();
  ClickAndRun(103, 203); // Start
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line = "No game can be picked: the genre filter (Racing) leaves out 5 of 5";
  EXPECT_EQ(StatusText.Get(), line) << "on the status line";
  EXPECT_EQ(LatestNotice().Text, line) << "and on a card at once";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find("Start Game"), std::string::npos) << said;
  EXPECT_EQ(ShowGameList, 0);
}

// Each game left out says which filter left it out, in a word; the pick's
// line says what it is over; when nothing passes, the filter that leaves
// out the most is named.
TEST_F(Filters, EachGameLeftOutSaysWhichFilterAndThePickSaysWhatItIsOver) {
  AddFive();
  ToggleNeverPick(10);
  struct TCase {
    TPickFilters Filters;
    std::map<int, std::string> Words; // by app id; "" passes
    std::string Picking, Most;
  };
  using P = TPlayers;
  const TCase cases[] = {
      {{.Controller = TControllerFilter::Full, .Players = {P::SplitScreen}},
       {{10, "never picked"}, {20, "partial controller"}, {30, "no controller support"}, {40, "not in Steam's app data"},
        {50, "no Steam data"}},
       "Picking from 0 of 5 \xC2\xB7 split screen \xC2\xB7 full controller",
       "the controller filter (full controller) leaves out 4 of 5"},
      {{.Players = {P::SplitScreen}},
       {{10, "never picked"}, {20, ""}, {30, "not split screen"}, {40, "not in Steam's app data"}, {50, "no Steam data"}},
       "Picking from 1 of 5 \xC2\xB7 split screen", "the players filter (split screen) leaves out 4 of 5"},
      {{.Deck = TDeckFilter::Verified, .Genres = {3, 23}},
       {{20, "Deck: Playable"}, {30, "Deck: Unsupported"}},
       "Picking from 0 of 5 \xC2\xB7 Deck verified \xC2\xB7 RPG or Indie",
       "the Deck filter (Deck verified) leaves out 4 of 5"},
      {{.Genres = {1}, .MinReview = 80}, {{20, "not Action"}, {30, "not Action"}}, "Picking from 0 of 5 \xC2\xB7 Action \xC2\xB7 reviews 80 %+",
       "the genre filter (Action) leaves out 4 of 5"},
      {{.MinReview = 70}, {{20, ""}, {30, "reviews 60 %"}}, "Picking from 1 of 5 \xC2\xB7 reviews 70 %+",
       "the review filter (reviews 70 %+) leaves out 3 of 5"},
      {{}, {{10, "never picked"}, {20, ""}, {30, ""}}, "Picking from 4 of 5", "the never-pick list leaves out 1 of 5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Picking);
    TPickSettings pick;
    pick.Filters = c.Filters;
    {
      const std::lock_guard guard(GameListLock);
      for (const auto& app : GameList) {
        if (const auto word = c.Words.find(int(app->AppID)); word != c.Words.end()) {
          EXPECT_EQ(LeftOutWord(*app, pick.Filters), word->second) << app->AppID;
        }
      }
      EXPECT_EQ(MostLeavingOut(pick).English(), c.Most);
    }
    EXPECT_EQ(PickingFromLine(pick), c.Picking);
  }
  // The menu and the list show it, in gold, above the buttons and the names.
  const auto gold = [](int top) {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = top; y < top + 18; ++y)
      for (int x = 10; x < 400; ++x) n += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
    return n;
  };
  TestSettings.Pick.Filters.Players = {P::SplitScreen};
  for (const int screen : {0, 1}) {
    ShowGameList = uint8_t(screen);
    EXPECT_GT(gold(screen == 0 ? 178 : 88), 40) << "Picking from 1 of 5 on screen " << screen;
  }
  // And the log says it once as each scan ends.
  ScanFinished.store(0);
  RunFrame(TestSettings);
  testing::internal::CaptureStdout();
  ScanFinished.store(1);
  RunFrame(TestSettings);
  RunFrame(TestSettings);
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line = "Picking from 1 of 5 \xC2\xB7 split screen\r\n";
  ASSERT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << "once: " << said;
  TestSettings.Pick = {};
  ToggleNeverPick(10);
  ShowGameList = 0;
  EXPECT_EQ(gold(178), 0) << "over every game: nothing shown";
  EXPECT_EQ(PickingFromLine({}), "") << "over every game: nothing to say";
}

// A dimmed row says why: a filter's rows and never-pick rows in two colours,
// each with its mark, and a legend under the list while any row is dimmed.
TEST_F(Filters, GamesOutsideTheFiltersAreDimmedInTheListAndSayWhy) {
  AddRecord(Record(1, "Game 1", 10, 10)); // the oldest: last, under the highlight
  AddFive();
  TestSettings.Pick.Filters.Deck = TDeckFilter::Verified;
  ToggleNeverPick(40);
  ShowGameList = 1;
  GameListHighlight = 5; // on none of the five looked at
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  const uint32_t filtered = 0x5F6E96u, never = 0x6E6E6Eu;
  const auto count = [&](int top, int bottom, int left, int right, uint32_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += test::At(grab.Pixels, x, y) == colour;
    return n;
  };
  // Newest first: 50, 40, 30, 20, 10 on lines from y 110, 20 px apart; 40
  // never picked, 10 alone passes the filter.
  const uint32_t expected[] = {filtered, never, filtered, filtered, 0xFFFFFFu};
  for (int line = 0; line < 5; ++line) {
    const int top = 110 + 20 * line;
    for (const uint32_t colour : {filtered, never, 0xFFFFFFu})
      EXPECT_EQ(count(top, top + 20, 10, 70, colour) > 10, colour == expected[line])
          << "line " << line << ", colour " << std::hex << colour;
    // The mark after the name says why, in the row's colour.
    if (expected[line] != 0xFFFFFFu) {
      EXPECT_GT(count(top, top + 20, 70, 400, expected[line]), 20) << "line " << line;
    }
  }
  EXPECT_GT(count(510, 528, 150, 600, filtered), 20) << "the legend names the filter's colour";
  EXPECT_GT(count(510, 528, 150, 600, never), 20) << "and the never-pick list's";
  ToggleNeverPick(40);
  TestSettings.Pick.Filters = {};
  test::TFrameGrab clear;
  RunFrame(TestSettings);
  int legend = 0;
  for (int y = 510; y < 528; ++y)
    for (int x = 150; x < 600; ++x) legend += test::At(clear.Pixels, x, y) == never;
  EXPECT_EQ(legend, 0) << "no dimmed row, no legend";
}

// The players filter's words and the list's marks reach the window through
// the catalog, as every other text there: in the pseudo-language (where
// every text the catalog gives is changed) and in German (the real
// catalog), each is drawn as the catalog has it and its English nowhere.
TEST_F(Filters, ThePlayersWordsAndTheListsMarksAreDrawnInThePlayersLanguage) {
  AddFive();
  {
    // Newest first: 50 (added to Steam by the player), 40, 30, 20, 10.
    const std::lock_guard guard(GameListLock);
    GameList[1]->NotInstalled = 1;
    GameList[2]->TitleCard = 1;
  }
  TestSettings.Pick.Filters.Players = {TPlayers::Coop, TPlayers::SplitScreen};
  ShowGameList = 1;
  GameListHighlight = -1;
  const std::string folder = CatalogFolder();
  ASSERT_TRUE(HasCatalog("de", folder)) << folder;
  const auto either = [] { return Fill(Tr("%s or %s"), {Tr("co-op"), Tr("split screen")}); };
  const struct {
    const char* What;
    std::function<std::string()> Drawn; // as the catalog in use has it
    std::vector<const char*> Words;     // the catalog's entries it is made of
    bool Whole;                         // the whole text drawn, or its end
  } rows[] = {
      {"a non-Steam game's mark", [] { return "\xC2\xB7 " + std::string(Tr("non-Steam")); }, {"non-Steam"}, true},
      {"a game not installed", [] { return "\xC2\xB7 " + std::string(Tr("not installed")); }, {"not installed"}, true},
      {"a game with no picture", [] { return "\xC2\xB7 " + std::string(Tr("no picture")); }, {"no picture"}, true},
      {"a row the players filter leaves out", [&] { return "\xC2\xB7 " + Fill(Tr("not %s"), {either()}); },
       {"not %s", "co-op", "split screen"}, true},
      {"the line over the list", [&] { return " \xC2\xB7 " + either(); }, {"co-op", "split screen"}, false},
  };
  for (const std::string_view code : {PseudoLanguage, std::string_view("de")}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(UseLanguage(code, folder));
    RunFrame(TestSettings);
    RecordDrawnTexts(true);
    RunFrame(TestSettings);
    const std::vector<TDrawnText> texts = TakeDrawnTexts();
    RecordDrawnTexts(false);
    for (const auto& row : rows) {
      for (const char* word : row.Words)
        EXPECT_STRNE(Tr(word), word) << row.What << ": the catalog has no translation of \"" << word << "\"";
      const std::string drawn = row.Drawn();
      const bool found = std::any_of(texts.begin(), texts.end(), [&](const TDrawnText& t) {
        return row.Whole ? t.Text == drawn : t.Text.ends_with(drawn);
      });
      std::string all;
      for (const TDrawnText& t : texts) all += "\n  " + t.Text;
      EXPECT_TRUE(found) << row.What << ": \"" << drawn << "\" was not drawn; drawn:" << all;
    }
    for (const TDrawnText& t : texts)
      for (const char* english : {"non-Steam", "not installed", "no picture", "co-op", "split screen"})
        EXPECT_EQ(t.Text.find(english), std::string::npos) << "English \"" << english << "\" drawn in " << t.Text;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
  TestSettings.Pick = {};
  ShowGameList = 0;
}

TEST_F(Filters, GamesOutsideTheFiltersAreDimmedInTheStrip) {
  AddFive();
  {
    const std::lock_guard guard(GameListLock);
    int x = 0;
    for (const auto& app : GameList) app->PosX = x, x += 150; // 50, 40, 30, 20, 10 from the left
    StripOffset = 0.0;
  }
  TestSettings.Pick.Filters.Controller = TControllerFilter::Partial; // 10 and 20 pass
  test::DrawStripUntilReady();
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  // Each banner is 10 x 10 of grey 200 (half see-through) at 30 %: 3 px. A
  // dimmed one is drawn at 90 / 255 of its colour over the same background.
  const int bright = test::At(grab.Pixels, 601, 101) & 0xFF;
  EXPECT_GT(bright, 0x80) << "20 passes: drawn as it is";
  for (const auto& [x, admitted] : {std::pair{0, false}, {150, false}, {300, false}, {450, true}}) {
    const int red = test::At(grab.Pixels, x + 1, 101) & 0xFF;
    if (admitted) EXPECT_EQ(red, bright) << "banner at " << x;
    else EXPECT_LT(red * 2, bright) << "banner at " << x << " is dimmed";
  }
}

TEST_F(Filters, TheSettingsFileKeepsThemAndPassesOverWhatItCannotTake) {
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(UserConfigFolder() + "/vorlamix.conf",
                          "deck = playable\ncontroller = full\ngenre = RPG, free-to-play\ngenre = Indie\n"
                          "min-review = 80\nmin-review = 101\ndeck = great\nno-repeat = yes\n"
                          "players = coop, Split-Screen\nplayers = couch\ngenre = Racing, Shooter\n"));
  testing::internal::CaptureStdout();
  const TSettings settings = LoadSettings();
  const std::string said = testing::internal::GetCapturedStdout();
  const TPickFilters& f = settings.Pick.Filters;
  EXPECT_EQ(f.Deck, TDeckFilter::Playable);
  EXPECT_EQ(f.Controller, TControllerFilter::Full);
  EXPECT_EQ(f.Genres, (std::vector<int>{3, 37, 23, 9})) << "a line used in part: Racing";
  EXPECT_EQ(f.MinReview, 80);
  EXPECT_TRUE(settings.Pick.NoRepeat);
  EXPECT_EQ(f.Players, (std::vector<TPlayers>{TPlayers::Coop, TPlayers::SplitScreen}));
  EXPECT_NE(said.find("passed over \"min-review = 101\""), std::string::npos) << said;
  EXPECT_NE(said.find("passed over \"deck = great\""), std::string::npos) << said;
  EXPECT_NE(said.find("passed over \"players = couch\""), std::string::npos) << said;
  // Each line says why, and what is allowed; one used in part says what was.
  EXPECT_NE(said.find("\"min-review = 101\" in " + NativePath(UserConfigFolder() + "/vorlamix.conf") +
                      ": '101' is no whole number from 0 to 100"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("'great' is not known ('verified' or 'playable')"), std::string::npos) << said;
  EXPECT_NE(said.find("Settings: genre: 'Shooter' is no Steam genre ('Racing' is used; Steam genres: 'Action', "
                      "'Strategy', "),
            std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
}

TEST_F(Filters, NoRepeatKeepsTheLastTenPicksOutWhileOtherGamesRemain) {
  for (int id = 1; id <= 12; ++id) AddRecord(Record(id, "Game " + std::to_string(id), 10, 10));
  TestSettings.Pick.NoRepeat = true;
  LoadRecentPicks();
  TRandom random;
  random.Seed(7);
  std::vector<TAppId> picks;
  for (int start = 0; start < 40; ++start) {
    const auto app = PickGame(random, TestSettings.Pick);
    ASSERT_NE(app, nullptr);
    picks.push_back(app->AppID);
    RememberPick(app->AppID);
  }
  for (size_t i = 0; i < picks.size(); ++i)
    for (size_t j = i >= 10 ? i - 10 : 0; j < i; ++j)
      EXPECT_NE(picks[i], picks[j]) << "start " << i << " repeats start " << j << ", within the last ten";
  std::string expected = "# The games Vorlamix picked last, newest first (--no-repeat avoids them).\n";
  for (size_t i = picks.size(); i-- > picks.size() - 10;) expected += std::to_string(picks[i]) + "\n";
  EXPECT_EQ(test::ReadWholeFile(UserConfigFolder() + "/last-picks.txt"), expected);
  const std::deque<TAppId> before = RecentPicks;
  LoadRecentPicks();
  EXPECT_EQ(RecentPicks, before) << "read back as written";

  // Only recent games can be picked: they are picked, not nothing.
  TSteamApp::DeleteGameList();
  for (const TAppId id : {picks[39], picks[38]}) AddRecord(Record(id, "Recent", 10, 10));
  EXPECT_NE(PickGame(random, TestSettings.Pick), nullptr);
}

// A line that is no app id (typed by hand, or a stray byte) stays in the
// file as written and is said; the good lines are read and nothing is set
// aside: every byte the player wrote is still there.
TEST_F(Filters, ALastPicksLineNoIdStaysAsWrittenAndTheRestIsRead) {
  MakeFolders(UserConfigFolder());
  const std::string file = UserConfigFolder() + "/last-picks.txt";
  for (const std::string text : {"620\nbanana\n440\n", "620\n\x01\n440\n"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(ReplaceFile(file, text));
    testing::internal::CaptureStdout();
    LoadRecentPicks();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(RecentPicks, (std::deque<TAppId>{620, 440}));
    EXPECT_EQ(test::ReadWholeFile(file), text) << "as it was";
    EXPECT_EQ(FileType(file + ".damaged"), 0) << "nothing set aside";
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;
  }
}

TEST(FilterOptions, TakenFromTheCommandLineAndBadValuesRefused) {
  TOptions options;
  ASSERT_EQ(ParseOptions({"--deck", "verified", "--controller=partial", "--genre", "rpg", "--genre", "Free to Play",
                          "--min-review", "70", "--no-repeat", "--sort", "name", "--fullscreen", "--players",
                          "coop", "--players=REMOTE-PLAY"},
                         options),
            TParse::Run);
  EXPECT_EQ(options.NoRepeat, true);
  EXPECT_EQ(options.Sort, "name");
  EXPECT_EQ(options.Fullscreen, true);
  EXPECT_EQ(options.Deck, "verified");
  EXPECT_EQ(options.Controller, "partial");
  EXPECT_EQ(options.Genres, (std::vector<std::string>{"rpg", "Free to Play"}));
  EXPECT_EQ(options.MinReview, 70);
  EXPECT_EQ(options.Players, (std::vector<std::string>{"coop", "REMOTE-PLAY"}));
  EXPECT_EQ(WithOptions({}, options).Pick.Filters.Players, (std::vector<TPlayers>{TPlayers::Coop, TPlayers::RemotePlay}));
  TSettings fromFile;
  fromFile.Pick.Filters.Players = {TPlayers::Single};
  TOptions none;
  EXPECT_EQ(WithOptions(fromFile, none).Pick.Filters.Players, std::vector<TPlayers>{TPlayers::Single})
      << "the file's words stand when the command line gives none";
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--deck", "unsupported"},
                                             {"--controller", "none"},
                                             {"--genre", "Puzzle"},
                                             {"--min-review", "101"},
                                             {"--min-review", "-1"},
                                             {"--min-review", "8O"},
                                             {"--sort", "random"},
                                             {"--players", "couch"},
                                             {"--deck"}}) {
    // Passed over, as a bad line of vorlamix.conf is: the program runs
    // without it, and says which option it was.
    TOptions refused;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions(bad, refused), TParse::Run) << bad[0];
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(bad[0]), std::string::npos) << "the line names the option";
    EXPECT_TRUE(refused.Deck.empty() && refused.Controller.empty() && refused.Genres.empty() && !refused.MinReview &&
                refused.Sort.empty() && refused.Players.empty())
        << bad[0] << ": nothing of it taken";
  }
  EXPECT_EQ(GenreId("MMO"), 29);
  EXPECT_EQ(GenreId("early_access"), 70);
  EXPECT_EQ(GenreName(3), "RPG");
  EXPECT_EQ(GenreName(73), "Violent");
  EXPECT_EQ(GenreName(42), "") << "an id without a name is left off";
}

// The whole scan: appinfo's data on each listed Steam game reaches the pick,
// and on a Steam Deck the status line mentions --deck once.
TEST_F(Filters, AScanHandsAppInfosDataToThePickAndMentionsDeckOnceOnADeck) {
  const test::TTempDir root;
  SteamPath = root / "Steam";
  for (const int id : {620, 440}) {
    root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf", test::Manifest(std::to_string(id), "G"));
    root.Write("Steam/appcache/librarycache/" + std::to_string(id) + "/header.jpg", test::SolidPng(100, 9, 9, 9));
  }
  root.Write("Steam/appcache/appinfo.vdf",
             test::AppInfoFile(0x07564429, {{.AppId = 620, .Type = "game", .DeckCategory = 3, .Genres = {1},
                                             .Categories = std::vector<int>{2, 39}},
                                            {.AppId = 440, .Type = "game", .ControllerSupport = "full"},
                                            {.AppId = 730, .Type = "game", .DeckCategory = 3}}));
  MentionDeckFilter = true;
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(StatusText.Get().find("--deck verified"), std::string::npos) << StatusText.Get();
  {
    const std::lock_guard guard(GameListLock);
    EXPECT_EQ(PickData.Facts.size(), 2u) << "the listed games only, not 730";
    EXPECT_EQ(PickData.Facts.at(620).DeckCategory, 3);
    EXPECT_EQ(PickData.Facts.at(620).Categories, std::vector<int>({2, 39}));
    EXPECT_EQ(PickData.Facts.at(440).ControllerSupport, "full");
  }
  TestSettings.Pick.Filters.Deck = TDeckFilter::Verified;
  EXPECT_EQ(Picked(100), std::set<int>{620});
  testing::internal::CaptureStdout();
  TSteamApp::DeleteGameList();
  CreateSteamList(TestSettings.Pick);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(StatusText.Get().find("--deck"), std::string::npos) << "once: " << StatusText.Get();
}

} // namespace
} // namespace vorlamix
