// Names in every script, drawn with the built-in fonts alone (no system font
// is asked), into a real offscreen window: each leaves ink, none loses a
// character, Arabic joins and reads right to left, and a character no font
// has is a box. Runs under Wine as well, where no system font is needed.
#include "assets/Assets.h"
#include "platform/Canvas.h"
#include "platform/FileSys.h"
#include "platform/Graphics.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/TextFit.h"
#include "platform/Translate.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>
#include <thai/thbrk.h>
#include <thai/thwchar.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorlamix {
namespace {

constexpr const char* TitleFontName = "incbin::incbin/Capture it.ttf"; // Latin only
constexpr const char* ListFontName = "incbin::incbin/Arial.ttf";       // adds Greek, Cyrillic, Hebrew
constexpr const char* CjkFontName = "incbin::incbin/DroidSansFallback.ttf";
constexpr const char* ArabicFontName = "incbin::incbin/DejaVuSans.ttf";
constexpr const char* ThaiFontName = "incbin::incbin/NotoSansThai-Regular.ttf";

class ScriptsText : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterAssets();
    UseSystemFonts(false);
    ASSERT_TRUE(Graphics(800, 600, 0)) << "the offscreen window did not open";
    Title = LoadImageFont(TitleFontName, 40, true);
    List = LoadImageFont(ListFontName, 16, true);
    ASSERT_TRUE(Title && List);
  }
  static void TearDownTestSuite() {
    Title.reset();
    List.reset();
    UseSystemFonts(true);
  }

  // Pixels of the drawn frame, in the rows [top, bottom), that are not black.
  struct TInk {
    int Count = 0, Left = 800, Right = -1;
  };
  static TInk InkIn(int top, int bottom) {
    const std::vector<uint8_t> rgba = ReadFramePixels();
    TInk ink;
    for (int y = std::max(0, top); y < std::min(600, bottom); ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * 800 + size_t(x)) * 4];
        if (p[0] + p[1] + p[2] < 96) continue;
        ++ink.Count;
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
      }
    return ink;
  }

  static std::string Joined(const std::vector<TTextRun>& runs) {
    std::string text;
    for (const TTextRun& run : runs) text += run.Text;
    return text;
  }

  static inline std::shared_ptr<TFont> Title, List;
};

struct TName {
  const char* Script;
  const char* Text;
  const char* DrawnBy; // the font that draws its letters in the title font's chain
};

const TName Names[] = {
    {"Japanese kana and kanji", "戦場のヴァルキュリア", CjkFontName},
    {"Simplified Chinese", "仙剑奇侠传七", CjkFontName},
    {"Korean Hangul", "검은사막", CjkFontName},
    {"Cyrillic", "Мор Утопия", ListFontName},
    {"Greek", "Ωμέγα Πρωτόκολλο", ListFontName},
    {"Arabic", "لعبة الصحراء", ArabicFontName},
    {"Hebrew", "משחק המדבר", ListFontName},
    {"Thai with its marks", "เกมผจญภัยที่ยิ่งใหญ่", ThaiFontName},
    {"Latin with accents", "Ça Ärger Ñandú", TitleFontName},
};

TEST_F(ScriptsText, EveryScriptIsShapedByAFontThatHasItAndLosesNoCharacter) {
  SetImageFont(Title);
  for (const TName& name : Names) {
    SCOPED_TRACE(name.Script);
    const std::vector<TTextRun> runs = TextRuns(name.Text);
    ASSERT_FALSE(runs.empty());
    bool drawnByExpected = false;
    for (const TTextRun& run : runs) {
      EXPECT_NE(run.Font, "box") << "\"" << run.Text << "\" has a character no font drew";
      // Each cluster the run was cut into comes out as glyphs, and no glyph is
      // the font's "missing" glyph (index 0).
      EXPECT_EQ(run.ShapedClusters, run.Clusters) << run.Text;
      EXPECT_GE(int(run.Glyphs.size()), run.Clusters) << run.Text;
      EXPECT_EQ(std::count(run.Glyphs.begin(), run.Glyphs.end(), 0u), 0) << run.Text;
      drawnByExpected |= run.Font == name.DrawnBy && run.Text.size() > 2;
    }
    EXPECT_TRUE(drawnByExpected) << "first run drawn by " << runs[0].Font;
    // Reading order again, run by run: nothing is lost or doubled.
    std::vector<TTextRun> reading = runs;
    if (runs.front().RightToLeft) std::reverse(reading.begin(), reading.end());
    EXPECT_EQ(Joined(reading), name.Text);
  }
}

// Numbers as each language writes them (LocalNumber): Arabic's own digits
// and its thousands separator, French's narrow no-break space and the
// no-break space of Russian and others, each drawn by a built-in font in the
// title's chain and the list's, none a box.
TEST_F(ScriptsText, EveryLanguagesNumbersAreDrawnByAFontThatHasThem) {
  for (const auto& font : {Title, List}) {
    SetImageFont(font);
    for (const char* code : {"ar", "fr", "ru", "pl", "de", "en"}) {
      const std::string number = LocalNumber(1234567, code);
      SCOPED_TRACE(std::string(code) + ": " + number);
      const std::vector<TTextRun> runs = TextRuns(number);
      ASSERT_FALSE(runs.empty());
      std::string text;
      for (const TTextRun& run : runs) {
        EXPECT_NE(run.Font, "box") << "\"" << run.Text << "\" has a character no font drew";
        EXPECT_EQ(run.ShapedClusters, run.Clusters) << run.Text;
        EXPECT_EQ(std::count(run.Glyphs.begin(), run.Glyphs.end(), 0u), 0) << run.Text;
        text += run.Text;
      }
      EXPECT_EQ(text, number) << "nothing lost or doubled";
    }
  }
}

TEST_F(ScriptsText, EveryScriptLeavesInkInItsRowAndGrowsWithItsLength) {
  for (const auto& [font, size] : {std::pair{Title, 40}, std::pair{List, 16}}) {
    SetImageFont(font);
    const int lineHeight = TextHeight("x");
    SetColor(255, 255, 255);
    Cls();
    int y = 4;
    std::vector<int> rows;
    for (const TName& name : Names) {
      DrawText(name.Text, 10, float(y));
      rows.push_back(y);
      y += lineHeight;
    }
    for (size_t i = 0; i < std::size(Names); ++i) {
      SCOPED_TRACE(Names[i].Script);
      const int width = TextWidth(Names[i].Text);
      const TInk ink = InkIn(rows[i], rows[i] + lineHeight);
      EXPECT_GT(ink.Count, width / 2) << "the row is (nearly) blank";
      // The ink spans the measured width, give or take a glyph's overhang.
      EXPECT_NEAR(ink.Right - ink.Left, width, size / 2 + 2);
      const std::string twice = std::string(Names[i].Text) + " " + Names[i].Text;
      EXPECT_GT(TextWidth(twice), 2 * width) << "twice the name is over twice as wide";
    }
  }
}

TEST_F(ScriptsText, ArabicJoinsAndReadsRightToLeft) {
  SetImageFont(List);
  const std::string word = "لعبة"; // lam, ain, beh, teh marbuta
  const std::vector<TTextRun> runs = TextRuns(word);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].RightToLeft);
  EXPECT_EQ(runs[0].Font, ArabicFontName);
  ASSERT_EQ(runs[0].Glyphs.size(), 4u);
  // Each letter alone is its isolated form; joined, the word's letters take
  // their initial, medial and final forms instead.
  std::vector<uint32_t> isolated;
  for (size_t at = 0; at < word.size(); at += 2) isolated.push_back(TextRuns(word.substr(at, 2))[0].Glyphs[0]);
  int joined = 0;
  for (size_t i = 0; i < 4; ++i) joined += runs[0].Glyphs[3 - i] != isolated[i];
  EXPECT_EQ(joined, 4) << "every letter of the word is joined to its neighbour";

  // Hebrew does not join: its glyphs are the letters' own, last letter first.
  const std::string hebrew = "שלום";
  const std::vector<TTextRun> hebrewRuns = TextRuns(hebrew);
  ASSERT_EQ(hebrewRuns.size(), 1u);
  std::vector<uint32_t> letters;
  for (size_t at = 0; at < hebrew.size(); at += 2) letters.push_back(TextRuns(hebrew.substr(at, 2))[0].Glyphs[0]);
  std::reverse(letters.begin(), letters.end());
  EXPECT_EQ(hebrewRuns[0].Glyphs, letters);
}

TEST_F(ScriptsText, MixedNamesKeepTheirPartsInOrder) {
  SetImageFont(Title);
  struct TCase {
    const char* Text;
    std::vector<std::string> Runs; // in display order
  };
  const TCase cases[] = {
      {"Half-Life 2: 半条命", {"Half-Life 2: ", "半条命"}},
      // A right-to-left word inside a left-to-right name stays where it is.
      {"Play لعبة now", {"Play ", "لعبة", " ", "now"}},
      // A Hebrew name reads from the right: its number, after it in reading
      // order, is drawn left of it (the space between goes with the Hebrew).
      {"משחק 2", {"2", "משחק "}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> shown;
    for (const TTextRun& run : TextRuns(c.Text)) shown.push_back(run.Text);
    EXPECT_EQ(shown, c.Runs) << c.Text;
  }
  // "Half-Life 2: " is the title font's own, the Chinese the built-in fallback's.
  const std::vector<TTextRun> runs = TextRuns("Half-Life 2: 半条命");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Font, TitleFontName);
  EXPECT_EQ(runs[1].Font, CjkFontName);
  EXPECT_GT(TextWidth("Half-Life 2: 半条命"), TextWidth("Half-Life 2: ") + 2 * 40);
}

TEST_F(ScriptsText, ACharacterNoFontHasIsABoxNeverNothing) {
  SetImageFont(List);
  const std::string unassigned = "\xCD\xB8"; // U+0378, no character at all
  const std::string name = "A" + unassigned + "B";
  const std::vector<TTextRun> runs = TextRuns(name);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].Font, "box");
  EXPECT_GT(TextWidth(name), TextWidth("AB") + 4) << "the box takes room";
  SetColor(255, 255, 255);
  Cls();
  DrawText(unassigned, 100, 100);
  const TInk ink = InkIn(100, 100 + TextHeight("x"));
  EXPECT_GT(ink.Count, 12) << "the box is drawn";
  EXPECT_GE(ink.Left, 100);
}

// A damaged name (a Latin-1 byte, stray continuation bytes, a cut sequence):
// each byte that starts no character is one U+FFFD, drawn, never eaten.
TEST_F(ScriptsText, InvalidBytesAreCharactersDrawnAsReplacementMarks) {
  struct TCase {
    std::string bytes;
    std::vector<uint32_t> decoded;
  };
  const TCase cases[] = {
      {"Caf\xE9", {'C', 'a', 'f', 0xFFFD}},
      {"\x80\x80", {0xFFFD, 0xFFFD}},
      {"\xE6\x88x", {0xFFFD, 0xFFFD, 'x'}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}}, // overlong "/"
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate
      {"\xE6\x88\xA6", {0x6226}},
  };
  for (const TCase& c : cases) {
    std::vector<uint32_t> decoded;
    for (size_t at = 0; at < c.bytes.size();) decoded.push_back(NextCodepoint(c.bytes, &at));
    EXPECT_EQ(decoded, c.decoded) << testing::PrintToString(c.bytes);
  }
  SetImageFont(List);
  const std::string damaged(300, '\x80');
  EXPECT_GT(TextWidth(damaged.substr(0, 3)), TextWidth("") + 12) << "three marks take room";
  SetColor(255, 255, 255);
  Cls();
  DrawText(damaged.substr(0, 3), 100, 100);
  EXPECT_GT(InkIn(100, 100 + TextHeight("x")).Count, 20) << "and are drawn";
}

// Cuts fall between grapheme clusters: never inside a character, never
// between a letter and its accent, the two halves of a flag or a joined emoji.
TEST(GraphemeStart, CutsBetweenClustersAndAStrayByteIsOne) {
  struct TCase {
    std::string text;
    size_t at, start;
  };
  const std::string marks = "e" + [] {
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "\xCC\x81";
    return many;
  }();
  const TCase cases[] = {
      {"\xE6\x88\xA6\xE5\xA0\xB4", 1, 0},         // 戦場
      {"\xE6\x88\xA6\xE5\xA0\xB4", 3, 3},
      {"\xE6\x88\xA6\xE5\xA0\xB4", 5, 3},
      {"\xE6\x88\xA6\xE5\xA0\xB4", 6, 6},         // the end
      {std::string(300, '\x80'), 256, 256},      // a run of stray bytes is cut anywhere
      {"\xF0\x9F\x98\x80\x80\x80", 5, 5},          // past a whole emoji, a stray byte
      {"ae\xCC\x81x", 3, 1},                     // e and its combining acute
      {"a\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5" "b", 5, 1}, // the flag's two letters
      {"a\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5" "b", 9, 9},
      {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8!", 6, 0}, // Hangul jamo make one syllable
      {marks, 64, 1 + 31 * 2},                   // a cluster ends after 32 characters
  };
  for (const TCase& c : cases)
    EXPECT_EQ(GraphemeStart(c.text, c.at), c.start) << testing::PrintToString(c.text.substr(0, 16)) << " at " << c.at;
  EXPECT_EQ(WithoutLastGrapheme("Pok\xC3\xA9mon\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"), "Pok\xC3\xA9mon") << "a flag is erased whole";
  EXPECT_EQ(WithoutLastGrapheme("ae\xCC\x81"), "a") << "a letter with its accent";
  EXPECT_EQ(WithoutLastGrapheme("a\x80"), "a") << "a stray byte alone";
}

TEST_F(ScriptsText, ALongNameFitsItsWidthEndingInAnEllipsis) {
  SetImageFont(List);
  std::string name;
  while (name.size() < 600) name += "戦場のヴァルキュリア Valkyria ";
  const std::string fitted = FitText(name, 300);
  EXPECT_LE(TextWidth(fitted), 300);
  EXPECT_GT(TextWidth(fitted), 300 - 40) << "no more is cut than needed";
  ASSERT_TRUE(fitted.ends_with("\xE2\x80\xA6"));
  EXPECT_EQ(name.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0) << "cut between characters";
  EXPECT_EQ(FitText("Portal 2", 300), "Portal 2") << "a name that fits is itself";
  const std::string megabyte(1 << 20, 'x');
  const std::string cut = FitText(megabyte, 300);
  EXPECT_LE(TextWidth(cut), 300);
  EXPECT_GT(TextWidth(cut), 300 - 20);
  EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6")) << "a megabyte without a space is cut too";
}

TEST_F(ScriptsText, ATitleCardsCanvasDrawsEveryScript) {
  auto font = TCanvasFont::Load(ListFontName, 24);
  ASSERT_TRUE(font);
  const TImageLimits limits;
  for (const TName& name : Names) {
    SCOPED_TRACE(name.Script);
    auto canvas = TCanvas::Create(460, 60, {0, 0, 0}, limits);
    ASSERT_TRUE(canvas);
    canvas->Text(*font, name.Text, 10, 40, {255, 255, 255});
    const std::shared_ptr<TImage> image = canvas->Finish();
    ASSERT_TRUE(image);
    int ink = 0;
    const std::vector<uint8_t>& rgba = image->Pixels();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) ink += rgba[i] + rgba[i + 1] + rgba[i + 2] >= 96;
    EXPECT_GT(ink, font->Width(name.Text) / 2);
  }
}

} // namespace
} // namespace vorlamix

namespace vorlamix {
namespace {

// In a right-to-left window a sentence that holds any right-to-left letter
// reads from the right even when it begins with a Latin word ("Steam Deck:
// ..." in Arabic), while a Latin name alone keeps its own direction; a
// left-to-right window leaves both as the first strong letter says.
TEST_F(ScriptsText, ARightToLeftWindowReadsItsSentencesFromTheRight) {
  SetImageFont(List);
  const std::string sentence = "Steam Deck: \xD9\x82\xD8\xA7\xD8\xA8\xD9\x84\xD8\xA9"; // "Steam Deck: قابلة"
  const auto firstRun = [](const std::string& text) {
    const std::vector<TTextRun> runs = TextRuns(text);
    return runs.empty() ? std::string() : runs.front().Text;
  };
  for (const auto& [language, first] : {std::pair{"en", "Steam Deck: "}, std::pair{"qps_mirror", "\xD9\x82\xD8\xA7\xD8\xA8\xD9\x84\xD8\xA9"}}) {
    ASSERT_TRUE(UseLanguage(language, ""));
    EXPECT_EQ(firstRun(sentence), first) << language << ": the leftmost run";
    const std::vector<TTextRun> name = TextRuns("Portal 2: Lab!");
    ASSERT_EQ(name.size(), 1u) << language;
    EXPECT_EQ(name.front().Text, "Portal 2: Lab!") << language << ": a Latin name stays as it is";
    EXPECT_FALSE(name.front().RightToLeft) << language;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
}

// libthai's own word boundaries of a Thai text (no spaces in it), as byte
// offsets: every Thai letter is three bytes of UTF-8.
std::vector<size_t> LibthaiBoundaries(const std::string& thai) {
  std::string tis;
  for (size_t at = 0; at + 2 < thai.size(); at += 3) {
    const char32_t c = char32_t(thai[at] & 0x0F) << 12 | char32_t(thai[at + 1] & 0x3F) << 6 | char32_t(thai[at + 2] & 0x3F);
    tis += char(th_uni2tis(thwchar_t(c)));
  }
  // The dictionary the program reads: beside it (Windows), else the system's.
  const std::string beside = ProgramFolder() + "/thbrk.tri";
  ThBrk* brk = th_brk_new(FileType(beside) == 1 ? beside.c_str() : nullptr);
  EXPECT_NE(brk, nullptr) << "libthai's dictionary";
  std::vector<int> found(tis.size() + 1);
  const int n = brk ? th_brk_find_breaks(brk, reinterpret_cast<const thchar_t*>(tis.c_str()), found.data(), found.size()) : 0;
  if (brk) th_brk_delete(brk);
  std::vector<size_t> offsets;
  for (int i = 0; i < n; ++i) offsets.push_back(size_t(found[size_t(i)]) * 3);
  return offsets;
}

// A notice in Thai, which writes no spaces between words, wrapped at many
// widths with the real Thai font: every line ends where libthai puts a word
// boundary, never inside a word, and the lines put back together are the
// text.
TEST_F(ScriptsText, ThaiLinesBreakOnlyAtTheWordBoundariesLibthaiGives) {
  const std::string thai = "ไม่พบการติดตั้งสตีมในโฟลเดอร์ที่คุณเลือกโปรดตรวจสอบการตั้งค่าของคุณอีกครั้ง";
  const std::vector<size_t> boundaries = LibthaiBoundaries(thai);
  ASSERT_GT(boundaries.size(), 8u) << "libthai found the words";
  auto font = TCanvasFont::Load(ThaiFontName, 16);
  ASSERT_TRUE(font);
  const auto width = [&](std::string_view piece) { return font->Width(piece); };
  for (int maxWidth = 90; maxWidth <= 420; maxWidth += 15) {
    SCOPED_TRACE("width " + std::to_string(maxWidth));
    const std::vector<std::string> lines = WrapText(thai, maxWidth, 40, width);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(width(lines[i]), maxWidth) << lines[i];
      joined += lines[i];
      if (i + 1 < lines.size()) {
        EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), joined.size()))
            << "a line ends inside a word: " << lines[i] << " | " << lines[i + 1];
      }
    }
    EXPECT_EQ(joined, thai);
  }
}

} // namespace
} // namespace vorlamix
