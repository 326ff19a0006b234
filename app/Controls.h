#pragma once
// What each key and gamepad button does, one table per screen: the screens
// look their controls up here, so a key means one thing on a screen however
// it reaches it, and keyboard and pad share each row.
#include "platform/Input.h"

namespace vorlamix {

enum class TScreen {
  Menu,
  List,       // the games list
  ListSearch, // the games list while a search is being typed
  Notices,    // the games list's Notices view, over the names
  Zoom,       // the chosen game's zoom, launched after it
  ConfirmZoom, // the zoom before a --confirm card
  Card,       // the --confirm card
  HandOver,   // the wait after a game was handed to Steam
};

enum class TAction {
  None,
  Start,       // pick a game
  OpenList,
  OpenNotices, // the Notices view (from the menu through the list)
  Refresh,
  Back,        // one screen back: to the menu, or from the Notices view to where it was opened
  ShowNames,   // from the Notices view to the games list's names
  EndProgram,
  Music,       // on or off
  Fullscreen,  // in or out
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Choose,      // start the highlighted game
  NeverPick,   // the highlighted game out of the pick, or back in
  Erase,       // take back the search's last character
  EndSearch,   // the search typed so far, let go
  PreviousLetter, // to the first name of the previous first letter (no keyboard needed:
                  // a trigger, or the d-pad with L1 or R1 held)
  NextLetter,     // to the first name of the next first letter
  Play,
  Another,     // pick again
  ShowInSteam, // the game's page in the Steam client
  Keep,        // pressed during the zoom: left for the card
};

TAction ActionFor(TScreen screen, TControl control);

// What every screen calls as it is left: the keys, pad buttons, wheel steps,
// typed text and clicks not yet acted on are dropped, so nothing pressed
// during one screen (a zoom, a card) acts on the next.
void LeaveScreen();

} // namespace vorlamix
