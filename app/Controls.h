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
  Zoom,       // the chosen game's zoom, launched after it
  ConfirmZoom, // the zoom before a --confirm card
  Card,       // the --confirm card
};

enum class TAction {
  None,
  Start,       // pick a game
  OpenList,
  Refresh,
  Back,        // to the menu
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
  Play,
  Another,     // pick again
  ShowInSteam, // the game's page in the Steam client
  Keep,        // pressed during the zoom: left for the card
};

TAction ActionFor(TScreen screen, TControl control);

} // namespace vorlamix
