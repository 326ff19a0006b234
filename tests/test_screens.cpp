// What the player sees is what starts: real input (SDL events: the wheel,
// motion, keys by their place, pad buttons, clicks) on the list, its Notices
// view, the card and the wait after a hand-over, and what is highlighted and
// what would start before and after each step.
#include "app/Controls.h"
#include "tests/support/TestSettings.h"
#include "app/Globals.h"
#include "app/NoticeView.h"
#include "app/PadHints.h"
#include "app/StartGame.h"
#include "app/CardScreen.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/ListOrder.h"
#include "games/Settings.h"
#include "games/Notices.h"
#include "games/PlayerLists.h"
#include "games/Scan.h"
#include "games/TitleCard.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/FileSys.h"
#include "platform/Text.h"
#include "platform/Unicode.h"
#include "platform/Input.h"
#include "platform/TextFit.h"
#include "platform/Process.h"
#include "platform/Translate.h"
#include "tests/MainLoopHarness.h"
#include "tests/UiHarness.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <cstdlib>
#include <unistd.h>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;

class Screens : public test::PickTest {
protected:
  void SetUp() override {
    test::PickTest::SetUp();
    TakeControls();
    TakeWheel();
    GameListTop = 0;
    GameListHighlight = -1;
    LastChosenApp = 0;
    NoticesViewShown = false;
    ClearNotices();
    // Newest first: row r holds "Game <50 - r>".
    for (int i = 1; i <= 50; ++i) AddRecord(Record(i, "Game " + std::to_string(i), 10, 10));
  }
  void TearDown() override {
    NoticesViewShown = false;
    ClearNotices();
    test::PickTest::TearDown();
  }
  // The name on row `row` of the list ("" for none).
  static std::string NameOnRow(int row) {
    const std::lock_guard guard(GameListLock);
    const int place = ListRowPlace(row);
    return place < 0 ? std::string() : GameList[size_t(place)]->AppName;
  }
  static void Key(TControl key, char32_t layoutLetter = 0) {
    PostKey(key, layoutLetter);
    RunFrame(TestSettings);
  }
  static void MoveTo(int x, int y) {
    PostMouseMove(x, y);
    RunFrame(TestSettings);
  }
  // The line a launch from `frame` printed: "Start Game: NAME(ID)", or "".
  static std::string Started(const std::function<void()>& frame) {
    const std::string printed = test::SeeLaunch(frame).Printed;
    const size_t at = printed.find("Start Game: ");
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\r', at) - at);
  }
};

constexpr int RowY(int screenRow) { return 110 + 20 * screenRow + 8; }

// Hover a name, turn the wheel once, click without moving: the highlight
// moved with the wheel to the row now under the pointer, and the click
// starts that game, the one highlighted.
TEST_F(Screens, AfterTheWheelTheHighlightIsTheRowUnderThePointerAndTheClickStartsIt) {
  ShowGameList = 1;
  MoveTo(30, RowY(2));
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 48");
  PostWheel(-1); // towards the player: three rows on
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 3);
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 45") << "the row under the pointer after the wheel";
  EXPECT_EQ(Started([] { test::MainLoop::ClickAndRun(30, RowY(2)); }), "Start Game: Game 45(45)");
}

// Arrow keys move the highlight; a nudge of the mouse within its row leaves
// it there; entering another row moves it.
TEST_F(Screens, TheHighlightMovesOnlyWhenThePointerEntersAnotherRow) {
  ShowGameList = 1;
  MoveTo(30, RowY(6));
  EXPECT_EQ(GameListHighlight, 6);
  Key(TControl::Up);
  Key(TControl::Up);
  EXPECT_EQ(GameListHighlight, 4);
  MoveTo(31, RowY(6) + 1);
  EXPECT_EQ(GameListHighlight, 4) << "a nudge within the same row";
  MoveTo(700, RowY(6));
  EXPECT_EQ(GameListHighlight, 4) << "off the names";
  MoveTo(30, RowY(6));
  EXPECT_EQ(GameListHighlight, 6) << "into a row again";
  MoveTo(30, RowY(7));
  EXPECT_EQ(GameListHighlight, 7) << "into another row";
  EXPECT_EQ(Started([] {
              PostKey(TControl::Return);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 43(43)")
      << "Enter starts what is highlighted";
}

// A row is clickable across the bar it draws under a highlight, its full
// width, however short its name: beside the bar nothing is.
TEST_F(Screens, TheWholeBarOfARowIsClickable) {
  ShowGameList = 1;
  MoveTo(600, RowY(3)); // far right of "Game 47", on its bar
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 47") << "the bar's far end highlights its row";
  EXPECT_EQ(Started([] { test::MainLoop::ClickAndRun(600, RowY(3)); }), "Start Game: Game 47(47)");
  MoveTo(700, RowY(0));
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 47") << "past the bar: no row";
  testing::internal::CaptureStdout();
  test::MainLoop::ClickAndRun(700, RowY(0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing starts";
  EXPECT_EQ(ShowGameList, 1);
}

// Space never picks at random in the list; a search stays editable.
TEST_F(Screens, SpaceInTheListTypesIntoASearchOrDoesNothing) {
  ShowGameList = 1;
  testing::internal::CaptureStdout();
  Key(TControl::Space);
  PostText("game 4");
  RunFrame(TestSettings);
  PostText(" ");
  Key(TControl::Space);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ShowGameList, 1);
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 49") << "\"game 4\" found newest first";
}

// --confirm: a name chosen in the list waits on its card too.
TEST_F(Screens, WithConfirmANameChosenInTheListShowsItsCardFirst) {
  const test::TWatchdog watchdog(std::chrono::seconds(60), "the card of a name chosen in the list");
  TestSettings.Pick.Confirm = true;
  ShowGameList = 1;
  Key(TControl::Down);
  // The card's first frame comes after the 29 of the zoom: Back there.
  SetFlipHooks(nullptr, [flips = std::make_shared<int>(0)] {
    if (++*flips == 32) PostKey(TControl::Backspace);
  });
  PostKey(TControl::Return);
  testing::internal::CaptureStdout();
  RunFrame(TestSettings);
  SetFlipHooks(nullptr, nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Shown: Game 49(49)"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Start Game"), std::string::npos) << printed;
  EXPECT_EQ(ShowGameList, 1) << "Back from the card: the list it came from";
}

// What a frame drew that does not fit: a text past the window's edge, or one
// over another (a text and its own shadow aside), as lines to read.
std::vector<std::string> LayoutFaults(const std::vector<TDrawnText>& texts) {
  std::vector<std::string> faults;
  const auto box = [](const TDrawnText& t) {
    return "\"" + t.Text + "\" (" + std::to_string(int(t.Left)) + "," + std::to_string(int(t.Top)) + ")-(" +
           std::to_string(int(t.Right)) + "," + std::to_string(int(t.Bottom)) + ")";
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const TDrawnText& a = texts[i];
    if (a.Left < 0 || a.Top < 0 || a.Right > 800 || a.Bottom > 600) faults.push_back("outside the window: " + box(a));
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const TDrawnText& b = texts[j];
      if (a.Text == b.Text) continue;
      // A pixel's touch is no overlap.
      const float across = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
      const float down = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
      if (across > 1 && down > 1) faults.push_back(box(a) + " over " + box(b));
    }
  }
  return faults;
}

// In the pseudo-language every text from the catalog has its letters
// accented, brackets and tildes: a text drawn without any did not go through
// it, unless its words are all names (a game's, the program's), a pad's or a
// key's letters, or the values the notice below was given.
std::vector<std::string> Untranslated(const std::vector<TDrawnText>& texts, const std::vector<TDrawnText>& more = {}) {
  static const std::set<std::string> names = {"Vorlamix", "Game", "LT", "RT", "ZL", "ZR", "deck", "great", "config",
                                              "vorlamix", "conf", "verified", "or", "playable"};
  std::vector<std::string> found;
  for (const auto* list : {&texts, &more})
    for (const TDrawnText& t : *list) {
      if (std::any_of(t.Text.begin(), t.Text.end(), [](char c) { return (c & 0x80) || c == '~' || c == '['; })) continue;
      std::string word;
      bool plain = false;
      for (const char c : t.Text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += c;
          continue;
        }
        plain |= word.size() > 1 && !names.count(word);
        word.clear();
      }
      if (plain && std::find(found.begin(), found.end(), t.Text) == found.end()) found.push_back(t.Text);
    }
  return found;
}

// Where a mirrored run drew what its left-to-right run drew elsewhere: each
// text of `mirrored` must stand where the same text of `plain` mirrors to
// (x -> 800 - x - w), within a few pixels. `everyText`: the pseudo-languages
// draw the same texts, compared one by one in draw order; English and Arabic
// share the games' names and the title, whose places no translated word
// moves (a key cap beside a word moves with the word's width).
std::vector<std::string> MirrorFaults(const std::vector<TDrawnText>& plain, const std::vector<TDrawnText>& mirrored,
                                      bool everyText) {
  std::vector<std::string> faults;
  const auto words = [](std::string text) {
    // The mirrored pseudo-language's mark and the isolates around values.
    for (const char* mark : {"\xE2\x80\x8F", "\xE2\x81\xA8", "\xE2\x81\xA9"}) text = Replace(text, mark, "");
    return text;
  };
  if (everyText && plain.size() != mirrored.size()) {
    faults.push_back(std::to_string(plain.size()) + " texts drawn left to right, " + std::to_string(mirrored.size()) +
                     " mirrored");
    return faults;
  }
  std::set<size_t> taken;
  for (size_t i = 0; i < plain.size(); ++i) {
    const TDrawnText& a = plain[i];
    const TDrawnText* b = nullptr;
    if (everyText) {
      b = &mirrored[i];
    } else {
      if (a.Text != "Vorlamix" && !a.Text.starts_with("Game ")) continue;
      for (size_t j = 0; j < mirrored.size() && !b; ++j)
        if (!taken.count(j) && words(mirrored[j].Text) == words(a.Text)) b = &mirrored[j], taken.insert(j);
      if (!b) {
        faults.push_back("\"" + a.Text + "\" is not drawn mirrored");
        continue;
      }
    }
    // The title bobs: only its place across is compared.
    const bool bobs = a.Text == "Vorlamix";
    const float slack = 4;
    if (std::abs((800 - a.Right) - b->Left) > slack || std::abs((800 - a.Left) - b->Right) > slack ||
        (!bobs && std::abs(a.Top - b->Top) > slack))
      faults.push_back("\"" + words(a.Text) + "\" at (" + std::to_string(int(a.Left)) + "-" + std::to_string(int(a.Right)) +
                       ", " + std::to_string(int(a.Top)) + ") is mirrored at (" + std::to_string(int(b->Left)) + "-" +
                       std::to_string(int(b->Right)) + ", " + std::to_string(int(b->Top)) + "), not at (" +
                       std::to_string(int(800 - a.Right)) + "-" + std::to_string(int(800 - a.Left)) + ")");
  }
  return faults;
}

// Every screen in the pseudo-language (each text some 40 % longer than the
// English), its mirrored twin and every language there is a catalog for, in
// an 800 x 600 window and on a Steam Deck's 1280 x 800 (the same layout,
// scaled): no text runs past the window's edge or over another, on the menu
// (with a settings notice, and without Steam), the list with its legend and
// hints, the Notices view, the card and the wait after a hand-over, for the
// keyboard and the pad. In the mirrored runs (the mirrored pseudo-language,
// Arabic) every text stands where its left-to-right place mirrors to.
TEST_F(Screens, EveryScreenFitsInEveryLanguage) {
  const test::TWatchdog watchdog(std::chrono::seconds(280), "every screen in every language");
  std::vector<std::string> languages = {"en", std::string(PseudoLanguage), std::string(MirroredPseudoLanguage)};
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR))
    if (entry.path().extension() == ".po") languages.push_back(entry.path().stem().string());
  EXPECT_GE(languages.size(), 32u) << "English, the two pseudo-languages and Steam's 29 others";
  // What each language drew on each screen ("800x600 pad menu"), for the
  // mirrored runs to be held against their left-to-right twins.
  std::map<std::string, std::map<std::string, std::vector<TDrawnText>>> shots;
  std::string shotsOf;
  const auto keep = [&](const std::string& screen, const std::vector<TDrawnText>& texts) {
    shots[LanguageInUse()][shotsOf + " " + screen] = texts;
  };
  NeverPick.insert(49);
  // Every game with the most Steam says of a game: six genres (a content
  // descriptor among them), the store's longest tag names, every way it is
  // played, the card's longest lines, and achievements counted long ago
  // (the line with its day).
  {
    const std::lock_guard guard(GameListLock);
    for (TAppId id = 1; id <= 50; ++id) {
      PickData.Facts[id] = {.Type = "game", .DeckCategory = 2, .Genres = {1, 25, 23, 3, 28, 73},
                            .StoreTags = {1716, 8253, 14906, 4486, 1100689, 17770}, .ReviewPercentage = 87,
                            .Categories = std::vector<int>{2, 1, 49, 36, 9, 38, 24, 37, 39, 47, 48, 27, 44}};
      PickData.Achievements[id] = {.Unlocked = 1234, .Total = 5678, .CachedAt = 1700000000};
      PickData.LibraryOf[id] = 2;
    }
    // More than one library: the card says where the game is.
    PickData.Libraries = {{.Path = "/home/player/.local/share/Steam"},
                          {.Path = "/run/media/deck/SD", .Removable = true},
                          {.Path = "/home/player/Games/SteamLibrary"}};
  }
  // Filters every game passes: the "Picking from" line and the card's line
  // of what the pick was made from say them.
  TestSettings.Pick.Filters.Genres = {1, 25};
  TestSettings.Pick.Filters.Tags = {1716, 3959};
  TestSettings.Pick.Filters.Achievements = TAchievementsFilter::Unfinished;
  const auto frame = [] {
    RunFrame(TestSettings);
    RecordDrawnTexts(true);
    // The ticker scrolls a pixel a frame: every run draws it at one place.
    StatusTextX = 300;
    RunFrame(TestSettings);
    std::vector<TDrawnText> texts = TakeDrawnTexts();
    RecordDrawnTexts(false);
    return texts;
  };
  for (const auto& [width, height, language] : [&] {
         std::vector<std::tuple<int, int, std::string>> runs;
         for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1280, 800}})
           for (const std::string& code : languages) runs.emplace_back(w, h, code);
         return runs;
       }()) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ResizeWindow(width, height);
    ASSERT_TRUE(UseLanguage(language, VX_LOCALE_DIR)) << language;
    ASSERT_EQ(LanguageIsRightToLeft(), language == MirroredPseudoLanguage || language == "ar") << language;
    // Each screen as the mouse, the keys and the pad show it (the hints and
    // the list's legend name the input last used): each run uses its input
    // first, so none shows what the run before it left.
    for (const char* input : {"mouse", "keys", "pad"}) {
      const bool pad = std::string_view(input) == "pad";
      PadFirst = pad;
      shotsOf = std::to_string(width) + "x" + std::to_string(height) + " " + input;
      if (pad) {
        ASSERT_TRUE(AttachVirtualGamepad());
        RunFrame(TestSettings); // the pad is taken up
      }
      for (const int screen : {0, 1, 2}) {
        ShowGameList = screen == 0 ? 0 : 1;
        NoticesViewShown = screen == 2;
        ClearNotices();
        // A settings line passed over, its reason inside: the longest kind
        // of notice there is.
        Notify(TPhrase(VX_N("Settings: passed over \"%s\" in %s: %s"),
                       {"deck = great", "~/.config/vorlamix/vorlamix.conf",
                        TPhrase(VX_N("%1$s is not known: did you mean %2$s? (%3$s)"),
                                {"'great'", "verified", "verified or playable"})}));
        // A wheel step of none, Up (at the top of each screen's list), the
        // pad's d-pad up: the input is taken up, nothing moves.
        if (pad) PressVirtualPadButton(TControl::PadUp);
        else if (std::string_view(input) == "keys") PostKey(TControl::Up);
        else PostWheel(0);
        const std::vector<TDrawnText> texts = frame();
        const THintStyle style = HintStyle();
        EXPECT_EQ(style, pad ? THintStyle::Pad : std::string_view(input) == "keys" ? THintStyle::Keys : THintStyle::None)
            << language << ", " << input << ": the hints name another input";
        keep(screen == 0 ? "menu" : screen == 1 ? "list" : "notices", texts);
        EXPECT_GT(texts.size(), 3u);
        if (language == PseudoLanguage)
          for (const std::string& text : Untranslated(texts))
            ADD_FAILURE() << input << ", screen " << screen << ": not through the catalog: " << text;
        for (const std::string& fault : LayoutFaults(texts))
          ADD_FAILURE() << language << ", " << input << ", screen " << screen << ": " << fault;
      }
      if (pad) DetachVirtualGamepad();
    }
    // No Steam found: the menu says where it looked, in the strip's room.
    {
      std::deque<std::shared_ptr<TSteamApp>> games;
      {
        const std::lock_guard guard(GameListLock);
        games.swap(GameList);
      }
      const std::string steamPath = std::exchange(SteamPath, std::string());
      const uint8_t finished = ScanFinished.exchange(1);
      ShowGameList = 0;
      ClearNotices();
      const std::vector<TDrawnText> texts = frame();
      shotsOf = std::to_string(width) + "x" + std::to_string(height);
      keep("no Steam", texts);
      EXPECT_GT(texts.size(), 6u) << language << ": the menu without Steam";
      for (const std::string& fault : LayoutFaults(texts)) ADD_FAILURE() << language << ", no Steam: " << fault;
      if (language == PseudoLanguage)
        for (const std::string& text : Untranslated(texts)) ADD_FAILURE() << "no Steam: not through the catalog: " << text;
      ScanFinished = finished;
      SteamPath = steamPath;
      const std::lock_guard guard(GameListLock);
      games.swap(GameList);
    }
    // The card, and the wait after a hand-over, for the keyboard and the
    // pad: each frame is looked at as it is shown, the card's by its Show in
    // Steam, the wait's by its Close now. Play is pressed on the card; the
    // opener waits until the wait was seen, then fails, and the menu comes
    // back (a hand-over that worked would end the program).
    NoticesViewShown = false;
    TestSettings.Pick.Confirm = true;
    for (const bool pad : {false, true}) {
      PadFirst = pad;
      ShowGameList = 1;
      if (pad) {
        ASSERT_TRUE(AttachVirtualGamepad());
        RunFrame(TestSettings); // the pad is taken up
      }
      test::TLauncherSandbox sandbox(4, true);
      std::vector<TDrawnText> zoom, card, wait;
      const auto press = [pad](TControl key, TControl button) { pad ? PressVirtualPadButton(button) : PostKey(key); };
      int zoomFrames = 0;
      RecordDrawnTexts(true);
      SetFlipHooks(nullptr, [&] {
        const std::vector<TDrawnText> texts = TakeDrawnTexts();
        const auto has = [&](const char* english) {
          return std::any_of(texts.begin(), texts.end(), [&](const TDrawnText& t) { return t.Text == Tr(english); });
        };
        // The zoom's caption, once the banner has grown to half its way.
        if (zoom.empty() && has("Starting Game....") && ++zoomFrames == 15) zoom = texts;
        if (card.empty() && has("Show in Steam")) card = texts, press(TControl::Return, TControl::PadA);
        else if (wait.empty() && has("Close now")) wait = texts, sandbox.Release();
      });
      press(TControl::Return, TControl::PadA);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      RunFrame(TestSettings);
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      SetFlipHooks(nullptr, nullptr);
      RecordDrawnTexts(false);
      if (pad) DetachVirtualGamepad();
      const std::string input = pad ? ", pad" : ", keys";
      shotsOf = std::to_string(width) + "x" + std::to_string(height) + (pad ? " pad" : " keys");
      keep("zoom", zoom);
      keep("card", card);
      keep("wait", wait);
      EXPECT_GE(zoom.size(), 2u) << language << input << ": the zoom was drawn";
      EXPECT_GT(card.size(), 8u) << language << input << ": the card was drawn";
      EXPECT_GT(wait.size(), 3u) << language << input << ": the wait was drawn";
      if (language == PseudoLanguage)
        for (const std::string& text : Untranslated(card, wait)) ADD_FAILURE() << input << ": not through the catalog: " << text;
      if (language == PseudoLanguage)
        for (const std::string& text : Untranslated(zoom)) ADD_FAILURE() << input << ", the zoom: not through the catalog: " << text;
      for (const std::string& fault : LayoutFaults(zoom)) ADD_FAILURE() << language << input << ", the zoom: " << fault;
      for (const std::string& fault : LayoutFaults(card)) ADD_FAILURE() << language << input << ", the card: " << fault;
      for (const std::string& fault : LayoutFaults(wait)) ADD_FAILURE() << language << input << ", the wait: " << fault;
    }
    TestSettings.Pick.Confirm = false;
  }
  // The mirrored runs against their twins, screen by screen.
  for (const auto& [plain, mirrored, everyText] :
       {std::tuple{std::string(PseudoLanguage), std::string(MirroredPseudoLanguage), true},
        std::tuple{std::string("en"), std::string("ar"), false}}) {
    ASSERT_EQ(shots[plain].size(), shots[mirrored].size()) << plain << " and " << mirrored;
    ASSERT_GE(shots[plain].size(), 20u);
    for (const auto& [screen, texts] : shots[plain]) {
      for (const std::string& fault : MirrorFaults(texts, shots[mirrored][screen], everyText))
        ADD_FAILURE() << mirrored << ", " << screen << ": " << fault;
    }
  }
  ASSERT_TRUE(UseLanguage("en", ""));
  ResizeWindow(800, 600);
  NeverPick.clear();
  PadFirst = false;
  ShowGameList = 0;
  const std::lock_guard guard(GameListLock);
  PickData.Facts.clear();
}

// In every language a button acts when clicked where its words are drawn:
// Games List on the menu, Back in the list, and Pick another and Back on a
// card, whose row moves and shrinks for longer words.
TEST_F(Screens, EveryButtonActsWhereItIsDrawnInEveryLanguage) {
  const test::TWatchdog watchdog(std::chrono::seconds(120), "a click on every button in every language");
  std::vector<std::string> languages = {std::string(PseudoLanguage)};
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR))
    if (entry.path().extension() == ".po") languages.push_back(entry.path().stem().string());
  // The middle of where `english` was drawn in the language in use.
  const auto middle = [](const std::vector<TDrawnText>& texts, const char* english) -> std::optional<std::pair<int, int>> {
    for (const TDrawnText& t : texts)
      if (t.Text == Tr(english)) return std::pair{int((t.Left + t.Right) / 2), int((t.Top + t.Bottom) / 2)};
    return std::nullopt;
  };
  const auto drawn = [] {
    RecordDrawnTexts(true);
    RunFrame(TestSettings);
    std::vector<TDrawnText> texts = TakeDrawnTexts();
    RecordDrawnTexts(false);
    return texts;
  };
  for (const std::string& language : languages) {
    ASSERT_TRUE(UseLanguage(language, VX_LOCALE_DIR)) << language;
    ShowGameList = 0;
    RunFrame(TestSettings);
    const auto gamesList = middle(drawn(), "Games List");
    ASSERT_TRUE(gamesList) << language;
    ClickAndRun(gamesList->first, gamesList->second);
    EXPECT_EQ(ShowGameList, 1) << language << ": Games List";
    const auto back = middle(drawn(), "Back");
    ASSERT_TRUE(back) << language;
    ClickAndRun(back->first, back->second);
    EXPECT_EQ(ShowGameList, 0) << language << ": Back in the list";
    // The card: Pick another clicked on the first, Back on the second; a
    // click that misses leaves the card waiting, and Backspace ends it.
    ShowGameList = 1;
    TestSettings.Pick.Confirm = true;
    std::vector<std::string> clicked;
    int cards = 0, frames = 0;
    RecordDrawnTexts(true);
    SetFlipHooks(nullptr, [&] {
      const std::vector<TDrawnText> texts = TakeDrawnTexts();
      if (++frames > 400) return PostKey(TControl::Backspace);
      if (!middle(texts, "Show in Steam") || frames % 20 != 0) return;
      const char* button = cards == 0 ? "Pick another" : "Back";
      if (!clicked.empty() && clicked.back() == button) return;
      const auto at = middle(texts, button);
      if (!at) return;
      clicked.push_back(button);
      ++cards;
      PostMouseClick(at->first, at->second);
    });
    PostKey(TControl::Return);
    testing::internal::CaptureStdout();
    RunFrame(TestSettings);
    const std::string printed = testing::internal::GetCapturedStdout();
    SetFlipHooks(nullptr, nullptr);
    RecordDrawnTexts(false);
    TestSettings.Pick.Confirm = false;
    EXPECT_EQ(clicked, (std::vector<std::string>{"Pick another", "Back"})) << language;
    EXPECT_LE(frames, 400) << language << ": a click on the card missed its button";
    EXPECT_EQ(printed.find("Shown: "), 0u) << language << ": the first card\n" << printed;
    EXPECT_NE(printed.find("Shown: ", 1), std::string::npos) << language << ": Pick another showed a second card\n" << printed;
    EXPECT_EQ(ShowGameList, 1) << language << ": Back on the card";
  }
  ASSERT_TRUE(UseLanguage("en", ""));
  ShowGameList = 0;
}

// Key caps carry the names the language's keyboards print; letters stay. The
// card's row stands where it always has in English.
TEST_F(Screens, KeyCapsAreNamedAsTheKeyboardsOfTheLanguageAndEnglishKeepsItsRow) {
  const struct {
    const char* Code;
    const char* Del;
    const char* Esc;
  } cases[] = {{"de", "Entf", "Esc"}, {"fr", "Suppr", "\u00C9chap"}, {"es", "Supr", "Esc"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(UseLanguage(c.Code, VX_LOCALE_DIR));
    EXPECT_EQ(KeyCapLabel("Del"), c.Del) << c.Code;
    EXPECT_EQ(KeyCapLabel("Esc"), c.Esc) << c.Code;
    EXPECT_EQ(KeyCapLabel("N"), "N") << c.Code;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
  SetImageFont(TitleFont);
  const TCardRowButton row[] = {{"Play", {"Enter", TControl::PadA}, 66, true},
                                {"Pick another", {"Space", TControl::PadX}, 226, true},
                                {"Back", {"Esc", TControl::PadB}, 546, true}};
  for (const bool pad : {false, true}) {
    PadFirst = pad;
    const TCardRow placed = LayOutCardRow(row);
    EXPECT_EQ(placed.Size, 40);
    EXPECT_EQ(placed.X, (std::vector<int>{66, 226, 546})) << (pad ? "pad" : "keys");
  }
  PadFirst = false;
}

// Escape goes back one screen in the list and its Notices view; Enter and
// Space there only close the view, starting nothing it hides.
TEST_F(Screens, EscapeGoesBackOneScreenAndTheNoticesViewStartsNothing) {
  Notify("A notice");
  ShowGameList = 1;
  Key(TControl::Down);
  Key(TControl::Escape);
  EXPECT_EQ(ShowGameList, 0) << "Escape in the list: the menu";
  Key(TControl::N);
  EXPECT_EQ(ShowGameList, 1) << "N on the menu: the Notices view";
  EXPECT_TRUE(NoticesViewShown);
  Key(TControl::Escape);
  EXPECT_EQ(ShowGameList, 0) << "Back from the view opened on the menu: the menu";
  ShowGameList = 1;
  RunFrame(TestSettings);
  testing::internal::CaptureStdout();
  for (const TControl key : {TControl::Return, TControl::Space, TControl::Escape}) {
    NoticesViewShown = true;
    Key(key);
    EXPECT_FALSE(NoticesViewShown) << int(key) << " closes the view";
    EXPECT_EQ(ShowGameList, 1) << int(key) << " stays in the list";
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing started";
  ASSERT_TRUE(AttachVirtualGamepad());
  RunFrame(TestSettings);
  PressVirtualPadButton(TControl::PadY);
  RunFrame(TestSettings);
  EXPECT_TRUE(NoticesViewShown) << "Y opens it in the list";
  PressVirtualPadButton(TControl::PadB);
  RunFrame(TestSettings);
  EXPECT_FALSE(NoticesViewShown) << "B closes it";
  DetachVirtualGamepad();
  RunFrame(TestSettings);
}

// On the Notices view each action has one key and each hint names it:
// Back (Escape) goes where the view was opened from, the Names button (L)
// to the names, whether the view came from the menu or the list. A hint
// that shows Escape twice names one of them wrongly.
TEST_F(Screens, TheNoticesViewHasOneKeyAnActionAndItsHintsNameThem) {
  const struct {
    bool FromMenu;
    const char* How; // a key, or a click on a button
    int List;        // ShowGameList after it
  } cases[] = {
      {true, "Esc", 0},   {true, "Back", 0},  {true, "L", 1},  {true, "Names", 1},
      {false, "Esc", 1},  {false, "Back", 1}, {false, "L", 1}, {false, "Names", 1},
  };
  Notify("A notice");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.FromMenu ? "from the menu, " : "from the list, ") + c.How);
    ShowGameList = c.FromMenu ? 0 : 1;
    NoticesViewShown = false;
    RunFrame(TestSettings);
    if (c.FromMenu) Key(TControl::N);
    else Key(TControl::Down), NoticesViewShown = true, RunFrame(TestSettings);
    ASSERT_TRUE(NoticesViewShown);
    RecordDrawnTexts(true);
    RunFrame(TestSettings);
    const std::vector<TDrawnText> drawn = TakeDrawnTexts();
    RecordDrawnTexts(false);
    int escapes = 0;
    std::optional<TDrawnText> names, back;
    for (const TDrawnText& text : drawn) {
      escapes += text.Text == "Esc";
      if (text.Text == "Names") names = text;
      if (text.Text == "Back") back = text;
    }
    EXPECT_EQ(escapes, 1) << "one Escape cap, beside Back";
    ASSERT_TRUE(names && back);
    const auto middle = [](const TDrawnText& t) {
      return std::pair{int((t.Left + t.Right) / 2), int((t.Top + t.Bottom) / 2)};
    };
    const std::string how = c.How;
    if (how == "Esc") Key(TControl::Escape);
    else if (how == "L") Key(TControl::L);
    else if (how == "Back") test::MainLoop::ClickAndRun(middle(*back).first, middle(*back).second);
    else test::MainLoop::ClickAndRun(middle(*names).first, middle(*names).second);
    EXPECT_FALSE(NoticesViewShown);
    EXPECT_EQ(ShowGameList, c.List);
  }
}

// The shortcuts go by the key's place: on a Russian layout the key where L
// is types "д", and still opens the list.
TEST_F(Screens, ShortcutsGoByTheKeysPlaceInAnyLayout) {
  Key(TControl::L, U'д');
  EXPECT_EQ(ShowGameList, 1);
  Key(TControl::Backspace);
  Key(TControl::M, U'ь');
  EXPECT_EQ(MusicLabel, "R") << "M's place: music off";
  Key(TControl::M, U'ь');
  EXPECT_EQ(MusicLabel, "y");
}

// The card counts the notices that came with the one it shows.
TEST_F(Screens, TheNoticeCardSaysHowManyMoreCameWithIt) {
  const auto goldOnTheCardsRight = [] {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = 484; y < 525; ++y)
      for (int x = 690; x < 780; ++x) n += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
    return n;
  };
  Notify("The only one");
  EXPECT_EQ(goldOnTheCardsRight(), 0) << "one notice: no count";
  for (int i = 2; i <= 5; ++i) Notify("Notice " + std::to_string(i));
  EXPECT_GT(goldOnTheCardsRight(), 20) << "\"+4 more (N)\"";
}

// A hand-over that failed (the opener ended with 4, or is not there) is a
// notice, and the menu comes back: the program does not end as if the game
// had started.
TEST_F(Screens, AFailedHandOverIsANoticeAndTheMenuAgain) {
  const struct {
    bool Missing, ChildSignalIgnored;
    const char* Why;
  } cases[] = {
      {false, false, "xdg-open ended with exit code 4"},
      {true, false, "cannot start xdg-open"},
      // Ignoring SIGCHLD is inherited across exec: the system would reap the
      // opener and its failure would pass for a success.
      {false, true, "xdg-open ended with exit code 4"},
  };
  for (const auto& c : cases) {
    test::TLauncherSandbox sandbox(4);
    if (c.Missing) setenv("PATH", (sandbox.Dir / "empty").c_str(), 1);
    if (c.ChildSignalIgnored) std::signal(SIGCHLD, SIG_IGN);
    ShowGameList = 1;
    GameListHighlight = -1;
    ClearNotices();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PostKey(TControl::Return);
    RunFrame(TestSettings);
    std::signal(SIGCHLD, SIG_DFL);
    testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ShowGameList, 0) << c.Why;
    const std::string notice = LatestNotice().Text;
    EXPECT_TRUE(notice.starts_with("Steam did not start Game 50. Is Steam installed and running? (")) << notice;
    EXPECT_NE(notice.find(c.Why), std::string::npos) << notice;
    EXPECT_NE(said.find(c.Why), std::string::npos) << "on standard error too: " << said;
  }
}

// --no-repeat keeps a random pick out of the next ones only once Steam was
// handed it: a pick whose opener failed (Steam not there) was never started.
TEST_F(Screens, APickWhoseHandOverFailedIsNotRemembered) {
  test::TLauncherSandbox sandbox(4);
  const std::string file = UserConfigFolder() + "/last-picks.txt";
  RemoveFile(file);
  RecentPicks.clear();
  TestSettings.Pick.NoRepeat = true;
  ShowGameList = 0;
  ClearNotices();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  PostKey(TControl::Return); // Start: a random pick, its zoom, the hand-over
  RunFrame(TestSettings);
  TestSettings.Pick.NoRepeat = false;
  const std::string printed = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(printed.find("steam://rungameid/"), std::string::npos) << "handed to the opener: " << printed;
  EXPECT_NE(LatestNotice().Text.find("exit code 4"), std::string::npos) << LatestNotice().Text;
  EXPECT_TRUE(RecentPicks.empty()) << "remembered: " << RecentPicks.front();
  EXPECT_EQ(test::ReadWholeFile(file).find_first_of("0123456789"), std::string::npos) << test::ReadWholeFile(file);
}

// Escape during the zoom of a start goes back to the menu: nothing is handed
// to Steam, --no-repeat remembers nothing, and the log says the start was
// cancelled right after its "Start Game".
TEST_F(Screens, EscapeDuringTheZoomCancelsTheStart) {
  test::TLauncherSandbox sandbox;
  TestSettings.Pick.NoRepeat = true;
  RecentPicks.clear();
  ShowGameList = 0;
  SetFlipHooks(nullptr, [flips = std::make_shared<int>(0)] {
    if (++*flips == 3) PostKey(TControl::Escape);
  });
  testing::internal::CaptureStdout();
  PostKey(TControl::Return); // Start: a random pick, and its zoom
  RunFrame(TestSettings);
  SetFlipHooks(nullptr, nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  TestSettings.Pick.NoRepeat = false;
  const size_t at = printed.find("Start Game: ");
  ASSERT_NE(at, std::string::npos) << printed;
  const std::string game = printed.substr(at + 12, printed.find('\r', at) - at - 12);
  EXPECT_NE(printed.find("Start Game: " + game + "\r\nStart cancelled: " + game + "\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("steam://"), std::string::npos) << printed;
  EXPECT_EQ(test::ReadWholeFile(sandbox.Dir / "opened.txt"), "") << "nothing handed to the opener";
  EXPECT_TRUE(RecentPicks.empty()) << "a start cancelled is no pick to avoid";
  EXPECT_EQ(ShowGameList, 0);
  RunFrame(TestSettings); // the menu again, drawn and answering
}

// --no-repeat remembers random picks only: a game chosen in the list and
// played through its --confirm card is the player's own choice.
TEST_F(Screens, OnlyARandomPickIsRememberedWithOrWithoutTheCard) {
  for (const bool fromList : {true, false}) {
    const std::string file = UserConfigFolder() + "/last-picks.txt";
    RemoveFile(file);
    RecentPicks.clear();
    TestSettings.Pick.NoRepeat = true;
    TestSettings.Pick.Confirm = true;
    const std::string started = Started([fromList] {
      // Play on the card once it shows: a press during the zoom waits for it.
      SetFlipHooks(nullptr, [flips = std::make_shared<int>(0)] {
        if (++*flips == 3) PostKey(TControl::Return);
      });
      ShowGameList = fromList ? 1 : 0;
      GameListHighlight = -1;
      PostKey(TControl::Return);
      RunFrame(TestSettings);
    });
    TestSettings.Pick = {};
    ASSERT_FALSE(started.empty()) << fromList;
    const std::string id = started.substr(started.rfind('(') + 1, started.size() - started.rfind('(') - 2);
    const std::string remembered = test::ReadWholeFile(file);
    if (fromList) {
      EXPECT_EQ(started, "Start Game: Game 50(50)");
      EXPECT_EQ(remembered.find("\n50\n"), std::string::npos) << remembered;
    } else {
      EXPECT_NE(remembered.find("\n" + id + "\n"), std::string::npos) << started << "\n" << remembered;
    }
  }
}

// A process whose end this one never sees (not its child, or reaped by the
// system) is no success.
TEST(ChildWatch, AnEndNotSeenIsNoSuccess) {
  TChildWatch notOurs(1);
  EXPECT_EQ(notOurs.Ended(), TChildWatch::CouldNotTell);
  EXPECT_EQ(notOurs.Ended(), TChildWatch::CouldNotTell) << "the same answer again";
}

// The wait after a hand-over ends at once at Escape: a frame or two, not the
// 300 frames of the whole wait.
TEST_F(Screens, EscapeEndsTheWaitAfterAHandOverAtOnce) {
  const test::TTempDir dir;
  const std::string frames = dir / "frames.txt";
  const test::TLaunchSeen seen = test::SeeLaunch([frames] {
    auto count = std::make_shared<int>(0);
    SetFlipHooks(nullptr, [count, frames] {
      if (++*count == 3) PostKey(TControl::Escape);
      std::FILE* f = std::fopen(frames.c_str(), "w");
      std::fprintf(f, "%d", *count);
      std::fclose(f);
    });
    ShowGameList = 1;
    PostKey(TControl::Return);
    RunFrame(TestSettings);
  });
  EXPECT_NE(seen.Printed.find("Start Game: Game 50(50)"), std::string::npos) << seen.Printed;
  const int presented = std::stoi(test::ReadWholeFile(frames));
  EXPECT_GE(presented, 3);
  EXPECT_LE(presented, 5) << "Escape ended the wait at the next frame";
}

// Leaving the zoom before a card with Escape drops the clicks made during
// it: one over Refresh does not rescan, one over Start does not pick again.
TEST_F(Screens, LeavingAScreenDropsItsPendingClicks) {
  TestSettings.Pick.Confirm = true;
  SetFlipHooks(nullptr, [flips = std::make_shared<int>(0)] {
    if (++*flips == 3) {
      PostMouseClick(230, 410); // Refresh
      PostMouseClick(110, 210); // Start
      PostKey(TControl::Escape);
    }
  });
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartGame(TestSettings.Pick), 0);
  SetFlipHooks(nullptr, nullptr);
  RunFrame(TestSettings);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ScanFinished.load(), 1) << "no scan started";
  EXPECT_EQ(printed.find("Games List refreshed"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Shown"), std::string::npos) << "no second pick: " << printed;
}

} // namespace
} // namespace vorlamix

namespace vorlamix {
namespace {

// One key a name: the sort, the search and the letter jump all take a
// name's folded key, and its letter is that key's first character. Æterna
// sorts as "aeterna", so it stands under A and the jump from A passes it.
TEST_F(Screens, ALetterIsTheFirstCharacterOfTheNamesKey) {
  int id = 3000;
  for (const char* name : {"Ori", "\xC5\x92uvre", "Octodad", "Bastion", "Age of Empires II", "\xC3\x86terna Noctis",
                           "Adventure Capitalist"})
    AddRecord(Record(++id, name, 10, 10));
  ListOrder = TListOrder::Name;
  ShowGameList = 1;
  ASSERT_TRUE(AttachVirtualGamepad());
  RunFrame(TestSettings);
  GameListHighlight = 0;
  EXPECT_EQ(NameOnRow(1), "\xC3\x86terna Noctis") << "sorted as aeterna";
  const auto pull = [](TControl trigger) {
    PressVirtualPadButton(trigger);
    RunFrame(TestSettings);
  };
  std::vector<std::string> visited;
  for (int i = 0; i < 3; ++i) pull(TControl::PadRightTrigger), visited.push_back(NameOnRow(GameListHighlight));
  EXPECT_EQ(visited, (std::vector<std::string>{"Bastion", "Game 1", "Octodad"})) << "A once, and \xC5\x92uvre under O";
  visited.clear();
  for (int i = 0; i < 3; ++i) pull(TControl::PadLeftTrigger), visited.push_back(NameOnRow(GameListHighlight));
  EXPECT_EQ(visited, (std::vector<std::string>{"Game 1", "Bastion", "Adventure Capitalist"}));
  // The search finds by the same key: "ae" is Æterna.
  PostText("ae");
  RunFrame(TestSettings);
  EXPECT_EQ(NameOnRow(GameListHighlight), "\xC3\x86terna Noctis");
  DetachVirtualGamepad();
}

// With no Steam found, one message, whole: every folder looked in and where
// vorlamix.conf is; the empty strip, the empty list and Start say the same,
// and no card repeats it.
// Without a keyboard: the triggers (or the d-pad with L1 held) jump to the
// first name of the next or the previous first letter, in the list's own
// order, a letter with its accent counting as the letter; the letter shows
// big while jumping.
TEST_F(Screens, TheTriggersJumpByFirstLetter) {
  for (const char* name : {"Zeta", "echo", "\xC3\x89" "clair", "Bravo", "Apex", "alpha"})
    AddRecord(Record(int(1000 + std::string(name).size() * 7 + uint8_t(name[0])), name, 10, 10));
  ListOrder = TListOrder::Name; // alpha Apex Bravo echo Éclair Game 1..50 Zeta
  ShowGameList = 1;
  ASSERT_TRUE(AttachVirtualGamepad());
  RunFrame(TestSettings);
  GameListHighlight = 0;
  const auto pull = [](TControl trigger) {
    PressVirtualPadButton(trigger);
    RunFrame(TestSettings);
  };
  std::vector<std::string> visited;
  for (int i = 0; i < 5; ++i) pull(TControl::PadRightTrigger), visited.push_back(NameOnRow(GameListHighlight));
  EXPECT_EQ(visited, (std::vector<std::string>{"Bravo", "echo", "Game 1", "Zeta", "Zeta"})) << "past Éclair, an E too";
  visited.clear();
  for (int i = 0; i < 4; ++i) pull(TControl::PadLeftTrigger), visited.push_back(NameOnRow(GameListHighlight));
  EXPECT_EQ(visited, (std::vector<std::string>{"Game 1", "echo", "Bravo", "alpha"})) << "to each letter's first name";
  // L1 held makes the d-pad jump the same way; let go, it moves a row.
  HoldVirtualPadButton(TControl::PadLeftShoulder, true);
  RunFrame(TestSettings); // L1 held does nothing by itself
  visited.clear();
  for (const TControl step : {TControl::PadDown, TControl::PadDown, TControl::PadUp})
    pull(step), visited.push_back(NameOnRow(GameListHighlight));
  HoldVirtualPadButton(TControl::PadLeftShoulder, false);
  RunFrame(TestSettings); // let go after serving the d-pad: no page up
  visited.push_back(NameOnRow(GameListHighlight));
  GameListHighlight = 0;
  pull(TControl::PadDown);
  visited.push_back(NameOnRow(GameListHighlight));
  EXPECT_EQ(visited, (std::vector<std::string>{"Bravo", "echo", "Bravo", "Bravo", "Apex"})) << "L1 held, then let go";
  // R1 held from echo: Down goes to the next letter, never a page first.
  while (NameOnRow(GameListHighlight) != "echo") pull(TControl::PadDown);
  HoldVirtualPadButton(TControl::PadRightShoulder, true);
  RunFrame(TestSettings);
  EXPECT_EQ(NameOnRow(GameListHighlight), "echo") << "R1 held pages nothing";
  pull(TControl::PadDown);
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 1") << "the G group is not skipped";
  HoldVirtualPadButton(TControl::PadRightShoulder, false);
  RunFrame(TestSettings);
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 1");
  // Pressed and let go alone, R1 and L1 page as before.
  pull(TControl::PadRightShoulder);
  EXPECT_NE(NameOnRow(GameListHighlight), "Game 1") << "R1 alone: a page down";
  pull(TControl::PadLeftShoulder);
  EXPECT_EQ(NameOnRow(GameListHighlight), "Game 1") << "L1 alone: a page up";
  // The letter, big and gold, at the list's right.
  pull(TControl::PadRightTrigger);
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  int gold = 0;
  for (int y = 200; y < 350; ++y)
    for (int x = 640; x < 780; ++x) gold += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
  EXPECT_GT(gold, 400) << "the letter B drawn big";
  // scripts/screenshots takes the README's picture of it here (the
  // 800 x 600 picture: the offscreen driver does not letterbox a resized
  // window as a real one does).
  if (const std::string docs = GetEnv("VORLAMIX_DOCS_PICTURES"); !docs.empty()) {
    pull(TControl::PadLeftTrigger);
    pull(TControl::PadRightTrigger);
    bool saved = false;
    SetFlipHooks([&] { saved = SavePng(docs + "/couch-list.png", 800, 600, ReadFramePixels()); }, nullptr);
    RunFrame(TestSettings);
    SetFlipHooks(nullptr, nullptr);
    EXPECT_TRUE(saved) << docs << "/couch-list.png";
  }
  DetachVirtualGamepad();
  ListOrder = TListOrder::Newest;
  RunFrame(TestSettings);
}

// With a pad in hand each action shows its button, as the pad labels it;
// a key or the mouse puts the keyboard's form back. On a Deck the buttons
// show from the first frame.
TEST_F(Screens, ThePadsButtonsShowBesideTheActionsWhileThePadIsInUse) {
  ShowGameList = 0;
  // Pixels of `colour` right of "Start" (106, 206), where its hint goes.
  const auto beside = [](uint32_t colour) {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = 206; y < 250; ++y)
      for (int x = 190; x < 250; ++x) n += test::At(grab.Pixels, x, y) == colour;
    return n;
  };
  struct TCase {
    TPadStyle Style;
    uint32_t Colour; // of the lower button's glyph
  };
  const TCase cases[] = {
      {TPadStyle::Xbox, 0x60B048u},        // a green A
      {TPadStyle::Nintendo, 0x46464Cu},    // a grey B
      {TPadStyle::PlayStation, 0x7CB2E8u}, // a blue cross
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    ASSERT_TRUE(AttachVirtualGamepad(c.Style));
    RunFrame(TestSettings);
    PressVirtualPadButton(TControl::PadDown); // does nothing on the menu
    RunFrame(TestSettings);
    EXPECT_GT(beside(c.Colour), 20) << "the pad's lower button beside Start";
    Key(TControl::Up); // a key: the keyboard's form again
    EXPECT_EQ(beside(c.Colour), 0);
    DetachVirtualGamepad();
    RunFrame(TestSettings);
  }
  // A Deck, nothing used yet: the buttons show at once; the mouse takes them away.
  PadFirst = true;
  ASSERT_TRUE(AttachVirtualGamepad());
  PressVirtualPadButton(TControl::PadDown);
  RunFrame(TestSettings);
  PostMouseClick(700, 300);
  RunFrame(TestSettings);
  EXPECT_EQ(beside(0x60B048u), 0) << "after a click";
  PressVirtualPadButton(TControl::PadDown);
  RunFrame(TestSettings);
  EXPECT_GT(beside(0x60B048u), 20) << "the pad again";
  PadFirst = false;
  DetachVirtualGamepad();
  RunFrame(TestSettings);
}

// Every action shows its input for the input in use: key caps once a key
// was pressed, the pad's glyphs with a pad, nothing with the mouse. Delete,
// which never types, takes the highlighted game out of the pick.
TEST_F(Screens, EachScreenShowsItsInputsForTheInputInUseAndDeleteTogglesNeverPick) {
  const auto caps = [](int left, int top, int right, int bottom, uint32_t colour = KeyCapFace) {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += test::At(grab.Pixels, x, y) == colour;
    return n;
  };
  ShowGameList = 0;
  Key(TControl::Up); // a key, which does nothing on the menu
  EXPECT_GT(caps(190, 206, 280, 250), 20) << "Enter beside Start";
  EXPECT_GT(caps(300, 306, 400, 350), 20) << "L beside Games List";
  EXPECT_GT(caps(730, 526, 800, 570), 20) << "Esc beside Exit";
  Key(TControl::L);
  ASSERT_EQ(ShowGameList, 1);
  Key(TControl::Down);
  ASSERT_EQ(NameOnRow(GameListHighlight), "Game 49");
  Key(TControl::Delete);
  EXPECT_EQ(NeverPick, std::set<TAppId>{49}) << "Delete takes the highlighted game out";
  EXPECT_EQ(ShowGameList, 1);
  EXPECT_GT(caps(10, 548, 640, 575), 60) << "the list's keys under it: Enter, Del, A-Z";
  EXPECT_GT(caps(730, 526, 800, 570), 20) << "Esc beside Back";
  PostMouseClick(790, 300); // the mouse: beside the names, nothing there
  RunFrame(TestSettings);
  EXPECT_EQ(caps(10, 548, 640, 575), 0) << "no hints for the mouse";
  ASSERT_TRUE(AttachVirtualGamepad());
  RunFrame(TestSettings);
  PressVirtualPadButton(TControl::PadUp);
  RunFrame(TestSettings);
  EXPECT_EQ(caps(10, 548, 640, 575), 0) << "no key caps with a pad";
  EXPECT_GT(caps(10, 548, 640, 575, 0x60B048u), 20) << "the pad's A in the line under the list";
  DetachVirtualGamepad();
  RunFrame(TestSettings);
  Key(TControl::Delete);
  EXPECT_EQ(NeverPick, (std::set<TAppId>{49, 50})) << "the highlight moved up to Game 50";
  NeverPick.clear();
}

// The music button keeps the buttons' colour on every screen, muted or not.
TEST_F(Screens, TheMusicButtonKeepsItsColourOnEveryScreen) {
  const auto ink = [](uint32_t colour) {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    int n = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 60; ++x) n += test::At(grab.Pixels, x, y) == colour;
    return n;
  };
  for (const char* label : {"y", "R"}) {
    MusicLabel = label;
    for (const int screen : {0, 1}) {
      SCOPED_TRACE(std::string(label) + " on screen " + std::to_string(screen));
      ShowGameList = uint8_t(screen);
      EXPECT_GT(ink(0x8B4513u), 40) << "brown, as the buttons are";
      EXPECT_EQ(ink(0xFFFFFFu), 0) << "never white";
    }
  }
  MusicLabel = "y";
  ShowGameList = 0;
}

// The zoom, before anything is handed over, shows how to go back, for the
// input in use.
TEST_F(Screens, TheZoomShowsItsWayBack) {
  const test::TTempDir dir;
  const std::string seen = dir / "caps.txt";
  const test::TChildRun run = test::RunInChild([seen] {
    auto count = std::make_shared<int>(0);
    SetFlipHooks([count, seen] {
      if (++*count != 3) return;
      int caps = 0;
      const auto frame = test::FrameRgb();
      for (int y = 560; y < 600; ++y)
        for (int x = 10; x < 200; ++x) caps += test::At(frame, x, y) == KeyCapFace;
      std::FILE* f = std::fopen(seen.c_str(), "w");
      std::fprintf(f, "%d", caps);
      std::fclose(f);
      PostKey(TControl::Escape);
    }, nullptr);
    ShowGameList = 0;
    PostKey(TControl::Return); // Start: the zoom, then Escape in it
    RunFrame(TestSettings);
  });
  EXPECT_EQ(run.ExitCode, 3) << "the zoom went back: nothing started";
  EXPECT_NE(run.Printed.find("Start cancelled"), std::string::npos) << run.Printed;
  EXPECT_GT(std::stoi("0" + test::ReadWholeFile(seen)), 20) << "Esc's key cap under the zoom";
}

// The list opens with a row highlighted and in sight: the game last started
// or chosen in this run, else the last pick remembered, else the first row.
TEST_F(Screens, TheListOpensOnTheGameLastStartedOrChosenElseOnTheFirst) {
  const struct {
    TAppId Last, Remembered;
    const char* Highlighted;
  } cases[] = {
      {0, 0, "Game 50"},
      {12, 0, "Game 12"},
      {0, 33, "Game 33"},
      {12, 33, "Game 12"},
      {999, 0, "Game 50"}, // gone from the list: the first row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Highlighted);
    LastChosenApp = c.Last;
    RecentPicks.clear();
    if (c.Remembered != 0) RecentPicks.push_back(c.Remembered);
    ShowGameList = 0;
    GameListTop = 0, GameListHighlight = -1;
    Key(TControl::L);
    RunFrame(TestSettings);
    EXPECT_EQ(NameOnRow(GameListHighlight), c.Highlighted);
    EXPECT_GE(GameListHighlight, GameListTop);
    EXPECT_LT(GameListHighlight, GameListTop + GameListRows) << "in sight";
  }
  RecentPicks.clear();
  LastChosenApp = 0;
}

// A pointer resting where the menu left it (over a row once the list opens,
// as a Deck's hidden pointer does mid-screen) points at nothing: the list
// opens on its own rule, and Enter starts that game. Once the pointer moves
// on the list, the highlight follows it again.
TEST_F(Screens, APointerRestingAsTheListOpensLeavesItsHighlightAlone) {
  const struct {
    const char* How;
    TAppId Last;
    const char* Highlighted;
  } cases[] = {
      {"L", 0, "Game 50"},
      {"L", 12, "Game 12"},
      {"click", 0, "Game 50"},
      {"click", 12, "Game 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.How) + " " + c.Highlighted);
    LastChosenApp = c.Last;
    RecentPicks.clear();
    ShowGameList = 0;
    GameListTop = 0, GameListHighlight = -1;
    MoveTo(300, 160); // over the strip on the menu; over row 2 in the list
    if (std::string(c.How) == "L") Key(TControl::L);
    else test::MainLoop::ClickAndRun(160, 310); // Games List, over row 9 in the list
    ASSERT_EQ(ShowGameList, 1);
    RunFrame(TestSettings);
    RunFrame(TestSettings);
    EXPECT_EQ(NameOnRow(GameListHighlight), c.Highlighted);
  }
  EXPECT_EQ(Started([] {
              PostKey(TControl::Return);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 12(12)")
      << "Enter starts the highlighted game, not the one under the resting pointer";
  MoveTo(30, RowY(4));
  EXPECT_EQ(GameListHighlight, GameListTop + 4) << "the pointer moved on the list: followed";
  LastChosenApp = 0;
}

// The wait after a hand-over keeps the chosen game's banner above
// "Steam is starting …".
TEST_F(Screens, TheWaitAfterAHandOverShowsTheChosenGamesBanner) {
  const test::TTempDir dir;
  const std::string seen = dir / "green.txt";
  auto app = std::make_shared<TSteamApp>();
  app->AppID = 77;
  app->AppName = "Green";
  std::vector<uint8_t> pixels(size_t(460) * 215 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 0x20, pixels[i + 1] = 0xC0, pixels[i + 2] = 0x40, pixels[i + 3] = 0xFF;
  app->AppHeaderImage = TBanner::FromImage(77, "Green", std::make_shared<TImage>(460, 215, std::move(pixels)));
  test::AddRecord(app);
  const test::TLaunchSeen launched = test::SeeLaunch([seen] {
    auto count = std::make_shared<int>(0);
    SetFlipHooks([count, seen] {
      if (++*count != 3) return;
      int green = 0;
      for (const uint32_t pixel : test::FrameRgb()) green += pixel == 0x20C040u;
      std::FILE* f = std::fopen(seen.c_str(), "w");
      std::fprintf(f, "%d", green);
      std::fclose(f);
      PostKey(TControl::Escape);
    }, nullptr);
    ShowGameList = 1;
    PostKey(TControl::Return); // the first row, Green
    RunFrame(TestSettings);
  });
  EXPECT_NE(launched.Printed.find("Start Game: Green(77)"), std::string::npos) << launched.Printed;
  EXPECT_GT(std::stoi("0" + test::ReadWholeFile(seen)), 460 * 200) << "the banner above the wait";
}

// On a Steam Deck's 1280 x 800 screen no text is under 9 px (Valve's floor
// for text on the Deck): the menu with its strip, ticker and a notice, the
// list with its marks and legend, the Notices view, the pad's buttons, and
// a title card as the strip draws it.
TEST_F(Screens, NoTextIsUnderNinePixelsOnASteamDecksScreen) {
  ResizeWindow(1280, 800);
  RunFrame(TestSettings);
  PadFirst = true; // the pad's buttons too
  Notify("Settings: passed over a line");
  StatusText.Set("Steam Games Found(50)");
  NeverPick.insert(49);
  for (const int screen : {0, 1, 2}) {
    SCOPED_TRACE(screen);
    ShowGameList = screen == 0 ? 0 : 1;
    NoticesViewShown = screen == 2;
    TakeSmallestTextPixels();
    RunFrame(TestSettings);
    const float smallest = TakeSmallestTextPixels();
    EXPECT_GT(smallest, 0.0f) << "text was drawn";
    EXPECT_GE(smallest, 9.0f);
  }
  NoticesViewShown = false;
  NeverPick.clear();
  PadFirst = false;
  // A title card whose long name takes the smallest size, with its footer.
  TTitleCards cards;
  const auto card = cards.Make(7, std::string(400, 'W'), "Non-Steam game");
  ASSERT_NE(card, nullptr);
  SetScale(StripBannerHeight / TitleCardHeight, StripBannerHeight / TitleCardHeight);
  TakeSmallestTextPixels();
  DrawImage(*card, 0, 100);
  SetScale(1, 1);
  const float onCard = TakeSmallestTextPixels();
  EXPECT_GE(onCard, 9.0f) << "the card's smallest text at strip scale";
  ResizeWindow(800, 600);
  RunFrame(TestSettings);
  // At the window's own size the same card's text is smaller: the measure
  // follows the scale.
  SetScale(StripBannerHeight / TitleCardHeight, StripBannerHeight / TitleCardHeight);
  DrawImage(*card, 0, 100);
  SetScale(1, 1);
  EXPECT_LT(TakeSmallestTextPixels(), onCard);
  StatusText.Set("");
}

// Hostile texts through every text path: a list row, the heading, a title
// card, a notice (its card and the Notices view), the ticker and the search.
// Each stays inside its bounds and keeps something of the text (nothing is
// eaten); the frames with it end. How long each takes is bench_text's part.
TEST_F(Screens, HostileTextsStayInTheirBoundsOnEveryTextPath) {
  const auto repeat = [](std::string_view piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
  };
  std::string noFont;
  for (char32_t c = 0x17000; c < 0x17000 + 10000; ++c) AppendUtf8(noFont, c); // Tangut
  const std::pair<const char*, std::string> cases[] = {
      {"a megabyte without a space", std::string(size_t{1} << 20, 'x')},
      {"invalid bytes", std::string(size_t{1} << 20, '\x80')},
      {"10,000 marks on one letter", "a" + repeat("\xCC\x81", 20000)},
      {"right to left with brackets and numbers",
       repeat("abc (def \xD8\xA7\xD8\xA8\xD8\xAC) \xD7\x90\xD7\x91\xD7\x92 1/2 ", size_t{64} << 10)},
      {"10,000 characters no font has", noFont},
  };
  const auto rowOf = [](int appId) {
    const std::lock_guard guard(GameListLock);
    for (int row = 0; row < int(GameList.size()); ++row)
      if (GameList[size_t(ListRowPlace(row))]->AppID == uint32_t(appId)) return row;
    return -1;
  };
  TTitleCards cards;
  int appId = 9000;
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // The list: the row keeps to the window, and its name is there.
    AddRecord(Record(++appId, text, 10, 10));
    ShowGameList = 1;
    GameListTop = 0;
    RunFrame(TestSettings);
    const int row = rowOf(appId);
    ASSERT_GE(row, 0);
    const int width = TSteamApp::ListRowWidth(row, TestSettings.Pick.Filters);
    EXPECT_GT(width, 8) << "something of the name is drawn";
    EXPECT_LE(width, 800 - 10 - 10);
    // The search: at most 64 bytes of it are kept, and the list goes on.
    PostText(text.substr(0, 4096));
    RunFrame(TestSettings);
    EXPECT_EQ(ShowGameList, 1);
    // The heading: at most two lines, each within the window.
    SetImageFont(TitleFont);
    const THeading heading = LayOutHeading(text);
    ASSERT_FALSE(heading.Lines.empty());
    EXPECT_LE(heading.Lines.size(), 2u);
    SetImageFont(TitleFont->AtSize(heading.Size));
    for (const std::string& line : heading.Lines) EXPECT_LE(TextWidth(line), 800);
    EXPECT_GT(DrawHeading(text, 300), 0);
    SetImageFont(ListFont);
    // A title card of the name is made.
    EXPECT_NE(cards.Make(uint32_t(appId), text, "No picture"), nullptr);
    // A notice: its card and the Notices view draw it in bounded lines.
    Notify(text);
    {
      const uint8_t screen = ShowGameList;
      ShowGameList = 0;
      test::TFrameGrab grab;
      RunFrame(TestSettings);
      int edge = 0; // the card's gold top edge, 380 px at most, where the card's height put it
      for (int y = 300; y < 525; ++y) {
        int row = 0;
        for (int x = 400; x < 800; ++x) row += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
        edge = std::max(edge, row);
      }
      EXPECT_GT(edge, 360) << "the notice's card";
      EXPECT_LE(edge, 380) << "within its width";
      ShowGameList = screen;
    }
    const auto lines = WrapText(text, 360, NoticeCardMaxLines, [](std::string_view s) { return TextWidth(s); });
    EXPECT_LE(lines.size(), size_t(NoticeCardMaxLines));
    for (const std::string& line : lines) EXPECT_LE(TextWidth(line), 360);
    NoticesViewShown = true;
    RunFrame(TestSettings);
    NoticesViewShown = false;
    ClearNotices();
    // The ticker.
    StatusText.Set(text);
    ShowGameList = 0;
    RunFrame(TestSettings);
    // What a notice quotes of a line in a file: about 80 characters.
    const std::string quoted = QuotedLine(text);
    EXPECT_LE(GraphemeCount(quoted), QuotedCharacters + 1) << "80 clusters and the \"…\"";
    EXPECT_LE(quoted.size(), QuotedCharacters * 8 + 3);
  }
  StatusText.Set("");
}

TEST(NoSteam, OneMessageWholeOnTheStripTheListAndAtStart) {
  test::EnsureStarted();
  TSteamApp::DeleteGameList();
  ClearNotices();
  // A home folder of a usual length (the test's own, empty), as /home/deck is.
  char homeName[] = "/tmp/vhXXXXXX";
  ASSERT_NE(mkdtemp(homeName), nullptr);
  const std::string oldHome = GetEnv("HOME");
  setenv("HOME", homeName, 1);
  SteamPath.clear();
  ScanFinished = 1;
  const std::string message = NoSteamMessage();
  // Every place in the Notices' whole message, home written "~".
  for (const std::string& place : SteamPlaces()) {
    EXPECT_NE(message.find(ShownPath(place)), std::string::npos) << place << " in: " << message;
    if (place.starts_with(homeName)) {
      EXPECT_TRUE(ShownPath(place).starts_with("~/")) << ShownPath(place);
    }
  }
  EXPECT_NE(message.find("~/"), std::string::npos) << message;
  EXPECT_NE(message.find(ShownPath(SettingsFilePath())), std::string::npos) << message;
  SetImageFont(ListFont);

  // White words where the strip would be, nothing white over the buttons
  // below it; gold of a notice card anywhere.
  struct TInk {
    int Strip = 0, Below = 0, Card = 0;
  };
  const auto ink = [] {
    test::TFrameGrab grab;
    RunFrame(TestSettings);
    TInk found;
    for (int y = 100; y < 196; ++y)
      for (int x = 20; x < 780; ++x) found.Strip += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
    for (int y = 196; y < 520; ++y)
      for (int x = 0; x < 800; ++x) found.Below += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
    for (int y = 300; y < 525; ++y)
      for (int x = 412; x < 788; ++x) found.Card += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
    return found;
  };
  ShowGameList = 0;
  Notify(message);
  const uint64_t first = LatestNotice().Serial;
  const TInk menu = ink();
  EXPECT_GT(menu.Strip, 200) << "the strip says it";
  EXPECT_EQ(menu.Below, 0) << "and nothing of it covers Start or the other buttons";
  EXPECT_EQ(menu.Card, 0) << "and no card repeats it";
  const auto shown = NoSteamLines(760, 4);
  EXPECT_LE(shown.size(), 4u);
  // A home of a long name, and a narrower room: the folders are shortened
  // to what fits, never drawn past four lines.
  const std::string longHome = std::string(homeName) + "/" + std::string(90, 'h');
  setenv("HOME", longHome.c_str(), 1);
  const auto shortened = NoSteamLines(400, 4);
  EXPECT_LE(shortened.size(), 4u);
  std::string joined;
  for (const std::string& line : shortened) joined += line + " ";
  EXPECT_NE(joined.find("more: see Notices"), std::string::npos) << joined;
  EXPECT_NE(joined.find("steam-path = DIR"), std::string::npos) << "what to do stays: " << joined;
  EXPECT_EQ(ink().Below, 0) << "a long home: still above the buttons";
  setenv("HOME", homeName, 1);
  PostKey(TControl::Space); // Start, with no game
  RunFrame(TestSettings);
  EXPECT_GT(LatestNotice().Serial, first) << "Start says it again";
  EXPECT_EQ(LatestNotice().Text, message);
  ShowGameList = 1;
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  int listInk = 0;
  for (int y = 110; y < 200; ++y)
    for (int x = 10; x < 600; ++x) listInk += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
  EXPECT_GT(listInk, 200) << "the empty list says it too";
  ShowGameList = 0;
  ClearNotices();
  setenv("HOME", oldHome.c_str(), 1);
  rmdir(homeName);
}

} // namespace
} // namespace vorlamix
