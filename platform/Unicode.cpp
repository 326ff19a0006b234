#include "platform/Unicode.h"

#include "platform/Text.h"

#include <utf8proc.h>

#include <cstdlib>

namespace vorlamix {

uint32_t NextCodepoint(std::string_view text, size_t* at) {
  const size_t i = *at;
  utf8proc_int32_t cp = -1;
  const utf8proc_ssize_t used =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i), utf8proc_ssize_t(text.size() - i), &cp);
  if (used <= 0 || cp < 0) {
    *at = i + 1;
    return ReplacementCharacter;
  }
  *at = i + size_t(used);
  return uint32_t(cp);
}

namespace {

// The cluster rule, character after character: utf8proc's extended grapheme
// breaks, and a break after MaxClusterCharacters in one cluster.
class TClusterBreaks {
public:
  // Whether a cluster ends between `previous` and `next`.
  bool Between(uint32_t previous, uint32_t next) {
    const bool breaks =
        utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(next), &State) ||
        Length >= MaxClusterCharacters;
    if (breaks) State = 0, Length = 0;
    ++Length;
    return breaks;
  }

private:
  utf8proc_int32_t State = 0;
  size_t Length = 1;
};

} // namespace

std::vector<bool> GraphemeBreaks(const std::vector<uint32_t>& cps) {
  std::vector<bool> breaks(cps.size(), true);
  TClusterBreaks rule;
  for (size_t i = 1; i < cps.size(); ++i) breaks[i] = rule.Between(cps[i - 1], cps[i]);
  return breaks;
}

std::vector<size_t> GraphemeEnds(std::string_view text, size_t limit) {
  std::vector<size_t> ends;
  if (text.empty()) return ends;
  size_t at = 0;
  uint32_t previous = NextCodepoint(text, &at);
  TClusterBreaks rule;
  while (at < text.size()) {
    const size_t start = at;
    const uint32_t cp = NextCodepoint(text, &at);
    if (rule.Between(previous, cp)) {
      ends.push_back(start);
      if (start >= limit) return ends;
    }
    previous = cp;
  }
  ends.push_back(text.size());
  return ends;
}

size_t GraphemeStart(std::string_view text, size_t at) {
  if (at >= text.size()) return at;
  size_t start = 0;
  for (const size_t end : GraphemeEnds(text, at)) {
    if (end > at) break;
    start = end;
  }
  return start;
}

std::string_view WithoutLastGrapheme(std::string_view text) {
  const std::vector<size_t> ends = GraphemeEnds(text);
  return text.substr(0, ends.size() >= 2 ? ends[ends.size() - 2] : 0);
}

size_t GraphemeCount(std::string_view text) { return GraphemeEnds(text).size(); }

std::string FoldedKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  bool ascii = true;
  for (const char c : text) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) { // the common case, without the tables
    for (const char c : text) key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    return key;
  }
  // utf8proc takes valid UTF-8 only: each invalid byte becomes U+FFFD first.
  std::string valid;
  valid.reserve(text.size());
  for (size_t at = 0; at < text.size();) AppendUtf8(valid, NextCodepoint(text, &at));
  constexpr auto options = utf8proc_option_t(UTF8PROC_CASEFOLD | UTF8PROC_COMPAT | UTF8PROC_COMPOSE |
                                             UTF8PROC_STRIPMARK | UTF8PROC_IGNORE);
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                             utf8proc_ssize_t(valid.size()), &folded, options);
  if (size < 0 || !folded) return valid;
  const std::string_view result(reinterpret_cast<const char*>(folded), size_t(size));
  // Latin letters with a stroke or ligatures have no decomposition to drop
  // marks from; players type them as their base letters.
  for (size_t at = 0; at < result.size();) {
    const size_t start = at;
    switch (NextCodepoint(result, &at)) {
    case 0xE6: key += "ae"; break;  // æ
    case 0x153: key += "oe"; break; // œ
    case 0xF8: key += 'o'; break;   // ø
    case 0x142: key += 'l'; break;  // ł
    case 0x111: case 0xF0: key += 'd'; break; // đ ð
    case 0xFE: key += "th"; break;  // þ
    case 0x131: key += 'i'; break;  // dotless ı
    default: key.append(result.substr(start, at - start));
    }
  }
  std::free(folded);
  return key;
}

std::string LetterDigitKey(std::string_view text) {
  const std::string folded = FoldedKey(text);
  std::string key;
  key.reserve(folded.size());
  for (size_t at = 0; at < folded.size();) {
    const size_t start = at;
    const uint32_t cp = NextCodepoint(folded, &at);
    if (cp < 0x80) {
      if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) key.push_back(char(cp));
      continue;
    }
    // Letters (Lu to Lo), marks (Mn to Me) and numbers (Nd to No).
    const utf8proc_category_t category = utf8proc_category(utf8proc_int32_t(cp));
    if (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO) key.append(folded, start, at - start);
  }
  return key;
}

std::string FirstCharacterUpper(std::string_view text) {
  if (text.empty()) return {};
  size_t at = 0;
  const uint32_t first = NextCodepoint(text, &at);
  std::string upper;
  AppendUtf8(upper, uint32_t(utf8proc_toupper(utf8proc_int32_t(first))));
  return upper;
}

} // namespace vorlamix
