#include "platform/TextFit.h"

#include "platform/Unicode.h"
#include "platform/WordBreak.h"

#include <algorithm>

namespace vorlamix {
namespace {

// The longest start of `text` (cut between grapheme clusters) that fits
// `maxWidth` with `tail` after it; at least `least` clusters. Widths grow
// with the cut, so a binary search finds it in a few measures, even for a
// long name.
size_t FittingCut(std::string_view text, std::string_view tail, int maxWidth, size_t least,
                  const std::function<int(std::string_view)>& width) {
  // Past the window nothing fits (see FitBytesPerPixel), so a megabyte
  // without a space costs what a line does.
  const size_t window = FitWindow(maxWidth);
  std::vector<size_t> cuts{0};
  for (const size_t end : GraphemeEnds(text, window))
    if (end <= window || cuts.size() == 1) cuts.push_back(end);
  size_t low = std::min(least, cuts.size() - 1), high = cuts.size() - 1;
  const auto fits = [&](size_t cut) {
    std::string_view kept = text.substr(0, cut);
    if (!tail.empty())
      while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    return width(std::string(kept) + std::string(tail)) <= maxWidth;
  };
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (fits(cuts[middle])) low = middle;
    else high = middle - 1;
  }
  return cuts[low];
}

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

// Each line is put in display order alone, so an isolate (a name or a path
// in a right-to-left sentence: U+2066..U+2068 up to U+2069) that a break
// cuts is closed at the end of its line and opened again on the next: the
// cut name keeps its own direction on both.
void BalanceIsolates(std::vector<std::string>& lines) {
  constexpr std::string_view Pdi = "\xE2\x81\xA9";
  std::vector<std::string_view> open; // the initiators still open, outermost first
  for (std::string& line : lines) {
    std::string reopened;
    for (const std::string_view initiator : open) reopened += initiator;
    for (size_t at = 0; at + 2 < line.size(); ++at) {
      if (line[at] != '\xE2' || line[at + 1] != '\x81') continue;
      const char last = line[at + 2];
      if (last == '\xA6' || last == '\xA7' || last == '\xA8')
        open.push_back(last == '\xA6' ? "\xE2\x81\xA6" : last == '\xA7' ? "\xE2\x81\xA7" : "\xE2\x81\xA8");
      else if (last == '\xA9' && !open.empty())
        open.pop_back();
    }
    line = reopened + line;
    for (size_t i = 0; i < open.size(); ++i) line += Pdi;
  }
}

} // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth, int maxLines,
                                  const std::function<int(std::string_view)>& width) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  const auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  rest = trim(rest);
  // Nothing past this many bytes fits on one line; a longer rest is never
  // measured whole.
  const size_t window = FitWindow(maxWidth);
  // Thai writes no spaces between words: its word boundaries, found once for
  // as much of the text as the lines can hold, are breaks as spaces are.
  const std::vector<size_t> thai =
      ThaiWordBreaks(text, maxLines > 0 ? (size_t(maxLines) + 1) * window : 0);
  while (!rest.empty() && int(lines.size()) < maxLines) {
    const bool last = int(lines.size()) == maxLines - 1;
    if (rest.size() <= window && width(rest) <= maxWidth) {
      lines.emplace_back(rest);
      break;
    }
    // The most whole words that fit: a line may end before a space or at a
    // boundary between two Thai words.
    const size_t offset = size_t(rest.data() - text.data());
    std::vector<size_t> ends;
    for (size_t space = rest.find(' '); space != std::string_view::npos && space <= window;
         space = rest.find(' ', space + 1))
      ends.push_back(space);
    for (auto at = std::upper_bound(thai.begin(), thai.end(), offset); at != thai.end() && *at - offset <= window; ++at)
      ends.push_back(*at - offset);
    std::sort(ends.begin(), ends.end());
    size_t cut = 0;
    for (const size_t end : ends) {
      if (width(rest.substr(0, end)) > maxWidth) break;
      cut = end;
    }
    if (last) {
      const std::string_view kept = cut > 0 ? rest.substr(0, cut) : rest;
      const size_t fit = FittingCut(kept, Ellipsis, maxWidth, 1, width);
      lines.push_back(std::string(trim(kept.substr(0, fit))) + std::string(Ellipsis));
      break;
    }
    if (cut == 0) cut = FittingCut(rest, "", maxWidth, 1, width); // one word too wide: cut inside it
    lines.emplace_back(trim(rest.substr(0, cut)));
    rest = trim(rest.substr(cut));
  }
  if (lines.size() > 1 && text.find("\xE2\x81") != std::string_view::npos) BalanceIsolates(lines);
  return lines;
}

std::string FitLine(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width) {
  const size_t window = FitWindow(maxWidth);
  if (text.size() <= window && width(text) <= maxWidth) return std::string(text);
  std::string_view kept = text.substr(0, FittingCut(text, Ellipsis, maxWidth, 0, width));
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept) + std::string(Ellipsis);
}

} // namespace vorlamix
