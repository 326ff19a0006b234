#pragma once
// A game's id, one unsigned type from Steam's files to the player's lists and
// the screens: a Steam app id, or the 32-bit id Steam gives a game the player
// added (a shortcut; its top bit is set, so it never fits a signed number).
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlamix {

using TAppId = uint32_t;

// The id that `text` is, whole: decimal digits alone, 1 to 4294967295.
// Nothing for anything else (a sign, a space, a fraction, 0, too large).
std::optional<TAppId> ParseAppId(std::string_view text);

} // namespace vorlamix
