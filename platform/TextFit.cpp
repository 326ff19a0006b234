#include "platform/TextFit.h"

#include "platform/Unicode.h"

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
  while (!rest.empty() && int(lines.size()) < maxLines) {
    const bool last = int(lines.size()) == maxLines - 1;
    if (rest.size() <= window && width(rest) <= maxWidth) {
      lines.emplace_back(rest);
      break;
    }
    // The most whole words that fit.
    size_t cut = 0;
    for (size_t space = rest.find(' '); space != std::string_view::npos && space <= window;
         space = rest.find(' ', space + 1)) {
      if (width(rest.substr(0, space)) > maxWidth) break;
      cut = space;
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
