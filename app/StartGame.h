#pragma once
// Start: the pick, the chosen game's zoom animation and its launch.
#include "app/PadHints.h"
#include "games/Launch.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// remembers, written once the zoom has run. Returns only when nothing was
// handed over, with the menu next: Escape or B during the zoom (a line after
// "Start Game" says the start was cancelled), or a failed hand-over (a
// notice says why).
void LaunchGame(const TSteamApp& app, bool zoom = true, bool rememberPick = false);
// The words under the zoom ("Starting Game...." or, for a game not
// installed, "Installing Game....") and during the wait after the hand-over
// ("Steam is starting NAME", "Steam will install NAME").
std::string ZoomLabel(const TSteamApp& app);
std::string HandOverLine(const TSteamApp& app);
// "Picking from 9 of 60 · split screen · full controller" as the menu and
// the list show it (counted again at most four times a second), or "" when
// the pick is over every game. Main thread.
const std::string& PickingFromShown(const TPickSettings& pick);
// Draws it at (x, y) in the list's font.
void DrawPickingFrom(const TPickSettings& pick, float x, float y);
// Plain words first, the cause after: what the window says when the opener
// did not hand a game (or its page) to Steam.
TPhrase HandOverFailed(const TSteamApp& app, const TPhrase& why);

// The card's row of buttons (Play, Pick another, Back), each followed by its
// hint for the input in use. In English they stand at their own x (66, 226,
// 546); a longer word pushes the buttons after it right, and a row that
// would still pass the window's right edge takes the buttons' font 4 px
// smaller at a time, down to HeadingMinSize. In the current font.
struct TCardRowButton {
  std::string_view Text;
  THint Hint;
  int X = 0;            // where it stands when there is room
  bool Enabled = true;  // a grey button shows no hint
};
struct TCardRow {
  int Size = 40; // the buttons' font size, px
  std::vector<int> X;
};
TCardRow LayOutCardRow(std::span<const TCardRowButton> buttons);
TPhrase PageFailed(const TSteamApp& app, const TPhrase& why);
// How a zoom ended: run to its end, or sent back to the menu (Escape, or B
// before a launch).
enum class TZoomEnd { Ran, Back };
// What the --confirm card says of the game, a line each: not installed,
// genres by Steam's names, the Deck rating in words, the reviews, the hours
// played, when it was last played.
std::vector<std::string> CardLines(const TSteamApp& app);
// Opens the game's page in the Steam client's library (a Steam game only),
// through the same batch file and opener as a launch; the card stays.
THandOver ShowInSteam(const TSteamApp& app);
// The zoom frames of a chosen game: its banner grows from 30 % by 5 % a frame
// until it reaches past the window's left edge. Gives the number of frames.
// Escape (or B, before a launch) ends the zoom, and `end` (when given) says
// so. `beforeCard`: a zoom before a --confirm card, whose other presses are
// kept for the card.
int PlayZoomAnimation(const TSteamApp& app, TZoomEnd* end = nullptr, bool beforeCard = false);

} // namespace vorlamix
