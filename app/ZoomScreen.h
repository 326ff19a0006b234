#pragma once
// The zoom: the chosen game's banner grows from the middle of the window
// until it reaches past the left edge, with its name above and the words of
// what comes next below. Its own screen: clicks act on nothing here.
#include "platform/Input.h"

#include <deque>
#include <string>

namespace vorlamix {

class TSteamApp;

// How a zoom ended: run to its end, or sent back to the menu (Escape, or B
// before a launch).
enum class TZoomEnd { Ran, Back };
// The zoom frames of a chosen game: its banner grows from 30 % by 5 % a frame
// until it reaches past the window's left edge. Gives the number of frames.
// Escape (or B, before a launch) ends the zoom, and `end` (when given) says
// so. `beforeCard`: a zoom before a --confirm card, whose other presses are
// kept for the card.
int PlayZoomAnimation(const TSteamApp& app, TZoomEnd* end = nullptr, bool beforeCard = false);
// The words under the zoom: "Starting Game...." or, for a game not
// installed, "Installing Game....".
std::string ZoomLabel(const TSteamApp& app);
// Keys and buttons pressed during the zoom or a card and not yet acted on:
// each card acts on the first that means something to it (main thread).
std::deque<TControl>& KeptForCard();

} // namespace vorlamix
