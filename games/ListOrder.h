#pragma once
// The games list's order: newest first, as the games were found, or by name
// (--sort name), names compared without case and accents.
#include <string>
#include <string_view>

namespace vorlamix {

enum class TListOrder { Newest, Name };
// Set at start-up (main thread).
extern TListOrder ListOrder;

// A name as the list compares it: lower case, the accents of Latin letters
// dropped ("Ärger" -> "arger", "Æon" -> "aeon"); other characters as they are.
std::string NameKey(std::string_view utf8);

// The place in GameList of the list's row `row`, or -1 past its end. The
// caller holds GameListLock. By name, the order is worked out again only when
// the list has changed; games of one name keep their newest-first order.
int ListRowPlace(int row);

} // namespace vorlamix
