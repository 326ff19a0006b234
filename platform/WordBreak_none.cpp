#include "platform/WordBreak.h"

namespace vorlamix {

// A build without libthai (the portable folder's start-up tools): Thai lines
// break by width, inside words.
std::vector<size_t> ThaiWordBreaks(std::string_view, size_t) { return {}; }

} // namespace vorlamix
