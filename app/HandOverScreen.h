#pragma once
// The wait after a hand-over: what was handed to Steam, the chosen game's
// banner and the seconds left before the program ends.
#include "games/Launch.h"

#include <string>

namespace vorlamix {

class TSteamApp;

// The words during the wait: "Steam is starting NAME", "Steam will install
// NAME".
std::string HandOverLine(const TSteamApp& app);
// The wait, a frame at a time. Escape, B and the window's close button cut
// it short. False when the opener failed meanwhile; an opener still running
// when the wait ends counts as handed over (it may be Steam itself).
bool WaitAfterHandOver(const TSteamApp& app, THandOver& handOver);

} // namespace vorlamix
