#pragma once
// Where a line may break in a text with no spaces between its words: Thai's
// word boundaries, found by libthai's dictionary breaker (a dictionary of
// about 600 KB, the system's or the copy beside the program).
#include <cstddef>
#include <string_view>
#include <vector>

namespace vorlamix {

// The byte offsets in `text` (UTF-8), ascending, where one Thai word ends and
// the next begins inside a run of Thai letters; none outside Thai. Only the
// first `limit` bytes are looked at. Empty when no dictionary could be had
// (said once on standard output): lines then break inside a word as for any
// word too wide.
std::vector<size_t> ThaiWordBreaks(std::string_view text, size_t limit);

} // namespace vorlamix
