#pragma once
// The games list: Back, the scrolling names with their highlight and marks,
// the search by name, and what the keys, buttons and wheel do to it; its
// Notices view is app/NoticeView.h.
#include "platform/Input.h"

#include <string>
#include <vector>

namespace vorlamix {

struct TPickSettings;

// The list's part of a frame. `typed`: the text typed this frame, for the
// search by name.
void RunListScreen(const std::vector<TControl>& controls, int wheel, const std::string& typed,
                   const TPickSettings& pick);
// Forgets what was typed into the list: a search ends when the list is left.
void EndListSearch();

} // namespace vorlamix
