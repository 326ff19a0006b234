#include "app/Controls.h"

#include "app/TextButton.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vorlamix {

namespace {

using TRow = std::pair<TControl, TAction>;
using C = TControl;
using A = TAction;

// Escape ends the program from the menu; in the list and its Notices view it
// goes back one screen, as B and Backspace do; in a zoom (before a launch or
// a card) it goes back to the menu, and so does every way out of the card.
constexpr TRow MenuRows[] = {
    {C::Space, A::Start},      {C::Return, A::Start},   {C::PadA, A::Start},    {C::PadStart, A::Start},
    {C::L, A::OpenList},       {C::PadY, A::OpenList},  {C::R, A::Refresh},     {C::PadX, A::Refresh},
    {C::M, A::Music},          {C::PadBack, A::Music},  {C::F11, A::Fullscreen}, {C::Escape, A::EndProgram},
    {C::N, A::OpenNotices},
};
// Letters are typed into the search, so only F11 and the pad's Back/View
// switch anything outside the list. Nothing here picks at random: Space
// does nothing outside a search and is typed inside one, and the pad's Start
// starts the highlighted game, as A does.
constexpr TRow ListRows[] = {
    {C::Backspace, A::Back},   {C::PadB, A::Back},       {C::Escape, A::Back},   {C::Up, A::Up},
    {C::PadUp, A::Up},         {C::Down, A::Down},       {C::PadDown, A::Down},  {C::PageUp, A::PageUp},
    {C::PadLeftShoulder, A::PageUp}, {C::PageDown, A::PageDown}, {C::PadRightShoulder, A::PageDown},
    {C::Home, A::Home},        {C::End, A::End},         {C::Return, A::Choose}, {C::PadA, A::Choose},
    {C::PadStart, A::Choose},  {C::PadX, A::NeverPick},  {C::Delete, A::NeverPick},  {C::PadY, A::OpenNotices}, {C::PadBack, A::Music},
    {C::F11, A::Fullscreen},   {C::PadLeftTrigger, A::PreviousLetter}, {C::PadRightTrigger, A::NextLetter},
};
// While a search is typed the list's rows hold but these: Backspace mends
// the search, Space is part of it, and Escape (B) lets it go before it
// goes back.
constexpr TRow ListSearchRows[] = {
    {C::Backspace, A::Erase}, {C::Space, A::None}, {C::Escape, A::EndSearch}, {C::PadB, A::EndSearch},
};
// The Notices view covers the names: its keys scroll it or close it, and
// none of them acts on a name it hides. Back returns where it was opened
// from (the menu or the names); L and Y, as on the menu, open the names.
constexpr TRow NoticesRows[] = {
    {C::Backspace, A::Back}, {C::PadB, A::Back},     {C::Escape, A::Back},   {C::Return, A::Back},
    {C::Space, A::Back},     {C::PadA, A::Back},     {C::PadY, A::ShowNames}, {C::L, A::ShowNames}, {C::Up, A::Up},
    {C::PadUp, A::Up},       {C::Down, A::Down},     {C::PadDown, A::Down},  {C::PageUp, A::PageUp},
    {C::PadLeftShoulder, A::PageUp}, {C::PageDown, A::PageDown}, {C::PadRightShoulder, A::PageDown},
    {C::Home, A::Home},      {C::End, A::End},       {C::PadBack, A::Music}, {C::F11, A::Fullscreen},
};
// Steam has the game: Escape and B end the wait at once.
constexpr TRow HandOverRows[] = {
    {C::Escape, A::EndProgram}, {C::PadB, A::EndProgram}, {C::Backspace, A::EndProgram},
};
// Nothing is handed to Steam before the zoom ends: Escape and B go back.
constexpr TRow ZoomRows[] = {
    {C::Escape, A::Back}, {C::PadB, A::Back},
};
// Everything but Escape waits for the card, which acts on the first press
// that means something to it.
constexpr TRow ConfirmZoomRows[] = {
    {C::Escape, A::Back},
};
constexpr TRow CardRows[] = {
    {C::Return, A::Play},    {C::PadA, A::Play}, {C::PadStart, A::Play}, {C::Space, A::Another}, {C::PadX, A::Another},
    {C::Backspace, A::Back}, {C::PadB, A::Back}, {C::Escape, A::Back},   {C::F11, A::Fullscreen},
    {C::S, A::ShowInSteam},  {C::PadY, A::ShowInSteam},
};

// The control's row of `rows`, or `otherwise` when it has none.
template <size_t N>
TAction Look(const TRow (&rows)[N], TControl control, TAction otherwise = A::None) {
  const auto found = std::find_if(std::begin(rows), std::end(rows), [&](const TRow& row) { return row.first == control; });
  return found == std::end(rows) ? otherwise : found->second;
}

} // namespace

TAction ActionFor(TScreen screen, TControl control) {
  // In the list, L1 or R1 held makes the d-pad jump by first letter: the
  // triggers' jumps for pads whose triggers are hard to reach or missing.
  if ((screen == TScreen::List || screen == TScreen::ListSearch) && (control == C::PadUp || control == C::PadDown) &&
      (PadButtonHeld(C::PadLeftShoulder) || PadButtonHeld(C::PadRightShoulder)))
    return control == C::PadUp ? A::PreviousLetter : A::NextLetter;
  switch (screen) {
  case TScreen::Menu: return Look(MenuRows, control);
  case TScreen::List: return Look(ListRows, control);
  case TScreen::ListSearch: return Look(ListSearchRows, control, Look(ListRows, control));
  case TScreen::Notices: return Look(NoticesRows, control);
  case TScreen::Zoom: return Look(ZoomRows, control);
  case TScreen::ConfirmZoom: return Look(ConfirmZoomRows, control, A::Keep);
  case TScreen::Card: return Look(CardRows, control);
  case TScreen::HandOver: return Look(HandOverRows, control);
  }
  return A::None;
}

void LeaveScreen() {
  DropPendingInput();
  NewScreen();
  MouseClicked = MouseRightClicked = 0;
}

} // namespace vorlamix
