#pragma once
// Start: the choice of a game (a random pick, or the player's own from the
// list) and its launch, through the zoom, the --confirm card and the wait
// after the hand-over (each a screen of its own).
#include "games/Launch.h"

#include <memory>

namespace vorlamix {

class TSteamApp;
struct TPickSettings;

// Picks a game at random and goes on as ChooseGame; returns (0) at once when
// there is no game.
int StartGame(const TPickSettings& pick);
// Shows the game's zoom animation, launches it and ends the program. With
// --confirm the game waits on a card after its zoom: Play launches it, Pick
// another picks again (never a game shown already this time), Back returns
// (0) to the menu. `picked`: a random pick (remembered by --no-repeat), not
// the player's own choice from the list. Returns (0) too when Steam could
// not be asked, which a notice then says.
int ChooseGame(std::shared_ptr<TSteamApp> app, const TPickSettings& pick, bool picked = false);
// Launches the game (after its zoom, unless it has been shown already):
// hands its address to Steam, waits a few seconds showing what was handed
// over, and ends the program. `rememberPick`: a random pick --no-repeat
// remembers once Steam was handed it. Returns only when nothing was handed
// over, with the menu next: Escape or B during the zoom (a line after "Start
// Game" says the start was cancelled), or a failed hand-over (a notice says
// why).
void LaunchGame(const TSteamApp& app, bool zoom = true, bool rememberPick = false);
// Plain words first, the cause after: what the window says when the opener
// did not hand a game to Steam.
TPhrase HandOverFailed(const TSteamApp& app, const TPhrase& why);
// Opens the game's page in the Steam client's library (a Steam game only),
// through the same batch file and opener as a launch; the card stays.
THandOver ShowInSteam(const TSteamApp& app);

} // namespace vorlamix
