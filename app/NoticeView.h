#pragma once
// The notices in the window (games/Notices.h): the newest shows a few
// seconds as a card under the title, gone at a click on it; the games list
// keeps all of them behind its "Notices" button.
#include "platform/Input.h"

#include <vector>

namespace vorlamix {

// How long a notice's card stands, in milliseconds.
inline constexpr unsigned NoticeCardMs = 6000;

// At the frame's start, before the screens see the click: a click on the
// card dismisses it and is used up.
void TakeNoticeClick();
// At the frame's end, over everything else.
void DrawNoticeCard();
// The games list's button, and the view of every notice it opens instead
// of the names (shown while NoticesViewShown): each notice whole, newest
// first, scrolled by the wheel and the list's keys; Back, Enter or Space
// close it.
void RunNoticesButton();
void RunNoticesView(const std::vector<TControl>& controls, int wheel);
extern bool NoticesViewShown;

} // namespace vorlamix
