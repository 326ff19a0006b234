#pragma once
// Text broken into lines of a width, for every screen and for pictures drawn
// off the window alike: the width of a piece is the caller's measure (the
// window's font, a canvas font). Every cut falls between grapheme clusters
// and is found by binary search; what is left out shows as "…".
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// How far into a text a fit or a wrap looks for its cut, in bytes for each
// pixel of the width: no glyph of the program's fonts is under a pixel wide
// for four bytes of text, so the cut is always inside this window.
inline constexpr size_t FitBytesPerPixel = 4;
// That window for a width of `maxWidth` pixels, in bytes.
inline constexpr size_t FitWindow(int maxWidth) { return size_t(maxWidth > 1 ? maxWidth : 1) * FitBytesPerPixel + 64; }

// The text broken into lines of at most `maxWidth` pixels, at word breaks
// where it can be, within a word where a word alone is too wide; at most
// `maxLines`, the last one ending in "…" when the name goes on.
std::vector<std::string> WrapText(std::string_view text, int maxWidth, int maxLines,
                                  const std::function<int(std::string_view)>& width);

// The text as one line of at most `maxWidth` pixels: whole when it fits,
// else its longest start that fits with "…" after it (trailing spaces
// dropped; only "…" when not one cluster fits).
std::string FitLine(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width);

} // namespace vorlamix
