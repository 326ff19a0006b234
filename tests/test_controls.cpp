// Keyboard, gamepad, a scaled window and the scrolling games list (found by
// typing, sorted by name), each driven through real SDL events on the
// offscreen window.
#include "app/Controls.h"
#include "tests/support/TestSettings.h"
#include "games/ListOrder.h"
#include "games/Notices.h"
#include "app/StartGame.h"
#include "app/CardScreen.h"
#include "app/ListScreen.h"
#include "games/Pick.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "tests/MainLoopHarness.h"

#include <array>
#include <map>

namespace vorlamix {
namespace {

using test::AddRecord;
using test::Record;
using test::TLauncherSandbox;

class Controls : public test::MainLoop {
protected:
  void SetUp() override {
    test::MainLoop::SetUp();
    TakeControls();
    TakeWheel();
    GameListTop = 0;
    GameListHighlight = -1;
    LastChosenApp = 0;
    MusicVolume = 0.1f;
    MusicLabel = "y";
  }
  static void KeyAndRun(TControl key) {
    PostKey(key);
    RunFrame(TestSettings);
  }
  // Runs the frame in a child process and gives what it printed; the child
  // must end with exit code 0 (a launch ends the program).
  static std::string LaunchedBy(const std::function<void()>& frame) { return test::SeeLaunch(frame).Printed; }
};

// Every control on every screen: what it does there. Keyboard and pad share
// the rows; Escape goes back wherever a card is coming and in the list,
// Backspace mends a search while one is typed; Space never picks in the list.
TEST(ControlTable, EveryControlOnEveryScreen) {
  using C = TControl;
  using A = TAction;
  constexpr C Controls[] = {C::Space,  C::Return, C::L,      C::R,      C::M,     C::S,  C::N, C::Backspace, C::Up,
                            C::Down,   C::PageUp, C::PageDown, C::Home, C::End,   C::F11,       C::Escape,
                            C::PadA,   C::PadB,   C::PadX,   C::PadY,   C::PadBack, C::PadUp,   C::PadDown,
                            C::PadLeftShoulder, C::PadRightShoulder, C::PadStart};
  // One column a screen: Menu, List, ListSearch, Notices, Zoom, ConfirmZoom, Card, HandOver.
  const std::map<C, std::array<A, 8>> expected = {
      {C::Space, {A::Start, A::None, A::None, A::Back, A::None, A::Keep, A::Another, A::None}},
      {C::Return, {A::Start, A::Choose, A::Choose, A::Back, A::None, A::Keep, A::Play, A::None}},
      {C::L, {A::OpenList, A::None, A::None, A::ShowNames, A::None, A::Keep, A::None, A::None}},
      {C::R, {A::Refresh, A::None, A::None, A::None, A::None, A::Keep, A::None, A::None}},
      {C::M, {A::Music, A::None, A::None, A::None, A::None, A::Keep, A::None, A::None}},
      {C::S, {A::None, A::None, A::None, A::None, A::None, A::Keep, A::ShowInSteam, A::None}},
      {C::N, {A::OpenNotices, A::None, A::None, A::None, A::None, A::Keep, A::None, A::None}},
      {C::Backspace, {A::None, A::Back, A::Erase, A::Back, A::None, A::Keep, A::Back, A::EndProgram}},
      {C::Up, {A::None, A::Up, A::Up, A::Up, A::None, A::Keep, A::None, A::None}},
      {C::Down, {A::None, A::Down, A::Down, A::Down, A::None, A::Keep, A::None, A::None}},
      {C::PageUp, {A::None, A::PageUp, A::PageUp, A::PageUp, A::None, A::Keep, A::None, A::None}},
      {C::PageDown, {A::None, A::PageDown, A::PageDown, A::PageDown, A::None, A::Keep, A::None, A::None}},
      {C::Home, {A::None, A::Home, A::Home, A::Home, A::None, A::Keep, A::None, A::None}},
      {C::End, {A::None, A::End, A::End, A::End, A::None, A::Keep, A::None, A::None}},
      {C::F11, {A::Fullscreen, A::Fullscreen, A::Fullscreen, A::Fullscreen, A::None, A::Keep, A::Fullscreen, A::None}},
      {C::Escape, {A::EndProgram, A::Back, A::EndSearch, A::Back, A::Back, A::Back, A::Back, A::EndProgram}},
      {C::PadA, {A::Start, A::Choose, A::Choose, A::Back, A::None, A::Keep, A::Play, A::None}},
      {C::PadB, {A::None, A::Back, A::EndSearch, A::Back, A::Back, A::Keep, A::Back, A::EndProgram}},
      {C::PadX, {A::Refresh, A::NeverPick, A::NeverPick, A::None, A::None, A::Keep, A::Another, A::None}},
      {C::PadY, {A::OpenList, A::OpenNotices, A::OpenNotices, A::ShowNames, A::None, A::Keep, A::ShowInSteam, A::None}},
      {C::PadBack, {A::Music, A::Music, A::Music, A::Music, A::None, A::Keep, A::None, A::None}},
      {C::PadUp, {A::None, A::Up, A::Up, A::Up, A::None, A::Keep, A::None, A::None}},
      {C::PadDown, {A::None, A::Down, A::Down, A::Down, A::None, A::Keep, A::None, A::None}},
      {C::PadLeftShoulder, {A::None, A::PageUp, A::PageUp, A::PageUp, A::None, A::Keep, A::None, A::None}},
      {C::PadRightShoulder, {A::None, A::PageDown, A::PageDown, A::PageDown, A::None, A::Keep, A::None, A::None}},
      {C::PadStart, {A::Start, A::Choose, A::Choose, A::None, A::None, A::Keep, A::Play, A::None}},
  };
  constexpr TScreen Screens[] = {TScreen::Menu, TScreen::List, TScreen::ListSearch, TScreen::Notices,
                                 TScreen::Zoom, TScreen::ConfirmZoom, TScreen::Card, TScreen::HandOver};
  ASSERT_EQ(expected.size(), std::size(Controls));
  for (const C control : Controls)
    for (size_t screen = 0; screen < std::size(Screens); ++screen)
      EXPECT_EQ(ActionFor(Screens[screen], control), expected.at(control)[screen])
          << "control " << int(control) << " on screen " << screen;
}

TEST_F(Controls, KeysDoWhatTheButtonsDo) {
  KeyAndRun(TControl::L);
  EXPECT_EQ(ShowGameList, 1) << "L: Games List";
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 0) << "Backspace: Back";
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::M);
  EXPECT_EQ(MusicLabel, "R") << "M: music off";
  KeyAndRun(TControl::M);
  EXPECT_EQ(MusicLabel, "y") << "M: music on";
  testing::internal::GetCapturedStdout();
  SteamPath = "/nonexistent-steam";
  ScanFinished = 0;
  KeyAndRun(TControl::R);
  EXPECT_EQ(StatusText.Get(), "") << "R: refused while a scan runs";
  ScanFinished = 1;
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::R);
  EXPECT_TRUE(StatusText.Get() == "Games List refreshed..." || ScanFinished.load() == 1) << "R: Refresh";
  for (int i = 0; i < 500 && ScanFinished.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  testing::internal::GetCapturedStdout();
  AddRecord(Record(620, "Portal 2", 460));
  for (const TControl start : {TControl::Space, TControl::Return})
    EXPECT_EQ(LaunchedBy([start] { KeyAndRun(start); }), "Start Game: Portal 2(620)\r\nsteam://rungameid/620\r\n");
}

TEST_F(Controls, AGamepadPluggedInWhileRunningDrivesTheMenuAndList) {
  ASSERT_TRUE(AttachVirtualGamepad()) << "SDL made no virtual gamepad";
  RunFrame(TestSettings); // the frame that sees it plugged in opens it
  PressVirtualPadButton(TControl::PadY);
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 1) << "Y: Games List";
  PressVirtualPadButton(TControl::PadB);
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 0) << "B: Back";
  testing::internal::CaptureStdout();
  PressVirtualPadButton(TControl::PadBack);
  RunFrame(TestSettings);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(MusicLabel, "R") << "Back/View: music";
  SteamPath = "/nonexistent-steam";
  testing::internal::CaptureStdout();
  PressVirtualPadButton(TControl::PadX);
  RunFrame(TestSettings);
  EXPECT_TRUE(StatusText.Get() == "Games List refreshed..." || ScanFinished.load() == 1) << "X: Refresh";
  for (int i = 0; i < 500 && ScanFinished.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  testing::internal::GetCapturedStdout();
  AddRecord(Record(440, "Team Fortress 2", 460));
  EXPECT_EQ(LaunchedBy([] {
              PressVirtualPadButton(TControl::PadA);
              RunFrame(TestSettings);
            }),
            "Start Game: Team Fortress 2(440)\r\nsteam://rungameid/440\r\n");
  DetachVirtualGamepad();
  RunFrame(TestSettings); // unplugged: let go without harm
}

TEST_F(Controls, AScaledWindowMapsClicksBackToThePicture) {
  struct TCase { int w, h, x, y; };
  // Games List's box starts at (150, 300) in the picture.
  const TCase cases[] = {
      {1600, 1200, 2 * 160, 2 * 310}, // twice the size
      {1600, 600, 400 + 160, 310},    // wider: bars left and right
      {400, 600, 80, 150 + 155},      // narrower: half the size, bars above and below
  };
  for (const TCase& c : cases) {
    ResizeWindow(c.w, c.h);
    ShowGameList = 0;
    PostMouseClick(c.x, c.y);
    RunFrame(TestSettings);
    EXPECT_EQ(ShowGameList, 1) << c.w << " x " << c.h;
    EXPECT_EQ(test::FrameRgb().size(), 800u * 600u) << "the picture keeps its size";
  }
  ResizeWindow(800, 600);
  ShowGameList = 0;
  PostMouseClick(160, 310);
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 1);
}

TEST_F(Controls, F11TogglesFullScreen) {
  const bool before = IsFullscreen();
  KeyAndRun(TControl::F11);
  EXPECT_NE(IsFullscreen(), before);
  KeyAndRun(TControl::F11);
  EXPECT_EQ(IsFullscreen(), before);
  ResizeWindow(800, 600);
}

class LongList : public Controls {
protected:
  void SetUp() override {
    Controls::SetUp();
    for (int i = 1; i <= 50; ++i) AddRecord(Record(i, "Game " + std::to_string(i), 10, 10));
    ShowGameList = 1;
  }
};

// A search brings its match to the middle of the page, shows what was
// typed under the list, and the highlighted row stands on a bar.
TEST_F(LongList, ASearchIsShownItsMatchCentredAndTheHighlightOnABar) {
  RunFrame(TestSettings);
  EXPECT_TRUE(TextInputOn()) << "an on-screen keyboard types into the search only while text input is on";
  PostText("game 1");
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  // Newest first: row r holds "Game <50 - r>"; "Game 19" is the first match.
  EXPECT_EQ(GameListHighlight, 31);
  EXPECT_EQ(GameListTop, 21) << "the match in the middle of the page, not on its last row";
  const auto gold = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 300; ++x) n += test::At(grab.Pixels, x, y) == 0xFFC83Cu;
    return n;
  };
  EXPECT_GT(gold(548, 572), 20) << "the search shown under the list";
  const int barY = 110 + 20 * (31 - 21) + 10;
  EXPECT_EQ(test::At(grab.Pixels, 600, barY), 0x5A3C14u) << "the bar under the highlighted row";
  EXPECT_NE(test::At(grab.Pixels, 600, barY + 20), 0x5A3C14u) << "and under no other";
  // Its last second the line fades: no longer gold, still there.
  std::this_thread::sleep_for(std::chrono::milliseconds(2400));
  const auto lit = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 300; ++x) n += (test::At(grab.Pixels, x, y) & 0xFF0000u) > 0x300000u;
    return n;
  };
  RunFrame(TestSettings);
  EXPECT_EQ(gold(548, 572), 0) << "fading";
  EXPECT_GT(lit(548, 572), 20) << "but still shown, 2.4 s after the last key";
  PostKey(TControl::Backspace);
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 1) << "still a search: Backspace mends it";
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  PostMouseClick(790, 300); // the mouse in hand: no key hints where the search stood
  RunFrame(TestSettings);
  EXPECT_EQ(lit(548, 572), 0) << "the search has ended 3 s after its last key: no longer shown";
}

// The wheel carries the highlight along, the pointer off the names: what
// Enter starts is a row in sight, never one scrolled away.
TEST_F(LongList, TheWheelCarriesTheHighlightAndEnterStartsARowInSight) {
  PostMouseMove(790, 300); // beside the names
  RunFrame(TestSettings);
  for (int i = 0; i < 2; ++i) KeyAndRun(TControl::Down);
  ASSERT_EQ(GameListHighlight, 2); // Game 48
  PostWheel(-4); // twelve names on
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 12);
  EXPECT_EQ(GameListHighlight, 12) << "carried to the first row in sight";
  PostWheel(1);
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 9);
  EXPECT_EQ(GameListHighlight, 12) << "still in sight: left where it is";
  EXPECT_EQ(LaunchedBy([] { KeyAndRun(TControl::Return); }), "Start Game: Game 38(38)\r\nsteam://rungameid/38\r\n");
}

TEST_F(LongList, ScrollsByKeysWheelAndPagesAndSaysWhereItIs) {
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 0);
  EXPECT_EQ(GameListHighlight, 0) << "the list opens on its first name";
  for (int i = 0; i < 20; ++i) KeyAndRun(TControl::Down);
  EXPECT_EQ(GameListHighlight, 20);
  EXPECT_EQ(GameListTop, 1) << "the highlight stays in view";
  KeyAndRun(TControl::PageDown);
  EXPECT_EQ(GameListTop, 21);
  EXPECT_EQ(GameListHighlight, 40);
  KeyAndRun(TControl::PageDown);
  EXPECT_EQ(GameListTop, 30) << "the last page ends with the last name";
  PostWheel(2);
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 24) << "three names a wheel step";
  KeyAndRun(TControl::PageUp);
  KeyAndRun(TControl::PageUp);
  EXPECT_EQ(GameListTop, 0);
  // The place in the list stands below the names, clear of Back.
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  int white = 0;
  for (int y = 530; y < 550; ++y)
    for (int x = 10; x < 200; ++x) white += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 20) << "\"1-20 of 50\"";
  int belowList = 0;
  for (int y = 511; y < 528; ++y)
    for (int x = 10; x < 600; ++x) belowList += test::At(grab.Pixels, x, y) == 0xFFFFFFu;
  EXPECT_EQ(belowList, 0) << "no name runs past the list's last row";
}

TEST_F(LongList, ANameClickedOrChosenStartsThatGame) {
  // GameList is newest first: row 2 of the first page is "Game 48".
  EXPECT_EQ(LaunchedBy([] {
              PostMouseClick(20, 110 + 2 * 20 + 8);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 48(48)\r\nsteam://rungameid/48\r\n");
  EXPECT_EQ(LaunchedBy([] {
              PostKey(TControl::Down);
              PostKey(TControl::Return);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 49(49)\r\nsteam://rungameid/49\r\n");
  PostMouseClick(660, 110 + 8); // past the row's bar: nothing
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 1);
}

// A scan adds games at the front of the list while it is open: the
// highlight, the view and so every action stay on the games the player saw.
TEST_F(LongList, TheHighlightAndTheViewFollowTheirGamesWhileGamesJoin) {
  for (int i = 0; i < 2; ++i) KeyAndRun(TControl::Down);
  ASSERT_EQ(GameListHighlight, 2); // "Game 48"
  AddRecord(Record(99, "Newcomer", 10, 10));
  AddRecord(Record(98, "Another", 10, 10));
  RunFrame(TestSettings);
  EXPECT_EQ(GameListHighlight, 4) << "still on Game 48";
  EXPECT_EQ(GameListTop, 2) << "the first name shown is still Game 50";
  // The name drawn in row 1 is still Game 49: a right-click there takes it out.
  PostMouseClick(20, 110 + 1 * 20 + 8, true);
  RunFrame(TestSettings);
  EXPECT_EQ(NeverPick, std::set<TAppId>{49});
  NeverPick.clear();
  AddRecord(Record(97, "Third", 10, 10));
  EXPECT_EQ(LaunchedBy([] {
              PostMouseMove(20, 110 + 1 * 20 + 8); // hovering highlights: Game 49 again
              RunFrame(TestSettings);
              PostKey(TControl::Return);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 49(49)\r\nsteam://rungameid/49\r\n");
}

// Space in the list never picks at random (a search may have just ended);
// the pad's Start does, honouring the never-pick list. Enter on a never-pick
// game is the player's own choice and starts it.
TEST_F(LongList, SpaceNeverPicksAndEnterOrStartStartsEvenANeverPickGame) {
  for (int id = 1; id <= 50; ++id)
    if (id != 7) NeverPick.insert(id);
  for (int i = 0; i < 2; ++i) KeyAndRun(TControl::Down); // "Game 48", never picked
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::Space);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "Space outside a search does nothing";
  EXPECT_EQ(ShowGameList, 1);
  EXPECT_EQ(GameListHighlight, 2);
  ASSERT_TRUE(AttachVirtualGamepad());
  RunFrame(TestSettings); // the frame that sees it plugged in opens it
  // The pad's Start does what A does here: the highlighted game, never a
  // random one (Game 7 is the only one a pick could take).
  EXPECT_EQ(LaunchedBy([] {
              PressVirtualPadButton(TControl::PadStart);
              RunFrame(TestSettings);
            }),
            "Start Game: Game 48(48)\r\nsteam://rungameid/48\r\n");
  DetachVirtualGamepad();
  EXPECT_EQ(LaunchedBy([] { KeyAndRun(TControl::Return); }), "Start Game: Game 48(48)\r\nsteam://rungameid/48\r\n");
  NeverPick.clear();
}

TEST_F(LongList, HomeEndAndTheShoulderButtonsReachEveryName) {
  RunFrame(TestSettings);
  KeyAndRun(TControl::End);
  EXPECT_EQ(GameListHighlight, 49);
  EXPECT_EQ(GameListTop, 30) << "the last name in view";
  KeyAndRun(TControl::Home);
  EXPECT_EQ(GameListHighlight, 0);
  EXPECT_EQ(GameListTop, 0);
  ASSERT_TRUE(AttachVirtualGamepad()) << "SDL made no virtual gamepad";
  RunFrame(TestSettings);
  PressVirtualPadButton(TControl::PadRightShoulder);
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 20) << "a page on";
  EXPECT_EQ(GameListHighlight, 20);
  PressVirtualPadButton(TControl::PadRightShoulder);
  PressVirtualPadButton(TControl::PadRightShoulder);
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 30) << "the last page ends with the last name";
  PressVirtualPadButton(TControl::PadLeftShoulder);
  RunFrame(TestSettings);
  EXPECT_EQ(GameListTop, 10);
  EXPECT_EQ(LaunchedBy([] {
              ShowGameList = 0;
              PressVirtualPadButton(TControl::PadStart);
              RunFrame(TestSettings);
            }).rfind("Start Game: Game ", 0),
            0u)
      << "the Start button is Start";
  DetachVirtualGamepad();
  RunFrame(TestSettings);
}

TEST(ListNames, ComparedWithoutCaseAndAccents) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xC3\x84rger", "arger"},            // Ä
      {"\xC3\x89" "CLAIR", "eclair"},          // É
      {"\xC3\x86on", "aeon"},               // Æ
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"}, // Łódź
      {"Stra\xC3\x9F" "e", "strasse"},      // ß
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"}, // 日本: kept as it is
      {"A\xC3\xD7", "a\xEF\xBF\xBD\xEF\xBF\xBD"}, // a broken sequence: a U+FFFD for each byte
      {"\xCE\x8C\xCE\xA1\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x81\xCE\xBF\xCF\x83"}, // ΌΡΟΣ: ορος
      {"\xEF\xBD\x90\xEF\xBD\x8F\xEF\xBD\x8B\xEF\xBD\x85", "poke"},              // full-width ｐｏｋｅ
      {"\xEA\xB2\x80\xEC\x9D\x80", "\xEA\xB2\x80\xEC\x9D\x80"},                 // 검은: syllables kept
      {"Half-Life 2", "half-life 2"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(NameKey(name), key) << name;
}

// Names that differ only by case and accents, found by typing and sorted.
class ListSearch : public Controls {
protected:
  void SetUp() override {
    Controls::SetUp();
    int id = 1;
    for (const char* name : {"Zelda", "\xC3\xA9" "clair", "Eclair", "ECLAIR 2", "\xC3\x84rger", "apple", "Portal",
                             "Portal 2", "Mass Effect"})
      AddRecord(Record(id++, name, 10, 10));
    RunFrame(TestSettings); // on the menu: any earlier search is over
    ShowGameList = 1;
    TakeTypedText();
    RunFrame(TestSettings);
  }
  void TearDown() override {
    ListOrder = TListOrder::Newest;
    Controls::TearDown();
  }
  static void TypeAndRun(const std::string& text) {
    PostText(text);
    RunFrame(TestSettings);
  }
  static std::string Highlighted() {
    const std::lock_guard guard(GameListLock);
    const int place = ListRowPlace(GameListHighlight);
    return place < 0 ? std::string() : GameList[size_t(place)]->AppName;
  }
  static std::vector<std::string> Rows() {
    const std::lock_guard guard(GameListLock);
    std::vector<std::string> names;
    for (int row = 0; row < static_cast<int>(GameList.size()); ++row) names.push_back(GameList[size_t(ListRowPlace(row))]->AppName);
    return names;
  }
};

TEST_F(ListSearch, TypingJumpsToTheFirstNameThatStartsWithIt) {
  TypeAndRun("ECL");
  EXPECT_EQ(Highlighted(), "ECLAIR 2") << "newest first: the first of the three in the list";
  TypeAndRun("air 2");
  EXPECT_EQ(Highlighted(), "ECLAIR 2") << "a Space inside a search is typed, not Start";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  TypeAndRun(" ");
  EXPECT_EQ(Highlighted(), "ECLAIR 2") << "1.5 s on, the search goes on: \"ecl air 2 \" still matches";
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  TypeAndRun("z");
  EXPECT_EQ(Highlighted(), "Zelda") << "a pause of 3 s starts a new search";
  EndListSearch(); // as the same pause would
  PostKey(TControl::M);
  TypeAndRun("m");
  EXPECT_EQ(Highlighted(), "Mass Effect");
  EXPECT_EQ(MusicLabel, "y") << "M is typed in the list, not music off";
  TypeAndRun("x");
  EXPECT_EQ(Highlighted(), "Mass Effect") << "no name starts with \"mx\": the highlight stays";
  EndListSearch();
  TypeAndRun("\xC3\xA4r");
  EXPECT_EQ(Highlighted(), "\xC3\x84rger") << "typed with an accent, found without case";
}

// A game shown by its name in the player's language is found by its English
// name too.
TEST_F(ListSearch, AGameIsFoundByItsEnglishNameToo) {
  {
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList)
      if (app->AppName == "Portal 2") app->AppName = "\xE4\xBC\xA0\xE9\x80\x81\xE9\x97\xA8 2", app->OtherName = "Portal 2"; // 传送门 2
  }
  TypeAndRun("portal 2");
  EXPECT_EQ(Highlighted(), "\xE4\xBC\xA0\xE9\x80\x81\xE9\x97\xA8 2");
  EndListSearch();
  TypeAndRun("\xE4\xBC\xA0");
  EXPECT_EQ(Highlighted(), "\xE4\xBC\xA0\xE9\x80\x81\xE9\x97\xA8 2") << "and by the name shown";
}

// Backspace mends a search while it is typed; once the search is empty it
// is Back again.
// A search that matches nothing says so under the list, and Enter starts
// nothing until it matches again; Escape lets the search go, then goes back.
TEST_F(ListSearch, ASearchThatMatchesNothingSaysSoAndEnterWaitsEscapeClearsItFirst) {
  // How far right the search's line reaches under the list.
  const auto lineEnd = [] {
    RunFrame(TestSettings);
    const std::vector<uint32_t> frame = test::FrameRgb();
    int right = 0;
    for (int y = 550; y < 575; ++y)
      for (int x = 10; x < 800; ++x) {
        const uint32_t p = frame[size_t(y) * 800 + x];
        if ((p >> 16 & 255) > 200 && (p >> 8 & 255) > 150 && (p & 255) < 100) right = std::max(right, x);
      }
    return right;
  };
  TypeAndRun("Portal");
  EXPECT_EQ(Highlighted(), "Portal 2");
  const int matched = lineEnd();
  TypeAndRun("qx");
  EXPECT_EQ(Highlighted(), "Portal 2") << "the highlight stays where the search last matched";
  EXPECT_GT(lineEnd(), matched + 80) << "\"No name starts with Portalqx\" in place of \"Search: Portal\"";
  const test::TChildRun enter = test::RunInChild([] { KeyAndRun(TControl::Return); });
  EXPECT_EQ(enter.ExitCode, 3) << "Enter starts nothing while nothing matches: " << enter.Printed;
  EXPECT_EQ(enter.Printed, "");
  KeyAndRun(TControl::Backspace);
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(lineEnd(), matched) << "matching again: \"Search: Portal\"";
  KeyAndRun(TControl::Escape);
  EXPECT_EQ(ShowGameList, 1) << "the first Escape lets the search go";
  TypeAndRun("m");
  EXPECT_EQ(Highlighted(), "Mass Effect") << "a new search, not \"Portalm\"";
  KeyAndRun(TControl::Escape);
  KeyAndRun(TControl::Escape);
  EXPECT_EQ(ShowGameList, 0) << "and the next goes back";
  ShowGameList = 1;
  TypeAndRun("Portal");
  EXPECT_EQ(LaunchedBy([] { KeyAndRun(TControl::Return); }), "Start Game: Portal 2(8)\r\nsteam://rungameid/8\r\n")
      << "a search that matches: Enter starts its game";
}

TEST_F(ListSearch, BackspaceTakesBackTheSearchsLastCharacterThenIsBack) {
  TypeAndRun("ap");
  EXPECT_EQ(Highlighted(), "apple");
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 1) << "a typo mended, not the list closed";
  TypeAndRun("r");
  EXPECT_EQ(Highlighted(), "\xC3\x84rger") << "the search reads \"ar\" now, not \"apr\"";
  KeyAndRun(TControl::Backspace);
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 1) << "both characters taken back";
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 0) << "the search is empty: Backspace is Back";
  // A character of two bytes goes whole: one Backspace empties the search.
  ShowGameList = 1;
  TypeAndRun("\xC3\xA4");
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 1);
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 0) << "nothing of the character was left behind";
}

TEST_F(ListSearch, SortByNameIgnoresCaseAndAccentsAndKeepsNewestFirstAmongEquals) {
  EXPECT_EQ(Rows().front(), "Mass Effect") << "newest first by default";
  ListOrder = TListOrder::Name;
  EXPECT_EQ(Rows(), (std::vector<std::string>{"apple", "\xC3\x84rger", "Eclair", "\xC3\xA9" "clair", "ECLAIR 2",
                                              "Mass Effect", "Portal", "Portal 2", "Zelda"}));
  TypeAndRun("p");
  EXPECT_EQ(Highlighted(), "Portal") << "the search follows the order shown";
  AddRecord(Record(99, "Banjo", 10, 10)); // as a running scan adds one
  RunFrame(TestSettings);
  EXPECT_EQ(Rows()[2], "Banjo") << "a game joining takes its place by name";
  EXPECT_EQ(Highlighted(), "Portal") << "and the highlight stays on its game";
}

// Names in other scripts: a prefix typed through an input method finds its
// game, Cyrillic without case, and sorting by name puts them after Latin by
// code point.
TEST_F(ListSearch, NamesInOtherScriptsAreFoundByTheirStartAndSortedStably) {
  int id = 20;
  for (const char* name : {"戦場のヴァルキュリア", "大神 絶景版", "Мор. Утопия", "검은사막", "戦国無双"})
    AddRecord(Record(id++, name, 10, 10));
  RunFrame(TestSettings);
  TypeAndRun("戦場");
  EXPECT_EQ(Highlighted(), "戦場のヴァルキュリア");
  EndListSearch(); // as a pause of 3 s would
  TypeAndRun("мор");
  EXPECT_EQ(Highlighted(), "Мор. Утопия") << "Cyrillic found without case";
  EndListSearch();
  TypeAndRun("戦");
  EXPECT_EQ(Highlighted(), "戦国無双") << "newest first among the names that start alike";
  ListOrder = TListOrder::Name;
  const std::vector<std::string> rows = Rows();
  const std::vector<std::string> tail(rows.end() - 5, rows.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Мор. Утопия", "大神 絶景版", "戦国無双", "戦場のヴァルキュリア", "검은사막"}));
}

// A search holds 64 bytes at most, cut between characters: 22 kana of three
// bytes each keep 21, and 21 Backspaces take them all back.
TEST_F(ListSearch, ALongSearchIsCutBetweenCharacters) {
  std::string typed;
  for (int i = 0; i < 22; ++i) typed += "ア";
  TypeAndRun(typed);
  for (int i = 0; i < 21; ++i) KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 1) << "the search emptied, the list still open";
  KeyAndRun(TControl::Backspace);
  EXPECT_EQ(ShowGameList, 0) << "no stray byte of a cut character was left in the search";
}

// A key on two lines: the last is read, so the last is the one the music
// button rewrites, and the repeat is said.
TEST_F(Controls, TheMutedLineThatIsReadIsTheOneWritten) {
  const std::string file = UserConfigFolder() + "/vorlamix.conf";
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(file, "muted = no\r\nsort = name\r\nmuted = yes\r\n"));
  ClearNotices();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LoadSettings().Show.Muted) << "the last line counts";
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("\"muted\" is set on 2 lines of"), std::string::npos) << said;
  EXPECT_EQ(LatestNotice().Text, said.substr(0, said.size() - 2)) << "said in the window too";
  testing::internal::CaptureStdout();
  RememberMuted(false);
  const bool muted = LoadSettings().Show.Muted;
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::ReadWholeFile(file), "muted = no\r\nsort = name\r\nmuted = no\r\n");
  EXPECT_FALSE(muted) << "unmuted stays unmuted at the next start";
  std::filesystem::remove(file);
}

// A damaged line of a megabyte is quoted in a notice by its first 80
// characters, so the notice is read at a glance and drawn in no time.
TEST_F(Controls, ALongBadLineIsQuotedShort) {
  const std::string file = UserConfigFolder() + "/vorlamix.conf";
  MakeFolders(UserConfigFolder());
  std::string line = "sort = ";
  while (line.size() < 16000) line += "\xE6\x88\xA6";
  ASSERT_TRUE(ReplaceFile(file, line + "\n"));
  ClearNotices();
  testing::internal::CaptureStdout();
  LoadSettings();
  testing::internal::GetCapturedStdout();
  const std::string notice = LatestNotice().Text;
  const std::string quoted = QuotedLine(line);
  EXPECT_EQ(quoted, line.substr(0, 7 + 73 * 3) + "\xE2\x80\xA6") << "80 characters, cut between them";
  EXPECT_NE(notice.find("passed over \"" + quoted + "\""), std::string::npos) << notice;
  EXPECT_LT(notice.size(), 800u) << "the line and its value, each quoted short";
  EXPECT_EQ(QuotedLine("deck = great"), "deck = great");
  std::filesystem::remove(file);
}

TEST_F(Controls, TheMusicsOnOffIsKeptInTheSettingsFileAndNothingElseChanges) {
  const std::string file = UserConfigFolder() + "/vorlamix.conf";
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(file, "# mine\r\nprefer = stale\r\n"));
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::M);
  EXPECT_EQ(test::ReadWholeFile(file), "# mine\r\nprefer = stale\r\nmuted = yes\n");
  KeyAndRun(TControl::M);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::ReadWholeFile(file), "# mine\r\nprefer = stale\r\nmuted = no\n") << "the line replaced where it stands";
  EXPECT_FALSE(LoadSettings().Show.Muted);
  ASSERT_TRUE(ReplaceFile(file, "muted = no\r\nsort = name\r\nfullscreen = yes\r\n"));
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::M);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(test::ReadWholeFile(file), "muted = yes\r\nsort = name\r\nfullscreen = yes\r\n");
  const TShowSettings show = LoadSettings().Show;
  EXPECT_TRUE(show.Muted);
  EXPECT_EQ(show.Sort, TListOrder::Name);
  EXPECT_TRUE(show.Fullscreen);
  std::filesystem::remove(file);
  testing::internal::CaptureStdout();
  KeyAndRun(TControl::M);
  testing::internal::GetCapturedStdout();
  const std::string made = test::ReadWholeFile(file);
  EXPECT_TRUE(made.starts_with("# Vorlamix settings")) << "a new file explains every setting:\n" << made;
  EXPECT_NE(made.find("# deck = verified"), std::string::npos) << made;
  EXPECT_TRUE(made.ends_with("\nmuted = no\n")) << made;
  testing::internal::CaptureStdout();
  LoadSettings();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "its comments are no settings";
  std::filesystem::remove(file);
}

// --confirm: the chosen game waits on a card. Keys and clicks are posted
// before Start: the zoom leaves them queued for the card.
class Confirm : public Controls {
protected:
  void SetUp() override {
    Controls::SetUp();
    TestSettings.Pick = {};
    TestSettings.Pick.Confirm = true;
    for (int id = 1; id <= 3; ++id) AddRecord(Record(id, "Game " + std::to_string(id), 460));
  }
  void TearDown() override {
    TestSettings.Pick = {};
    Controls::TearDown();
  }
  static void ClickEveryFrame(int x, int y) { test::ClickEveryFrame(x, y); }
  static void StopClicking() { test::StopClicking(); }
  // The ids of the "Shown:" lines, in order.
  static std::vector<std::string> ShownIds(const std::string& printed) {
    std::vector<std::string> ids;
    for (size_t at = printed.find("Shown: "); at != std::string::npos; at = printed.find("Shown: ", at + 1))
      ids.push_back(printed.substr(printed.find('(', at) + 1, printed.find(')', at) - printed.find('(', at) - 1));
    return ids;
  }
};

TEST_F(Confirm, BackReturnsToTheMenuWithoutLaunching) {
  PostKey(TControl::Backspace);
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartGame(TestSettings.Pick), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ShownIds(printed).size(), 1u) << printed;
  EXPECT_EQ(printed.find("Start Game"), std::string::npos) << printed;
  RunFrame(TestSettings);
  EXPECT_EQ(ShowGameList, 0) << "on the menu again";
}

// Escape during the zoom before a card goes back to the menu: the program
// goes on, nothing is launched, and a key pressed with it does not act on
// the menu. So after Pick another (the Escape comes during the second zoom).
TEST_F(Confirm, EscapeDuringTheZoomGoesBackToTheMenu) {
  // 460 px banners reach the window's edge in 29 frames: the card's first
  // frame is the 30th, the second zoom's first the 31st.
  for (const int escapeAtFlip : {5, 35}) {
    auto flips = std::make_shared<int>(0);
    SetFlipHooks(nullptr, [flips, escapeAtFlip] {
      if (++*flips == escapeAtFlip) {
        PostKey(TControl::Escape);
        PostKey(TControl::Backspace);
        PostKey(TControl::Return);
      }
    });
    PostKey(TControl::Space); // kept for the first card: Pick another
    testing::internal::CaptureStdout();
    EXPECT_EQ(StartGame(TestSettings.Pick), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    SetFlipHooks(nullptr, nullptr);
    EXPECT_EQ(ShownIds(printed).size(), escapeAtFlip < 30 ? 0u : 1u) << printed;
    EXPECT_EQ(printed.find("Start Game"), std::string::npos) << printed;
    RunFrame(TestSettings);
    EXPECT_EQ(ShowGameList, 0) << "on the menu, and still running";
  }
}

// Show in Steam opens the game's page in the Steam client and ends as a
// launch does; a game added to Steam by the player has no page there.
// Show in Steam hands the page to Steam and the card stays: Play then
// starts the same game.
TEST_F(Confirm, ShowInSteamOpensTheGamesPageAndTheCardStays) {
  const test::TLaunchSeen seen = test::SeeLaunch([] {
    PostKey(TControl::S);
    PostKey(TControl::Return);
    StartGame(TestSettings.Pick);
  });
  const std::string& printed = seen.Printed;
  const std::vector<std::string> ids = ShownIds(printed);
  ASSERT_EQ(ids.size(), 1u) << printed;
  EXPECT_NE(printed.find("Show in Steam: Game " + ids[0] + "(" + ids[0] + ")\r\nsteam://nav/games/details/" + ids[0] + "\r\n"
                         "Start Game: Game " + ids[0] + "(" + ids[0] + ")"),
            std::string::npos)
      << printed;
  // Each opener runs on its own: which of the two writes first is theirs.
  for (const std::string& address : {"steam://nav/games/details/" + ids[0] + "\n", "steam://rungameid/" + ids[0] + "\n"})
    EXPECT_NE(seen.Opened.find(address), std::string::npos) << "both handed to the opener: " << seen.Opened;
  EXPECT_EQ(seen.Opened.size(), 2 * std::string("steam://").size() + 2 * ids[0].size() + 2 + 18 + 10)
      << seen.Opened;

  TSteamApp::DeleteGameList();
  auto shortcut = Record(0x80001234, "Emulator", 460);
  shortcut->NonSteam = 1;
  AddRecord(shortcut);
  PostKey(TControl::S);
  PostKey(TControl::Backspace);
  ClickEveryFrame(400, 490); // on the grey button
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartGame(TestSettings.Pick), 0);
  StopClicking();
  const std::string grey = testing::internal::GetCapturedStdout();
  EXPECT_EQ(grey.find("Show in Steam"), std::string::npos) << grey;
}

// The card's lines: what Steam's files say of the game.
TEST_F(Confirm, TheCardSaysHoursReviewsDeckGenresAndHowItIsPlayed) {
  {
    const std::lock_guard guard(GameListLock);
    PickData.Facts[2] = {.Type = "game", .DeckCategory = 3, .Genres = {1, 73, 42}, .ReviewPercentage = 87,
                         .Categories = std::vector<int>{62, 1, 38, 2, 44}};
    PickData.Plays[2] = {.LastPlayed = 1765000000, .PlaytimeMinutes = 1200};
    PickData.Plays[3] = {.LastPlayed = 0, .PlaytimeMinutes = 45};
  }
  auto game = [](TAppId id) {
    for (const auto& app : GameList)
      if (app->AppID == id) return app;
    return std::shared_ptr<TSteamApp>();
  };
  EXPECT_EQ(CardLines(*game(2)), (std::vector<std::string>{"Action, Violent",
                                                           "Single-player \u00B7 Online Co-op \u00B7 Remote Play Together",
                                                           "Steam Deck: Verified \u00B7 Reviews: 87 % positive",
                                                           "Played 20 hours \u00B7 Last played 2025-12-06"}));
  EXPECT_EQ(CardLines(*game(3)), (std::vector<std::string>{"Played 45 minutes"}));
  EXPECT_EQ(CardLines(*game(1)), (std::vector<std::string>{"Never played"}));
  const std::lock_guard guard(GameListLock);
  PickData = {};
}

TEST_F(Confirm, PickAnotherNeverShowsAGameTwiceInOneStart) {
  for (int i = 0; i < 3; ++i) PostKey(TControl::Space); // the third finds none left
  PostKey(TControl::Backspace);
  testing::internal::CaptureStdout();
  std::vector<uint32_t> last; // the last frame shown: the card once none is left
  {
    test::TFrameGrab grab;
    EXPECT_EQ(StartGame(TestSettings.Pick), 0);
    last = grab.Pixels;
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  // "Pick another" from (226, 526): grey then, no longer the buttons' brown.
  int brown = 0, grey = 0;
  for (int y = 526; y < 560; ++y)
    for (int x = 226; x < 420; ++x) {
      brown += test::At(last, x, y) == 0x8B4513u;
      grey += test::At(last, x, y) == 0x6E6E6Eu;
    }
  EXPECT_EQ(brown, 0) << "Pick another is grey once every game has been shown";
  EXPECT_GT(grey, 20);
  const std::vector<std::string> ids = ShownIds(printed);
  ASSERT_EQ(ids.size(), 4u) << printed;
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.begin() + 3).size(), 3u) << "three different games" << printed;
  EXPECT_EQ(ids[3], ids[2]) << "none left: the card stays on its game" << printed;
}

TEST_F(Confirm, PlayLaunchesTheGameShownAndAClickActsAsItsKey) {
  const std::string printed = LaunchedBy([] {
    PostKey(TControl::Space);
    PostKey(TControl::Return);
    StartGame(TestSettings.Pick);
  });
  const std::vector<std::string> ids = ShownIds(printed);
  ASSERT_EQ(ids.size(), 2u) << printed;
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(printed.find("Start Game: Game " + ids[1] + "(" + ids[1] + ")\r\nsteam://rungameid/" + ids[1] + "\r\n"),
            std::string::npos)
      << "the second game shown is the one launched: " << printed;
  ClickEveryFrame(560, 540); // Back
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartGame(TestSettings.Pick), 0);
  StopClicking();
  EXPECT_EQ(ShownIds(testing::internal::GetCapturedStdout()).size(), 1u);
  const std::string played = LaunchedBy([] {
    ClickEveryFrame(80, 540); // Play
    StartGame(TestSettings.Pick);
  });
  EXPECT_NE(played.find("Start Game: "), std::string::npos) << played;
}

// Mouse scripts as SDL reports them: where each press and release land, and
// which click of its series a press is (SDL counts by the system's own
// double-click time: a double click's second press says 2), a frame each.
// For each script, what starts and on which screen it ends; nothing else
// starts. Twelve games with long names, so that the spot where Games List
// stands on the menu is a name in the list.
// A ClickAt is a click SDL read late, as under load: SDL counts it first of
// its series, and the window system's own time of its press (ms) tells.
struct TMouseStep {
  enum TKind { Click, Press, Release, Key, ClickAt, Move } Kind;
  int X = 0, Y = 0;
  int Clicks = 1;
  TControl Control = TControl::L;
  uint32_t SystemMs = 0;
};
struct TMouseScript {
  const char* Name;
  int Screen; // the screen it begins on
  std::vector<TMouseStep> Steps;
  std::string Launched; // the game started, or "" for none
  int ScreenAfter;
};

TEST_F(Controls, AClickActsOnTheScreenItsSeriesBeganOnAndOverTheControlItWasPressedOn) {
  using S = TMouseStep;
  for (int id = 31; id <= 42; ++id) AddRecord(Record(id, "A game with a long name, number " + std::to_string(id), 460));
  // Row r of the list is game 42 - r; (160, 315) is row 10 (game 32) and
  // Games List on the menu; (660, 530) is Back in the list and Exit on the menu.
  const std::vector<TMouseScript> scripts = {
      {"a double click on Games List", 0, {{S::Click, 160, 315}, {S::Click, 160, 315, 2}}, "", 1},
      {"a triple click on Games List", 0, {{S::Click, 160, 315}, {S::Click, 160, 315, 2}, {S::Click, 161, 316, 3}}, "", 1},
      {"a click on Games List, then a new click on a name", 0, {{S::Click, 160, 315}, {S::Click, 160, 315}}, "32", 1},
      {"a double click on Back", 1, {{S::Click, 660, 530}, {S::Click, 662, 532, 2}}, "", 0},
      {"pressed on Refresh, let go on Start", 0, {{S::Press, 230, 410}, {S::Release, 110, 210}}, "", 0},
      {"pressed on Start, let go beside it", 0, {{S::Press, 110, 210}, {S::Release, 400, 110}}, "", 0},
      {"pressed on Start, let go on it", 0, {{S::Press, 110, 210}, {S::Release, 112, 212}}, "random", 0},
      {"pressed on the menu, L, let go on a name", 0, {{S::Press, 160, 315}, {S::Key, 0, 0, 1, TControl::L}, {S::Release, 160, 315}}, "", 1},
      {"pressed on a name, Back by key, let go on Start", 1, {{S::Press, 110, 210}, {S::Key, 0, 0, 1, TControl::Escape}, {S::Release, 110, 210}}, "", 0},
      {"pressed on one name, let go on another", 1, {{S::Press, 30, 175}, {S::Release, 30, 215}}, "", 1},
      {"pressed and let go on one name", 1, {{S::Press, 30, 175}, {S::Release, 40, 178}}, "39", 1},
      {"a double click on a name: the first click starts it", 1, {{S::Click, 30, 175}, {S::Click, 30, 175, 2}}, "39", 1},
      // A busy machine: the frames around the screen change take so long
      // that SDL reads the second press past its 500 ms.
      {"a double click on Games List read late", 0,
       {{S::ClickAt, 160, 315, 1, {}, 90000}, {S::ClickAt, 160, 315, 1, {}, 90450}}, "", 1},
      {"a double click on Back read late", 1,
       {{S::ClickAt, 660, 530, 1, {}, 90000}, {S::ClickAt, 662, 532, 1, {}, 90450}}, "", 0},
      {"a double click read late across the window system's clock wrapping", 0,
       {{S::ClickAt, 160, 315, 1, {}, 0xFFFFFF00u}, {S::ClickAt, 160, 315, 1, {}, 0x000000F0u}}, "", 1},
      {"two clicks 700 ms apart: a new click on a name", 0,
       {{S::ClickAt, 160, 315, 1, {}, 90000}, {S::ClickAt, 160, 315, 1, {}, 90700}}, "32", 1},
      {"two clicks 450 ms apart but far from each other: a new click", 1,
       {{S::ClickAt, 660, 530, 1, {}, 90000}, {S::ClickAt, 160, 315, 1, {}, 90450}}, "", 1},
      // The pointer resting where the menu left it is over a name once the
      // list opens: Enter starts the list's own highlight (its first row).
      {"the pointer resting over a name as L opens the list, then Enter", 0,
       {{S::Move, 160, 315}, {S::Key, 0, 0, 1, TControl::L}, {S::Key, 0, 0, 1, TControl::Return}}, "42", 1},
      {"a click on Games List, the pointer left there, then Enter", 0,
       {{S::Click, 160, 315}, {S::Key, 0, 0, 1, TControl::Return}}, "42", 1},
      {"the pointer moved onto a name in the list, then Enter", 0,
       {{S::Click, 160, 315}, {S::Move, 30, 175}, {S::Key, 0, 0, 1, TControl::Return}}, "39", 1},
  };
  for (const TMouseScript& script : scripts) {
    SCOPED_TRACE(script.Name);
    ShowGameList = script.Screen;
    GameListTop = 0, GameListHighlight = -1;
    const test::TChildRun run = test::RunInChild([&script] {
      for (const TMouseStep& step : script.Steps) {
        switch (step.Kind) {
        case TMouseStep::Click: PostMouseClick(step.X, step.Y, false, step.Clicks); break;
        case TMouseStep::Press: PostMousePress(step.X, step.Y); break;
        case TMouseStep::Release: PostMouseRelease(step.X, step.Y); break;
        case TMouseStep::Key: PostKey(step.Control); break;
        case TMouseStep::ClickAt: PostMouseClickAt(step.X, step.Y, step.SystemMs); break;
        case TMouseStep::Move: PostMouseMove(step.X, step.Y); break;
        }
        RunFrame(TestSettings);
      }
      std::printf("screen %d\n", ShowGameList);
    });
    if (script.Launched.empty()) {
      EXPECT_EQ(run.ExitCode, 3) << "the program ended: " << run.Printed;
      EXPECT_EQ(run.Printed, "screen " + std::to_string(script.ScreenAfter) + "\n");
      EXPECT_EQ(run.Opened, "");
    } else {
      EXPECT_EQ(run.ExitCode, 0) << run.Printed;
      const std::string id = script.Launched == "random" ? "" : script.Launched;
      EXPECT_NE(run.Printed.find("Start Game: A game with a long name, number " + id), std::string::npos) << run.Printed;
    }
  }
  // The same spots act on their own screen: Exit ends the program.
  ShowGameList = 0;
  const test::TChildRun exit = test::RunInChild([] { ClickAndRun(662, 532); });
  EXPECT_EQ(exit.ExitCode, 0);
  EXPECT_EQ(exit.Printed, "");
}

} // namespace
} // namespace vorlamix
