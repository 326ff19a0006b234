#pragma once
// "Picking from 9 of 60 · split screen · full controller": what the pick is
// over, as the menu and the list show it.
#include <string>

namespace vorlamix {

struct TPickSettings;

// The line (counted again at most four times a second, and at once when the
// filters, the language or the list change), or "" when the pick is over
// every game. Main thread.
const std::string& PickingFromShown(const TPickSettings& pick);
// Draws it at (x, y) in the list's font.
void DrawPickingFrom(const TPickSettings& pick, float x, float y);

} // namespace vorlamix
