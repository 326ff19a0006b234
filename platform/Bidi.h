#pragma once
// Display order of one line of mixed-direction text: the Unicode
// Bidirectional Algorithm (UAX #9, brackets and explicit controls included)
// by FriBidi, for every line the fonts lay out.
#include <cstdint>
#include <vector>

namespace vorlamix {

// Auto: the first strong letter's direction. RightToLeftIfAny: right to left
// when any letter is (a right-to-left window's sentence, which may begin
// with "Steam Deck:"), else as Auto (a Latin name alone).
enum class TParagraph { Auto, LeftToRight, RightToLeft, RightToLeftIfAny };

struct TBidiLine {
  int ParagraphLevel = 0;        // 0 left to right, 1 right to left
  std::vector<uint8_t> Levels;   // each character's level, trailing white space reset (rule L1)
  std::vector<uint32_t> Order;   // character indices from left to right, removed ones included
  std::vector<bool> Removed;     // explicit controls and boundary neutrals: they show nothing
};

TBidiLine ReorderLine(const std::vector<uint32_t>& cps, TParagraph paragraph = TParagraph::Auto);

} // namespace vorlamix
