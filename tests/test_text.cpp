#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/TextFit.h"

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

// 0 means not found, and a start below 1 counts as 1. From 3, the "b" at 2 is passed over and the
// one at 5 is found.
TEST(Text, FindIsOneBasedAndStartsAtOrAfter) {
  struct TCase { const char* text; const char* what; int start; int expected; };
  const TCase cases[] = {
      {"abcabc", "b", 1, 2}, {"abcabc", "b", 3, 5}, {"abcabc", "b", 6, 0}, {"abc", "x", 1, 0},
      {"abc", "a", -5, 1},   {"abc", "c", 3, 3},   {"abc", "c", 4, 0},   {"", "a", 1, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Find(c.text, c.what, c.start), c.expected) << "Find(\"" << c.text << "\", \"" << c.what << "\", " << c.start << ")";
}

// A negative size takes the rest of the text. Places before the first still use up size: position
// 0 with size 2 covers 0 and 1, which leaves "a".
TEST(Text, MidClipsToTheText) {
  struct TCase { const char* text; int pos; int size; const char* expected; };
  const TCase cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 2, -1, "bcdef"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 2, ""},
      {"abcdef", 0, 2, "a"},   {"abcdef", 3, 0, ""},       {"abcdef", -1, -7, "abcdef"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Mid(c.text, c.pos, c.size), c.expected) << "Mid(\"" << c.text << "\", " << c.pos << ", " << c.size << ")";
}

// A relative path's steps, either separator, and the steps that would leave
// the folder refused.
TEST(Text, PathStepsOfARelativePath) {
  EXPECT_EQ(PathSteps("appcache\\librarycache/10\\\\header.jpg"),
            (std::vector<std::string>{"appcache", "librarycache", "10", "header.jpg"}));
  // A path without any step is refused, as is a step that is exactly "." or ".."; dots inside a
  // name, as in "a..b", are ordinary.
  for (const char* bad : {"", "\\", "a\\..\\b", "./a", "a/."}) EXPECT_FALSE(PathSteps(bad)) << bad;
  EXPECT_EQ(PathSteps("a..b"), std::vector<std::string>{"a..b"});
}

TEST(Text, LeftRightLowerReplaceSplitTrim) {
  EXPECT_EQ(Left("abc", 2), "ab");
  EXPECT_EQ(Left("abc", 9), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 0), "");
  EXPECT_EQ(Lower("HTTP:\xC4"), "http:\xC4"); // only ASCII letters change
  EXPECT_EQ(Replace("aaaa", "aa", "b"), "bb"); // left to right, no overlaps
  EXPECT_EQ(Replace("http:\\/\\/h", "\\", ""), "http://h");
  EXPECT_EQ(Split("a\t\tb", '\t'), (std::vector<std::string>{"a", "", "b"}));
  // The length 9 is given so that the final zero byte belongs to the text and is trimmed as well.
  EXPECT_EQ(Trim(std::string_view("\x01 \tx y\r\n\0", 9)), "x y");
  EXPECT_EQ(Trim("   "), "");
}

// "$" starts hex and "%" binary, after any sign, and reading stops at the first character that is
// no digit: "%12" is 1. Values wrap to 32 bits, so 4294967295 is -1.
TEST(Text, ToIntReadsSignDecimalHexAndBinary) {
  struct TCase { const char* text; int expected; };
  const TCase cases[] = {
      {"42", 42},       {"  -17x", -17}, {"+8", 8},       {"12abc", 12},  {"$FF", 255},   {"$ff", 255},
      {"%101", 5},      {"-$10", -16},   {"abc", 0},      {"", 0},        {"  ", 0},      {"1.5", 1},
      {"4294967295", -1}, {"$FFFFFFFF", -1}, {"2147483648", -2147483647 - 1}, {"$G", 0}, {"%12", 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(ToInt(c.text), c.expected) << "ToInt(\"" << c.text << "\")";
}

// Eof is asked before each read, so empty input gives no lines at all.
std::vector<std::string> Lines(std::string_view bytes) {
  TReadStream stream(std::vector<char>(bytes.begin(), bytes.end()));
  std::vector<std::string> lines;
  while (!stream.Eof()) lines.push_back(stream.ReadLine());
  return lines;
}

TEST(Text, LinesEndAtLineFeedZeroByteOrEndAndDropCarriageReturns) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\nb\n"), (V{"a", "b"})); // no extra empty last line
  EXPECT_EQ(Lines("a\r\nb"), (V{"a", "b"}));
  // Seven bytes include the literal's own closing zero, which ends "c" and adds no empty line
  // after it.
  EXPECT_EQ(Lines(std::string_view("a\0b\n\nc", 7)), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Lines("x\ry\r\n"), (V{"xy"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("\n"), (V{""}));
}

} // namespace
} // namespace vorlamix

namespace vorlamix {
namespace {

// A name or a path isolated inside a right-to-left sentence keeps its own
// direction on every line a wrap cuts it onto: each line closes the
// isolates it leaves open and the next opens them again, so every line is
// balanced (lines are put in display order one by one).
TEST(Text, AWrapCuttingAnIsolateClosesItAndOpensItAgain) {
  const std::string fsi = "\xE2\x81\xA8", pdi = "\xE2\x81\xA9";
  // One pixel a byte, the controls none.
  const auto width = [](std::string_view piece) {
    int w = 0;
    for (size_t i = 0; i < piece.size(); ++i) w += piece.compare(i, 3, "\xE2\x81\xA8") && piece.compare(i, 3, "\xE2\x81\xA9");
    return w;
  };
  const std::string text = "settings passed over " + fsi + "/tmp/a long/path/to vorlamix.conf" + pdi + " here";
  const std::vector<std::string> lines = WrapText(text, 14, 8, width);
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    int depth = 0;
    for (size_t at = 0; (at = line.find("\xE2\x81", at)) != std::string::npos; at += 3) {
      depth += line.compare(at, 3, fsi) == 0 ? 1 : line.compare(at, 3, pdi) == 0 ? -1 : 0;
      EXPECT_GE(depth, 0) << line;
    }
    EXPECT_EQ(depth, 0) << "unbalanced: " << line;
    joined += line + " ";
  }
  // Without its reopened controls the text reads as it was.
  std::string plain = Replace(Replace(joined, fsi, ""), pdi, "");
  EXPECT_EQ(Replace(plain, " ", ""), Replace(Replace(Replace(text, fsi, ""), pdi, ""), " ", ""));
  // A text without isolates is left as it was cut.
  for (const std::string& line : WrapText("one two three four five six", 9, 8, width))
    EXPECT_EQ(line.find("\xE2\x81"), std::string::npos) << line;
}

} // namespace
} // namespace vorlamix
