#pragma once
// The menu: the banner strip with the scan's progress (or where Steam was
// looked for), the "Picking from" line, and Start, Games List, Refresh and
// Exit with their keys.
#include "platform/Input.h"

#include <vector>

namespace vorlamix {

struct TPickSettings;

// The menu's part of a frame: drawn, and what its clicks and the frame's
// keys do. True when the program is to end once the frame is presented
// (Escape).
bool RunMenuScreen(const std::vector<TControl>& controls, const TPickSettings& pick);

} // namespace vorlamix
