#include "platform/Bidi.h"

#include <fribidi.h>

#include <cstdio>
#include <numeric>

namespace vorlamix {

TBidiLine ReorderLine(const std::vector<uint32_t>& cps, TParagraph paragraph) {
  const size_t n = cps.size();
  TBidiLine line;
  line.ParagraphLevel = paragraph == TParagraph::RightToLeft ? 1 : 0;
  line.Levels.assign(n, uint8_t(line.ParagraphLevel));
  line.Order.resize(n);
  std::iota(line.Order.begin(), line.Order.end(), 0u);
  line.Removed.assign(n, false);
  std::vector<FriBidiCharType> types(n);
  bool plain = paragraph != TParagraph::RightToLeft;
  for (size_t i = 0; i < n; ++i) {
    types[i] = fribidi_get_bidi_type(cps[i]);
    line.Removed[i] = FRIBIDI_IS_EXPLICIT_OR_BN(types[i]);
    // Only right-to-left letters, Arabic digits and explicit controls make
    // a line anything but left to right.
    if (FRIBIDI_IS_RTL(types[i]) || FRIBIDI_IS_EXPLICIT(types[i]) || FRIBIDI_IS_ISOLATE(types[i]) ||
        types[i] == FRIBIDI_TYPE_AN)
      plain = false;
  }
  if (plain || n == 0) return line;
  if (paragraph == TParagraph::RightToLeftIfAny) {
    paragraph = TParagraph::Auto;
    for (size_t i = 0; i < n && paragraph == TParagraph::Auto; ++i)
      if (FRIBIDI_IS_LETTER(types[i]) && FRIBIDI_IS_RTL(types[i])) paragraph = TParagraph::RightToLeft;
    if (paragraph == TParagraph::RightToLeft) line.ParagraphLevel = 1;
  }
  // FriBidi counts in int.
  if (n > size_t(INT32_MAX / 2)) return line;
  std::vector<FriBidiBracketType> brackets(n, FRIBIDI_NO_BRACKET);
  for (size_t i = 0; i < n; ++i)
    if (types[i] == FRIBIDI_TYPE_ON) brackets[i] = fribidi_get_bracket(cps[i]);
  FriBidiParType base = paragraph == TParagraph::LeftToRight    ? FRIBIDI_PAR_LTR
                        : paragraph == TParagraph::RightToLeft ? FRIBIDI_PAR_RTL
                                                                : FRIBIDI_PAR_ON;
  std::vector<FriBidiLevel> levels(n, 0);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n), &base, levels.data()) == 0) {
    std::fprintf(stderr, "vorlamix: a line of %zu characters could not be put in display order\n", n);
    return line;
  }
  std::vector<FriBidiStrIndex> order(n);
  std::iota(order.begin(), order.end(), 0);
  // No flags: marks stay where the algorithm puts them; the shaper orders
  // each run's glyphs itself.
  if (fribidi_reorder_line(0, types.data(), FriBidiStrIndex(n), 0, base, levels.data(), nullptr, order.data()) == 0) {
    std::fprintf(stderr, "vorlamix: a line of %zu characters could not be put in display order\n", n);
    return line;
  }
  line.ParagraphLevel = FRIBIDI_DIR_TO_LEVEL(base);
  for (size_t i = 0; i < n; ++i) {
    line.Levels[i] = uint8_t(levels[i]);
    line.Order[i] = uint32_t(order[i]);
  }
  return line;
}

} // namespace vorlamix
