// Games beyond the store's pictures: the player's non-Steam games from
// shortcuts.vdf, and the title card drawn for a game without a picture.
#include "assets/Assets.h"
#include "games/TitleCard.h"
#include "platform/TextFit.h"
#include "platform/Canvas.h"
#include "steamlib/Shortcuts.h"
#include "tests/support/ShortcutsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace vorlamix {
namespace {

using test::ShortcutsFile;
using test::TShortcutEntry;

TEST(Shortcuts, EveryShortcutWithItsFieldsInTheFilesOrder) {
  TShortcutEntry hidden{0x80000003u, "Hidden One"};
  hidden.Hidden = true;
  TShortcutEntry emulator{0xED86A348u, "RetroArch", "\"/usr/bin/retroarch\""};
  emulator.LastPlayTime = 4000000000u; // past 2038: stays positive
  emulator.Tags = {"favorite", "Emulators"};
  const std::string file = ShortcutsFile({emulator, {0x80000002u, "Épée Ünïcode"}, hidden});
  const auto shortcuts = ParseShortcuts(file);
  ASSERT_TRUE(shortcuts);
  ASSERT_EQ(shortcuts->size(), 3u);
  const TShortcut& first = (*shortcuts)[0];
  EXPECT_EQ(first.AppId, 0xED86A348u);
  EXPECT_EQ(first.Name, "RetroArch");
  EXPECT_EQ(first.Exe, "\"/usr/bin/retroarch\"");
  EXPECT_EQ(first.StartDir, "\"C:\\Games\\\"");
  EXPECT_EQ(first.LaunchOptions, "-windowed");
  EXPECT_EQ(first.LastPlayTime, 4000000000);
  EXPECT_EQ(first.Tags, (std::vector<std::string>{"favorite", "Emulators"}));
  EXPECT_FALSE(first.Hidden);
  EXPECT_EQ((*shortcuts)[1].Name, "Épée Ünïcode");
  EXPECT_TRUE((*shortcuts)[2].Hidden);
  // Steam starts a shortcut by its 64-bit game id.
  EXPECT_EQ(ShortcutGameId(0xED86A348u), 17115546963534675968u);
}

// Clients before 2019 wrote "appname" and no appid: Steam's id is the CRC-32
// of Exe and the name with the top bit set (checked against zlib's crc32).
TEST(Shortcuts, AnOlderFileWithoutIdsGetsSteamsIdAndANameFromItsProgram) {
  TShortcutEntry old{std::nullopt, "Old Shortcut"};
  old.NameKey = "appname";
  TShortcutEntry nameless{0x80000009u, ""};
  nameless.Exe = "\"C:\\Program Files\\Some Game\\SomeGame.exe\"";
  const auto shortcuts = ParseShortcuts(ShortcutsFile({old, nameless}));
  ASSERT_TRUE(shortcuts);
  ASSERT_EQ(shortcuts->size(), 2u);
  EXPECT_EQ((*shortcuts)[0].Name, "Old Shortcut");
  EXPECT_EQ((*shortcuts)[0].AppId, 0xD85CCA55u);
  EXPECT_EQ((*shortcuts)[1].Name, "SomeGame");
}

TEST(Shortcuts, DamagedOrForeignFilesGiveNothingAndNeverReadPastTheirEnd) {
  const std::string good = ShortcutsFile({{0x80000001u, "One"}, {0x80000002u, "Two"}});
  std::string unknownType = good;
  unknownType[unknownType.find("IsHidden") - 1] = '\x0C';
  std::string deep = std::string("\0shortcuts\0", 11);
  for (int i = 0; i < 100; ++i) deep += std::string("\0a\0", 3);
  const struct {
    std::string Why, Bytes, Says;
  } cases[] = {
      {"empty", "", "not a shortcuts file"},
      {"another root", std::string("\0apps\0\x08\x08", 8), "not a shortcuts file"},
      {"a value type no client writes", unknownType, "damaged"},
      {"nesting without end", deep, "damaged"},
      {"no end to the list", good.substr(0, good.size() - 2), "damaged"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseShortcuts(c.Bytes, &why)) << c.Why;
    EXPECT_EQ(why, c.Says) << c.Why;
  }
  // Every cut of a good file: an answer or none, never a crash (ASan runs this).
  for (size_t cut = 0; cut < good.size(); ++cut) (void)ParseShortcuts(std::string_view(good).substr(0, cut));
  std::string why = "not cleared";
  EXPECT_TRUE(ParseShortcuts(ShortcutsFile({}), &why));
  EXPECT_EQ(why, "");
}

// A width of 10 px a byte shows where the lines break.
TEST(TitleCard, NamesWrapAtWordsCutLongWordsAndEndInDotsWhenTheyGoOn) {
  const auto width = [](std::string_view s) { return int(s.size()) * 10; };
  const struct {
    std::string Name;
    std::vector<std::string> Lines;
  } cases[] = {
      {"Portal 2", {"Portal 2"}},
      {"  Half-Life  ", {"Half-Life"}},
      {"The Elder Scrolls Online", {"The Elder", "Scrolls", "Online"}},
      {"Supercalifragilistic", {"Supercalif", "ragilistic"}},
      {"One Two Three Four Five Six", {"One Two", "Three Four", "Five Six"}},
      {"One Two Three Four Five Six Seven", {"One Two", "Three Four", "Five Si\xE2\x80\xA6"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.Name, 100, 3, width), c.Lines) << c.Name;
}

// A megabyte without a space (a damaged line quoted, a hostile name): the cut
// is found by a binary search over a window of the text, never by measuring
// every prefix nor the whole.
TEST(TitleCard, AMegabyteWithoutASpaceWrapsInAFewMeasuresOfLineSizedPieces) {
  for (const std::string& text : {std::string(1 << 20, 'x'), std::string(1 << 20, '\x80'), [] {
         std::string words;
         while (words.size() < (1 << 20)) words += "ab ";
         return words;
       }()}) {
    int measures = 0;
    size_t longest = 0;
    const auto width = [&](std::string_view s) {
      ++measures;
      longest = std::max(longest, s.size());
      return int(s.size()) * 10;
    };
    const std::vector<std::string> lines = WrapText(text, 100, 3, width);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_LE(width(line), 100) << line;
    EXPECT_TRUE(lines.back().ends_with("\xE2\x80\xA6"));
    EXPECT_LT(measures, 150);
    EXPECT_LE(longest, 100u * FitBytesPerPixel + 64 + 3) << "no piece past the window is measured";
  }
}

class TitleCards : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterAssets(); }
  static int Count(const TImage& image, TRgb colour, int top = 0, int bottom = TitleCardHeight, int left = 0,
                   int right = TitleCardWidth) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Pixel(image, x, y) == colour;
    return n;
  }
  static TRgb Pixel(const TImage& image, int x, int y) {
    const uint8_t* p = image.Pixels().data() + (size_t(y) * image.Width() + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

TEST_F(TitleCards, TheNameInLightTextOnTheGamesOwnColourAtHeaderSize) {
  TTitleCards cards;
  const auto card = cards.Make(620, "Portal 2", "No picture");
  ASSERT_TRUE(card);
  ASSERT_EQ(card->Width(), 460);
  ASSERT_EQ(card->Height(), 215);
  EXPECT_TRUE(card->Opaque());
  const TRgb background = TitleCardColour(620);
  EXPECT_EQ(Pixel(*card, 3, 3), background);
  EXPECT_EQ(Pixel(*card, 456, 150), background);
  // The name stands in the middle, over both halves, in the text colour.
  const int leftHalf = Count(*card, TitleCardTextColour, 40, 170, 0, 230);
  const int rightHalf = Count(*card, TitleCardTextColour, 40, 170, 230, 460);
  EXPECT_GT(leftHalf, 150);
  EXPECT_GT(rightHalf, 150);
  EXPECT_EQ(Count(*card, TitleCardTextColour, 0, 20), 0) << "nothing at the top edge";
  EXPECT_EQ(Count(*card, TRgb{0, 0, 0}), 0) << "no pure black, which a mask would take for transparent";
  // A longer name takes more lines at a smaller size, still inside the card.
  const auto longer = cards.Make(620, "A Very Long Name For A Game That Goes On And On Forever", "No picture");
  ASSERT_TRUE(longer);
  EXPECT_GT(Count(*longer, TitleCardTextColour), 300);
  EXPECT_EQ(Count(*longer, TitleCardTextColour, 0, 8), 0);
  // A one-word name of a megabyte (shortcuts.vdf is the player's to write)
  // is cut to what a card can show before it is measured: cutting it into
  // lines measures it once for every character it loses.
  ASSERT_TRUE(cards.Make(620, std::string(1 << 20, 'W'), "No picture"));
}

// In the strip a card stands at 30 %: its footer's words are still at least
// 7 px tall there, the height of small print that reads.
TEST_F(TitleCards, TheFooterReadsAtStripSize) {
  TTitleCards cards;
  for (const char* footer : {"No picture", "Non-Steam game"}) {
    const auto card = cards.Make(620, "Portal 2", footer);
    ASSERT_TRUE(card);
    const TRgb band = Pixel(*card, 2, TitleCardHeight - 2);
    int top = TitleCardHeight, bottom = 0;
    for (int y = 150; y < TitleCardHeight; ++y)
      for (int x = 0; x < TitleCardWidth; ++x)
        if (Pixel(*card, 2, y) == band && Pixel(*card, x, y) != band) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE((bottom - top + 1) * 3, 70) << footer << ": ink from row " << top << " to " << bottom;
  }
}

TEST_F(TitleCards, GamesSpreadOverManyColoursAndEveryColourReadsUnderTheName) {
  std::set<std::tuple<int, int, int>> colours;
  for (uint32_t id = 10; id < 2010; id += 10) {
    const TRgb c = TitleCardColour(id);
    EXPECT_EQ(c, TitleCardColour(id)) << "the same every time";
    colours.emplace(c.R, c.G, c.B);
    // Dark under a light name: no channel above 40 % of full, yet no black.
    EXPECT_LE(std::max({c.R, c.G, c.B}), 102) << id;
    EXPECT_GT(std::max({c.R, c.G, c.B}), 60) << id;
  }
  EXPECT_GT(colours.size(), 100u) << "200 neighbouring ids";
  EXPECT_NE(TitleCardColour(620), TitleCardColour(621));
}

TEST(Canvas, APaintedPictureCountsAmongTheBytesInUseAndARefusalKeepsNothing) {
  const int64_t before = PictureBytesInUse();
  TImageLimits tight;
  tight.MaxPixels = 100 * 100;
  TDecodeResult result = TDecodeResult::Ok;
  EXPECT_FALSE(TCanvas::Create(101, 100, {1, 2, 3}, tight, &result));
  EXPECT_EQ(result, TDecodeResult::TooLarge);
  EXPECT_EQ(PictureBytesInUse(), before) << "a refusal keeps nothing";
  {
    auto canvas = TCanvas::Create(100, 100, {1, 2, 3}, tight, &result);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(PictureBytesInUse(), before + 40000);
    const auto image = canvas->Finish();
    EXPECT_EQ(PictureBytesInUse(), before + 40000) << "the picture took the count over";
    canvas.reset();
    EXPECT_EQ(PictureBytesInUse(), before + 40000);
  }
  EXPECT_EQ(PictureBytesInUse(), before) << "given back with the picture";
  {
    auto unfinished = TCanvas::Create(10, 10, {1, 2, 3}, tight, &result);
    ASSERT_TRUE(unfinished);
  }
  EXPECT_EQ(PictureBytesInUse(), before) << "a canvas never finished gives its count back";
}

} // namespace
} // namespace vorlamix
