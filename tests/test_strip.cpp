/*
 * Draws the moving strip of game banners and the list of game names into the offscreen window,
 * then reads the frame back to see which colour stands where. The list, the strip's width and its
 * offset are globals that adding, drawing and deleting games change, so the tests start from an
 * emptied list and often set the offset by hand. Positions follow from the scale: a 460 x 215
 * banner at 30 % is 138 px wide and 64.5 px tall. Picking a game at random from the same list is
 * tested here too.
 */
#include "games/Pick.h"
#include "tests/support/TestSettings.h"
#include "games/SteamApp.h"
#include "platform/Image.h"
#include "platform/System.h"

#include <map>
#include "tests/UiHarness.h"
#include "tests/support/FakeSteam.h"

namespace vorlamix {
namespace {

using test::At;

// Gives each test a fresh fake store and two games, red (1) and green (2), each 460 px wide. Store
// is a member, so it outlives TearDown and is still there while the games are deleted.
class Strip : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureStarted();
    TSteamApp::DeleteGameList();
    // Set before the games are created, so that their pictures are asked from the fake store.
    StoreBase = Store.Base();
    Store.SetImage(1, 460, 0xFF0000);
    Store.SetImage(2, 460, 0x00FF00);
    // Whatever Create prints is captured and dropped, which keeps it out of the test's own output.
    testing::internal::CaptureStdout();
    TSteamApp::Create(1, "Red Game");
    TSteamApp::Create(2, "Green Game");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GameList.size(), 2u);
  }
  void TearDown() override { TSteamApp::DeleteGameList(); }

  test::TFakeStore Store;
};

TEST_F(Strip, BannersAreDrawnAtThirtyPercentFromY100) {
  SetColor(255, 255, 255);
  // The exact offset expected below holds only if the strip stands at 0 when this returns; the one
  // draw after Cls then makes the two steps.
  test::DrawStripUntilReady();
  Cls();
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  EXPECT_EQ(At(frame, 60, 130), 0xFF0000u) << "the first game found stands at the left edge";
  EXPECT_EQ(At(frame, 200, 130), 0x00FF00u) << "the second follows at 138";
  EXPECT_NE(At(frame, 300, 130), 0x00FF00u) << "138 + 138 = 276 ends the strip";
  EXPECT_NE(At(frame, 60, 99), 0xFF0000u);
  EXPECT_NE(At(frame, 60, 166), 0xFF0000u) << "215 px tall at 30 % is 64.5";
  EXPECT_EQ(StripOffset, 0.0 - 0.01 - 0.01) << "one step per banner drawn";
  float sx, sy;
  // Banners are drawn scaled down; a scale left at 0.3 would shrink all that is drawn after them.
  GetScale(&sx, &sy);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(sy, 1.0f);
}

// Headers of every size Steam serves stand in one even row: each as tall as
// a 460 x 215 one at 30 % (64.5 px), its width following its aspect.
TEST(StripHeights, EveryBannerHasOneHeightWhateverItsSize) {
  // There is no fixture here, so the test starts the program and empties the list itself, before
  // and after.
  test::EnsureStarted();
  TSteamApp::DeleteGameList();
  // Makes an opaque picture of one colour, four bytes a pixel, so a single sampled pixel tells
  // whose banner it is.
  const auto solid = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    return std::make_shared<TImage>(w, h, std::move(pixels));
  };
  struct TCase {
    int W, H;
    uint32_t Rgb;
    int Left, Right; // its place in the strip, px
  };
  // Widths are W * 64.5 / H in whole pixels: 920 x 430 gives 138, and 292 x 136 gives 138.49,
  // which also takes 138. The last place is 4 * 64.5 = 258 wide, from 414 to 672.
  const TCase cases[] = {{920, 430, 0xFF0000, 0, 138}, {460, 215, 0x00FF00, 138, 276}, {292, 136, 0x0000FF, 276, 414},
                         // A 4096 x 1 picture (a damaged cache file) takes a
                         // place 4 times as wide as tall, its picture fitted
                         // inside, centred: one pixel row at y 131.
                         {4096, 1, 0xFFFF00, 414, 672}};
  TAppId id = 0;
  for (const TCase& c : cases) {
    ++id;
    TSteamApp::Add(id, "Game", TBanner::FromImage(id, "Game", solid(c.W, c.H, uint8_t(c.Rgb >> 16), uint8_t(c.Rgb >> 8), uint8_t(c.Rgb))));
  }
  EXPECT_EQ(StripWidth, 414 + 258);
  SetColor(255, 255, 255);
  test::DrawStripUntilReady();
  Cls();
  // Back to 0, since the draws before this one may have moved the strip and the table's places
  // count from its start.
  StripOffset = 0;
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  for (const TCase& c : cases) {
    const int mid = (c.Left + c.Right) / 2;
    // Fitted to 258 px wide, this picture would be only about 0.06 px tall, yet one full row must
    // show. The checks for tall banners below cannot hold for it.
    if (c.H == 1) {
      EXPECT_EQ(test::At(frame, mid, 131), c.Rgb) << "the wide picture in the middle of its place";
      EXPECT_NE(test::At(frame, mid, 110), c.Rgb);
      EXPECT_EQ(test::At(frame, c.Left + 2, 131), c.Rgb);
      EXPECT_EQ(test::At(frame, c.Right - 2, 131), c.Rgb);
      EXPECT_NE(test::At(frame, c.Right + 2, 131), c.Rgb) << "and no further";
      continue;
    }
    EXPECT_EQ(test::At(frame, mid, 101), c.Rgb) << c.W << " x " << c.H << ": its top at y 100";
    EXPECT_EQ(test::At(frame, mid, 163), c.Rgb) << c.W << " x " << c.H << ": down to y 164";
    EXPECT_NE(test::At(frame, mid, 166), c.Rgb) << c.W << " x " << c.H << ": and no further";
    EXPECT_EQ(test::At(frame, c.Left + 2, 130), c.Rgb) << c.W << " x " << c.H << " starts at " << c.Left;
    EXPECT_EQ(test::At(frame, c.Right - 2, 130), c.Rgb) << c.W << " x " << c.H << " ends at " << c.Right;
  }
  // x 417 lies in the wide picture's place and y 130 just above its single row, so only a blue
  // banner drawn too wide could colour it.
  EXPECT_NE(test::At(frame, 417, 130), 0x0000FFu) << "the blue banner ends at 414";
  TSteamApp::DeleteGameList();
}

TEST_F(Strip, OffsetWrapsToTheWindowWidthOncePastTheStripsEnd) {
  EXPECT_EQ(StripWidth, 276);
  // Two banners move the strip by 0.02: -275.995 becomes -276.015, past the end at -276, and it
  // starts again at the window's right edge. From -275.97 it only reaches -275.99 and stays.
  StripOffset = -275.995;
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  EXPECT_EQ(StripOffset, 800.0);
  StripOffset = -275.97;
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  EXPECT_EQ(StripOffset, -275.97 - 0.01 - 0.01) << "not yet past the end";
}

// The longest strip: 99,999 banners of the widest picture at 30 %.
TEST_F(Strip, TheOffsetKeepsMovingFarAlongAVeryLongStrip) {
  {
    // The width is written under the list's lock, and the inner block lets go of it before
    // anything is drawn. The product, 491,495,085, still fits a 32-bit int.
    const std::lock_guard guard(GameListLock);
    StripWidth = 99999 * 4915;
  }
  // From 262144 on, neighbouring float values are 1/32 px apart, so a float offset would lose a
  // step of 0.01 and stand still. All three offsets lie before the strip's end, so none wraps.
  for (const double at : {-262144.0, -4.0e6, -4.9e8}) {
    StripOffset = at;
    TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
    EXPECT_LT(StripOffset, at - 0.015) << "two banners, two steps from " << at;
  }
}

// 0.01 px a banner a frame up to 200 banners; past that the strip keeps its
// 2 px a frame, so a library of thousands stays readable.
TEST(StripSpeed, AFrameMovesTheStripAHundredthOfAPixelABannerAtMostTwoPixels) {
  test::EnsureStarted();
  // 50 banners give 50 * 0.01 = 0.5 px and 200 give 2 px; 1500 would give 15 px but are held to 2.
  for (const auto& [games, step] : {std::pair{50, 0.5}, std::pair{200, 2.0}, std::pair{1500, 2.0}}) {
    TSteamApp::DeleteGameList();
    for (int id = 1; id <= games; ++id)
      TSteamApp::Add(TAppId(id), "Game", TBanner::FromImage(TAppId(id), "Game", std::make_shared<TImage>(4, 2, std::vector<uint8_t>(32, 200))));
    // Far from the end: even 50 pictures of 4 x 2, each 129 px wide at this height, make 6450 px,
    // so no wrap disturbs the step.
    StripOffset = -100.0;
    TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
    EXPECT_NEAR(StripOffset, -100.0 - step, 1e-6) << games << " games";
  }
  TSteamApp::DeleteGameList();
}

TEST_F(Strip, EmptyListDrawsNothingAndKeepsTheOffset) {
  TSteamApp::DeleteGameList();
  // Deleting the games must also bring the width down from 276, or the strip would go on scrolling
  // over banners that are gone.
  EXPECT_EQ(StripOffset, 0.0);
  EXPECT_EQ(StripWidth, 0);
  Cls();
  TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
  TSteamApp::DrawGameList(TestSettings.Pick.Filters);
  EXPECT_EQ(StripOffset, 0.0);
  const auto frame = test::FrameRgb();
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), ptrdiff_t(frame.size()));
}

TEST_F(Strip, NamesStandTwentyPixelsApart) {
  // With different letters the ink of two lines could begin at different heights within the line,
  // and the distance between them would not be the line spacing.
  for (const auto& app : GameList) app->AppName = "HHHH"; // the same glyphs on every line
  Cls();
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  TSteamApp::DrawGameList(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  // The first rows of the runs of rows that hold white: one run a line.
  std::vector<int> lineTops;
  bool inLine = false;
  for (int y = 100; y < 600; ++y) {
    bool white = false;
    for (int x = 10; x < 100 && !white; ++x) white = At(frame, x, y) == 0xFFFFFFu;
    // A line begins at a row with white whose upper neighbour had none; the further rows of the
    // same letters are skipped.
    if (white && !inLine) lineTops.push_back(y);
    inLine = white;
  }
  ASSERT_EQ(lineTops.size(), 2u);
  EXPECT_EQ(lineTops[1] - lineTops[0], 20);
}

TEST_F(Strip, EveryGameCanBePicked) {
  Store.SetImage(3, 100, 0x0000FF);
  testing::internal::CaptureStdout();
  TSteamApp::Create(3, "Blue Game");
  testing::internal::GetCapturedStdout();
  std::map<std::string, int> picked;
  TRandom random;
  // A fixed seed makes the 300 picks the same in every run, so the bounds below cannot fail by
  // chance.
  random.Seed(42);
  for (int i = 0; i < 300; ++i) ++picked[PickGame(random, TestSettings.Pick)->AppName];
  EXPECT_EQ(picked.size(), 3u) << "the first and the last game too";
  for (const auto& [name, count] : picked) EXPECT_GT(count, 60) << name << ": about 100 of 300 expected";
  TSteamApp::DeleteGameList();
  // An empty list gives null, which callers have to check before using the game.
  EXPECT_EQ(PickGame(random, TestSettings.Pick), nullptr);
}

TEST_F(Strip, NamesStandOneLineEachNewestFirst) {
  Cls();
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  TSteamApp::DrawGameList(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  // Counts pure white pixels in a half-open box, so neighbouring boxes such as 110 to 130 and 130
  // to 150 share no row.
  auto whiteIn = [&](int top, int bottom, int left, int right) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += At(frame, x, y) == 0xFFFFFFu;
    return n;
  };
  EXPECT_GT(whiteIn(110, 130, 10, 300), 20);
  EXPECT_GT(whiteIn(130, 150, 10, 300), 20);
  EXPECT_EQ(whiteIn(150, 600, 0, 800), 0);
  EXPECT_EQ(whiteIn(0, 110, 0, 800), 0);
  EXPECT_EQ(whiteIn(110, 150, 0, 10), 0);
  // "Green Game" (newest) is wider than nothing and stands on top: its first
  // line ends where its text does.
  SetImageFont(ListFont);
  // "Green Game" is the wider name, so white between the two widths in the top line can only be
  // its own: this is what proves the order.
  const int green = TextWidth("Green Game"), red = TextWidth("Red Game");
  EXPECT_EQ(whiteIn(110, 130, 10 + green + 2, 400), 0);
  EXPECT_GT(whiteIn(110, 130, 10 + red + 1, 10 + green), 0);
}

// Games added to Steam by the player and games shown by a title card carry a
// quiet mark after their name; the others none.
TEST_F(Strip, MarksFollowTheNamesOfNonSteamGamesAndTitleCards) {
  // Added last, it takes the top line at 110 and moves the fixture's two games down to 130 and
  // 150.
  TSteamApp::Add(3, "Card Game", TBanner::TitleCard(3, "Card Game", "Non-Steam game"), true, true);
  Cls();
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  TSteamApp::DrawGameList(TestSettings.Pick.Filters);
  const auto frame = test::FrameRgb();
  // Measured with the list font still set; another font would put the end of the name elsewhere.
  const int nameEnd = 10 + TextWidth("Card Game");
  auto count = [&](uint32_t rgb, int top, int left, int right) {
    int n = 0;
    for (int y = top; y < top + 20; ++y)
      for (int x = left; x < right; ++x) n += At(frame, x, y) == rgb;
    return n;
  };
  const uint32_t nonSteam = 0x6EAAC8, card = 0x969696;
  EXPECT_GT(count(nonSteam, 110, nameEnd, 800), 10) << "the non-Steam mark";
  EXPECT_GT(count(card, 110, nameEnd, 800), 10) << "the title-card mark";
  EXPECT_EQ(count(nonSteam, 110, 0, nameEnd) + count(card, 110, 0, nameEnd), 0) << "after the name, not over it";
  EXPECT_EQ(count(nonSteam, 130, 0, 800) + count(card, 130, 0, 800) + count(nonSteam, 150, 0, 800), 0)
      << "Steam's games with pictures carry none";
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  // The sum reaches 765 only when all three parts are 255, the white set before drawing.
  EXPECT_EQ(r + g + b, 3 * 255) << "the colour is put back";
}

} // namespace
} // namespace vorlamix
