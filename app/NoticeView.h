#pragma once
// The notices in the window (games/Notices.h): the newest shows a few
// seconds as a card in the menu's lower right, gone at a click on it; the
// games list keeps all of them behind its "Notices" button (a notice that
// comes while the list is open has its card when the menu is back).
#include "platform/Input.h"

#include <string_view>
#include <vector>

namespace vorlamix {

// The card grows to this many lines for a long notice (no folder a notice
// names is cut); a longer one ends in "…".
inline constexpr int NoticeCardMaxLines = 10;
// How long a notice's card stands, in milliseconds.
inline constexpr unsigned NoticeCardMs = 6000;

// On the menu, at the frame's start, before the screen sees the click: a
// click on the card drawn in the frame last presented dismisses it and is
// used up.
void TakeNoticeClick();
// On the menu, at the frame's end, over everything else. The no-Steam
// message has no card: the empty strip says it.
void DrawNoticeCard();
// A frame without the menu: no card was drawn, so none can be clicked.
void ForgetNoticeCard();
// A menu button and its hint on this frame (its right edge, top and bottom,
// in px): the card keeps clear of it, narrower when it must. Forgotten at
// DrawNoticeCard, card or not.
void KeepNoticeCardClearOf(int right, int top, int bottom);
// The games list's button, and the view of every notice it opens instead
// of the names (shown while NoticesViewShown): each notice whole, newest
// first, scrolled by the wheel and the list's keys; Back, Enter or Space
// close it.
void RunNoticesButton();
// Back from the Notices view: to the menu when it was opened there, else to
// the names.
void CloseNoticesView();
void RunNoticesView(const std::vector<TControl>& controls, int wheel);
extern bool NoticesViewShown;
// The view was opened from the menu (N): Back returns there.
extern bool NoticesFromMenu;

} // namespace vorlamix
