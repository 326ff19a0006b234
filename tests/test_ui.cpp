/*
 * Runs the user interface in the offscreen window: a test sets the mouse, scan and font globals,
 * draws a button, a heading or a whole frame, and looks at the pixels. Many checks draw the same
 * thing twice, once through the tested call and once by hand with plain DrawText, and demand equal
 * frames. Mouse position, current font, current colour and scan counters outlive a test, so what
 * the fixture does not reset a test must put back itself.
 */
#include "games/Scan.h"
#include "Version.h"
#include "tests/support/TestSettings.h"
#include "games/SteamApp.h"
#include "platform/Audio.h"
#include "platform/Image.h"
#include "tests/UiHarness.h"

#include <cmath>

namespace vorlamix {
namespace {

using test::At;
using test::FrameRgb;

// Each test begins with the title font, the mouse at 0,0 and no click. A held mouse button and the
// scan globals are not among the things reset here.
class Ui : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureStarted();
    SetImageFont(TitleFont);
    MousePosX = MousePosY = MouseClicked = 0;
  }
};

// Reads globals as startup left them, so a test that ran earlier and changed one of them would
// make this one fail.
TEST_F(Ui, StartupGivesTheCaptionVolumeAndGlobals) {
  EXPECT_EQ(Caption(), "Vorlamix Version " VORLAMIX_VERSION);
  EXPECT_EQ(WindowTitle, "Vorlamix Version " VORLAMIX_VERSION);
  ASSERT_TRUE(MusicChannel);
  EXPECT_EQ(ChannelVolume(*MusicChannel), 0.1f);
  EXPECT_EQ(MusicLabel, "y");
  EXPECT_EQ(StatusTextX, 810);
  EXPECT_EQ(LibraryFolders.size(), 99u);
  EXPECT_EQ(ManifestFiles.size(), 99999u);
  EXPECT_EQ(SteamPath, "/nonexistent-steam");
  ASSERT_TRUE(BackgroundImage);
  EXPECT_EQ(BackgroundImage->Width(), 800);
  EXPECT_EQ(BackgroundImage->Height(), 600);
  ASSERT_TRUE(MusicSound);
  EXPECT_TRUE(SoundReady(*MusicSound)) << "the built-in music decodes";
}

TEST_F(Ui, TextWidthAddsWholePixelAdvancesAndSkipsMissingGlyphs) {
  SetImageFont(ListFont);
  const int a = TextWidth("A"), b = TextWidth("b");
  EXPECT_GT(a, 0);
  EXPECT_EQ(TextWidth("Ab"), a + b);
  // The literal is split because "\x01b" would be read as one hex escape, 0x1B.
  EXPECT_EQ(TextWidth("A\x01" "b"), a + b) << "a control character has no glyph";
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextHeight("x"), TextHeight("Ag|"));
  // Height belongs to the font and not to the text, so even an empty text has a full line's
  // height.
  EXPECT_GT(TextHeight(""), 10);
}

TEST_F(Ui, NamesAreMeasuredAsUtf8AndAStrayByteIsAReplacementMark) {
  SetImageFont(ListFont);
  EXPECT_EQ(TextWidth("Caf\xC3\xA9"), TextWidth("Caf") + TextWidth("\xC3\xA9"));
  // Read byte by byte, the two bytes of "é" would each be a replacement mark and the name would
  // come out too wide.
  EXPECT_LT(TextWidth("\xC3\xA9"), TextWidth("\xC3") + TextWidth("\xA9")) << "one glyph, not two";
  EXPECT_EQ(TextWidth("\xE9"), TextWidth("\xEF\xBF\xBD")) << "a lone Latin-1 byte is one U+FFFD";
  EXPECT_GT(TextWidth("\xE9"), 4) << "and takes room";
}

// The box's edges do not count: for a text at 100,200 the first point inside is 101,201 and the
// last is 100 + w - 1, 200 + h - 1.
TEST_F(Ui, MouseRectanglesAreOpen) {
  const int w = TextWidth("Start"), h = TextHeight("Start");
  struct TCase { int x, y; bool inside; };
  const TCase cases[] = {
      {101, 201, true}, {100, 201, false}, {101, 200, false}, {100 + w - 1, 200 + h - 1, true},
      {100 + w, 201, false}, {101, 200 + h, false}, {103, 203, true},
  };
  for (const TCase& c : cases) {
    MousePosX = c.x, MousePosY = c.y;
    // After the flag come the point where the button was pressed and the point where it was let
    // go. IsMouseOver needs both inside the box and MouseClicked set; IsMouseInside is checked
    // with the mouse position alone changing.
    LeftClick = {false, c.x, c.y, c.x, c.y};
    MouseClicked = 1;
    EXPECT_EQ(IsMouseInside(100, 200, "Start"), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(IsMouseOver(100, 200, "Start"), c.inside) << c.x << "," << c.y;
    // A click acts where it was both pressed and let go.
    LeftClick = {false, c.x, c.y, 50, 50};
    EXPECT_FALSE(IsMouseOver(100, 200, "Start")) << "let go outside";
    LeftClick = {false, 50, 50, c.x, c.y};
    EXPECT_FALSE(IsMouseOver(100, 200, "Start")) << "pressed outside";
    LeftClick = {false, c.x, c.y, c.x, c.y};
    MouseClicked = 0;
    EXPECT_FALSE(IsMouseOver(100, 200, "Start")) << "no click, no hit";
  }
  MousePosX = 101, MousePosY = 201, MouseClicked = 1;
  LeftClick = {false, 101, 201, 101, 201};
  // The point 101,201 is inside the box of any text wider and taller than a pixel, so only the
  // zero width can rule it out.
  EXPECT_FALSE(IsMouseInside(100, 200, "")) << "an empty text has an empty box";
  EXPECT_FALSE(IsMouseOver(100, 200, ""));
  MouseClicked = 0;
}

// Returns a cleared frame with only the given drawing on it, ready to be compared pixel by pixel.
// Font and colour are whatever the caller left set.
std::vector<uint32_t> Draw(const std::function<void()>& draw) {
  Cls();
  draw();
  return FrameRgb();
}

TEST_F(Ui, OnlyMinusOneCentres) {
  const std::string text = "Games List";
  const int x = 800 / 2 - TextWidth(text) / 2;
  const auto centred = Draw([&] { DrawTextButton(text, -1, 50, 6, false); });
  EXPECT_EQ(centred, Draw([&] { DrawTextButton(text, x, 50, 6, false); }));
  // -2 is an ordinary coordinate: the text starts two pixels outside the window and its shadow, 6
  // further, at 4,56.
  const auto minusTwo = Draw([&] { DrawTextButton(text, -2, 50, 6, false); });
  EXPECT_NE(minusTwo, centred);
  EXPECT_EQ(minusTwo, Draw([&] {
              SetColor(51, 51, 51);
              DrawText(text, 4, 56);
              SetColor(139, 69, 19);
              DrawText(text, -2, 50);
            }));
}

// A game's name above the zoom and on the confirm card: as large as fits,
// then two lines ending in "…", never past the window's sides.
TEST_F(Ui, AHeadingShrinksToFitThenWrapsToTwoLinesEndingInAnEllipsis) {
  std::string long200;
  while (long200.size() < 200) long200 += "Ultimate Deluxe Edition ";
  // Plain ASCII, so cutting at byte 200 cannot split a character.
  long200.resize(200);
  std::string cjk;
  // 90 characters without a space, so the wrap must find its place between characters instead of
  // words.
  for (int i = 0; i < 9; ++i) cjk += "戦場のヴァルキュリア";
  struct TCase {
    std::string Name;
    int MinSize, MaxSize;
    size_t Lines;
    bool Ellipsis;
  } cases[] = {
      {"Portal 2", 40, 40, 1, false},
      {"The Legend of Heroes: Trails of Cold Steel IV - Deluxe", HeadingMinSize + 4, 36, 1, false},
      {long200, HeadingMinSize, HeadingMinSize, 2, true},
      {cjk, HeadingMinSize, HeadingMinSize, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Layout only picks the size and the lines, so the widths below are measured with the title
    // font resized to the size it returned.
    const THeading heading = LayOutHeading(c.Name);
    EXPECT_GE(heading.Size, c.MinSize);
    EXPECT_LE(heading.Size, c.MaxSize);
    ASSERT_EQ(heading.Lines.size(), c.Lines);
    EXPECT_EQ(heading.Lines.back().ends_with("\xE2\x80\xA6"), c.Ellipsis);
    SetImageFont(ResizedFont(TitleFont, heading.Size));
    for (const std::string& line : heading.Lines) EXPECT_LE(TextWidth(line), 800 - 32) << line;
    SetImageFont(TitleFont);
  }
  // Drawn: ink on both lines, none at the window's sides.
  const auto frame = Draw([&] { DrawHeading(long200, 10); });
  // The bounds start inside out, so the first pixel with ink sets all four. A blank frame would
  // leave bottom - top at -601 and fail.
  int left = 800, right = -1, top = 600, bottom = -1;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (At(frame, x, y) != 0) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_GE(left, 8);
  EXPECT_LE(right, 792);
  EXPECT_GT(bottom - top, 40) << "two lines of text";
  EXPECT_EQ(GetImageFont(), TitleFont) << "the font is as it was";
}

TEST_F(Ui, HoverShiftMovesTheTextButNotTheShadow) {
  // One pixel inside the button's box, whose edges do not count. Hovering moves the text from 100
  // to 101 while the shadow stays at 106; it is drawn first, so the text covers it.
  MousePosX = 101, MousePosY = 101;
  const auto hovered = Draw([] { DrawTextButton("Start", 100, 100, 6, true); });
  EXPECT_EQ(hovered, Draw([] {
              SetColor(51, 51, 51);
              DrawText("Start", 106, 106);
              SetColor(139, 69, 19);
              DrawText("Start", 101, 101);
            }));
  EXPECT_NE(hovered, Draw([] { DrawTextButton("Start", 100, 100, 6, false); })) << "no shift without hoverShift";
  int r, g, b;
  GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{139, 69, 19})) << "the text colour stays set";
}

// Held down on it, a button is pressed: darker and two pixels down, until
// the button is let go.
TEST_F(Ui, AButtonHeldDownLooksPressed) {
  // A posted press takes effect only when PollSystem runs. The position that the button looks at
  // is set by hand after that.
  PostMousePress(110, 110);
  PollSystem();
  ASSERT_TRUE(MouseHeld());
  MousePosX = 101, MousePosY = 101;
  const auto pressed = Draw([] { DrawTextButton("Start", 100, 100, 6, true); });
  int r, g, b;
  GetColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{139, 69, 19})) << "the text colour stays set";
  EXPECT_EQ(pressed, Draw([] {
              SetColor(51, 51, 51);
              DrawText("Start", 106, 106);
              SetColor(95, 45, 10);
              DrawText("Start", 102, 102);
            }));
  // The button is still held but the mouse is off the text, so being held alone must not darken
  // it.
  MousePosX = 300;
  EXPECT_NE(pressed, Draw([] { DrawTextButton("Start", 100, 100, 6, true); })) << "held elsewhere: not pressed";
  MousePosX = 101;
  // The release also keeps the held state from reaching later tests, and taking the click leaves
  // it for none of them.
  PostMouseRelease(110, 110);
  PollSystem();
  EXPECT_EQ(TakeClicks().size(), 1u) << "pressed and let go on it: a click";
  EXPECT_FALSE(MouseHeld());
  EXPECT_NE(pressed, Draw([] { DrawTextButton("Start", 100, 100, 6, true); })) << "let go: hovered, not pressed";
}

TEST_F(Ui, AFrameShowsTheBackgroundAndTheButtonsWhereTheLayoutPutsThem) {
  // An empty status text keeps its letters off the sampled background, and a finished scan has
  // Refresh drawn in the usual brown.
  StatusText.Set("");
  ScanFinished = 1;
  // The grab has to exist before RunFrame, as it collects the pixels of the frame that is run.
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  ASSERT_EQ(grab.Pixels.size(), 800u * 600u);
  // The background's own pixels where nothing is drawn over it.
  auto background = LoadImage("incbin::incbin/background.png");
  ASSERT_TRUE(background);
  for (const auto& [x, y] : {std::pair{790, 300}, std::pair{500, 450}, std::pair{20, 590}}) {
    // Row times 800 plus column, times four bytes, finds the pixel; its first three bytes are
    // packed as 0xRRGGBB to match the grabbed frame.
    const uint8_t* p = background->Pixels().data() + (size_t(y) * 800 + x) * 4;
    EXPECT_EQ(At(grab.Pixels, x, y), uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) << x << "," << y;
  }
  // Brown text pixels inside each button's box, none left of it.
  SetImageFont(TitleFont);
  for (const auto& [text, x, y] : {std::tuple{"Start", 106, 206}, std::tuple{"Games List", 156, 306},
                                   std::tuple{"Refresh", 226, 406}, std::tuple{"Exit", 656, 526}}) {
    // 0x8B4513 is the text colour 139, 69, 19. The search starts 20 px left of each box, so a
    // button drawn too far left shows up there.
    int brown = 0, brownLeft = 0;
    for (int yy = y; yy < y + TextHeight(text); ++yy) {
      for (int xx = x - 20; xx < x + TextWidth(text); ++xx)
        if (At(grab.Pixels, xx, yy) == 0x8B4513) (xx < x ? brownLeft : brown)++;
    }
    EXPECT_GT(brown, 20) << text;
    EXPECT_EQ(brownLeft, 0) << text;
  }
}

TEST_F(Ui, RefreshLooksDisabledAndProgressShowsWhileAScanRuns) {
  StatusText.Set("");
  ScanFinished = 0;
  // 50 of 200 games fill a quarter of the 800 px bar, so brown must reach x 199 and be gone at
  // 201.
  ScanGamesTotal = 200;
  ScanGamesDone = 50;
  test::TFrameGrab grab;
  RunFrame(TestSettings);
  // Put back as soon as the frame is drawn, so later tests do not see a scan still running; the
  // two counters follow at the end.
  ScanFinished = 1;
  SetImageFont(TitleFont);
  int brown = 0, grey = 0;
  for (int y = 406; y < 406 + TextHeight("Refresh"); ++y)
    for (int x = 226; x < 226 + TextWidth("Refresh"); ++x) {
      // The same box is searched for both colours: a disabled Refresh has its letters in grey and
      // not one pixel in the usual brown.
      brown += At(grab.Pixels, x, y) == 0x8B4513;
      grey += At(grab.Pixels, x, y) == 0x6E6E6E;
    }
  EXPECT_EQ(brown, 0);
  EXPECT_GT(grey, 20);
  // A quarter of the bar under the strip.
  EXPECT_EQ(At(grab.Pixels, 100, 173), 0x8B4513u);
  EXPECT_EQ(At(grab.Pixels, 199, 173), 0x8B4513u);
  EXPECT_NE(At(grab.Pixels, 201, 173), 0x8B4513u);
  ScanGamesTotal = 0;
  ScanGamesDone = 0;
}

} // namespace
} // namespace vorlamix
