// Unicode's own conformance files (Debian's unicode-data) through the
// program's text code: grapheme clusters (UAX #29) as every cut and erase
// sees them, and the display order of mixed-direction lines (UAX #9) as the
// fonts lay them out.
#include "platform/Bidi.h"
#include "platform/Text.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorlamix;

namespace {

// A file that cannot be opened gives an empty list, not an error, so each test asserts a minimum
// count before its loop; without that, a missing file would pass with no cases run. Kept lines
// hold their outer spaces, since Trim only decides whether a line is blank.
std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream file(std::string(VX_UNICODE_DATA) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (const size_t comment = line.find('#'); comment != std::string::npos) line.resize(comment);
    if (!Trim(line).empty()) lines.push_back(line);
  }
  return lines;
}

// Words are split on whitespace and read as base 16, so "05D0 0020" gives {0x5D0, 0x20}. A word
// that does not start with a hex digit makes std::stoul throw, which fails the test.
std::vector<uint32_t> HexList(const std::string& field) {
  std::vector<uint32_t> values;
  std::istringstream in(field);
  for (std::string word; in >> word;) values.push_back(uint32_t(std::stoul(word, nullptr, 16)));
  return values;
}

} // namespace

TEST(Graphemes, AgreeWithUnicodesGraphemeBreakTest) {
  const std::vector<std::string> lines = DataLines("auxiliary/GraphemeBreakTest.txt");
  ASSERT_GT(lines.size(), 500u) << "GraphemeBreakTest.txt from unicode-data";
  int agreed = 0, throughUtf8 = 0;
  for (const std::string& line : lines) {
    // "÷ 0020 × 0308 ÷ 0020 ÷": ÷ a break, × none.
    std::vector<uint32_t> cps;
    // expected[i] says whether a cluster starts at cps[i]. The example above gives {true, false,
    // true}; the closing ÷ has no code point after it and so adds no entry.
    std::vector<bool> expected;
    std::istringstream in(line);
    bool breakBefore = true;
    for (std::string word; in >> word;) {
      if (word == "\xC3\xB7") breakBefore = true;
      else if (word == "\xC3\x97") breakBefore = false;
      else {
        cps.push_back(uint32_t(std::stoul(word, nullptr, 16)));
        expected.push_back(breakBefore);
      }
    }
    const std::vector<bool> got = GraphemeBreaks(cps);
    EXPECT_EQ(got, expected) << line;
    agreed += got == expected;
    // The same through UTF-8, where the text can be written (no surrogates).
    bool encodable = true;
    std::string text;
    std::vector<size_t> ends;
    for (size_t i = 0; i < cps.size(); ++i) {
      encodable &= cps[i] < 0xD800 || cps[i] > 0xDFFF;
      // The offset is taken before cps[i] is appended, so it is the byte where the previous
      // cluster ends. For 0020 0308 0020 the break at i = 2 records 1 + 2 = 3, and the push after
      // the loop records 4. The break at i = 0 ends nothing and is skipped.
      if (i > 0 && expected[i]) ends.push_back(text.size());
      AppendUtf8(text, cps[i]);
    }
    ends.push_back(text.size());
    // Cases with surrogates were already compared as code points above, so they count in agreed
    // but not in throughUtf8.
    if (!encodable) continue;
    EXPECT_EQ(GraphemeEnds(text), ends) << line;
    throughUtf8 += GraphemeEnds(text) == ends;
  }
  std::printf("GraphemeBreakTest.txt: %d of %zu cases agree (%d through UTF-8)\n", agreed, lines.size(), throughUtf8);
}

TEST(Bidi, AgreesWithUnicodesBidiCharacterTest) {
  const std::vector<std::string> lines = DataLines("BidiCharacterTest.txt");
  ASSERT_GT(lines.size(), 90000u) << "BidiCharacterTest.txt from unicode-data";
  int agreed = 0, shown = 0;
  for (const std::string& line : lines) {
    // code points; direction (0 LTR, 1 RTL, 2 auto); paragraph level;
    // levels ("x" removed); visual order of the characters not removed.
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
    // The fields are indexed directly below, so a line of another shape stops the test here.
    ASSERT_EQ(fields.size(), 5u) << line;
    const std::vector<uint32_t> cps = HexList(fields[0]);
    const TParagraph direction = fields[1] == "0" ? TParagraph::LeftToRight
                                 : fields[1] == "1" ? TParagraph::RightToLeft
                                                    : TParagraph::Auto;
    const TBidiLine got = ReorderLine(cps, direction);
    bool same = got.ParagraphLevel == std::stoi(fields[2]);
    std::istringstream levels(fields[3]);
    size_t i = 0;
    // An "x" still advances i, which keeps later levels lined up with their characters.
    for (std::string level; levels >> level; ++i)
      if (level != "x") same &= i < got.Levels.size() && got.Levels[i] == std::stoi(level);
    // Catches a level list shorter or longer than the text, which the loop alone could let
    // through.
    same &= i == cps.size();
    std::vector<uint32_t> order;
    // Order holds indexes into cps and may still name removed characters, which the expected list
    // leaves out.
    for (const uint32_t index : got.Order)
      if (!got.Removed[index]) order.push_back(index);
    std::vector<uint32_t> expected;
    std::istringstream visual(fields[4]);
    for (uint32_t index; visual >> index;) expected.push_back(index);
    same &= order == expected;
    agreed += same;
    // Only the first 20 mismatches are printed; the rest still fail the test through the final
    // count.
    if (!same && ++shown <= 20) ADD_FAILURE() << "differs from the standard: " << line;
  }
  std::printf("BidiCharacterTest.txt: %d of %zu cases agree\n", agreed, lines.size());
  EXPECT_EQ(agreed, int(lines.size()));
}
