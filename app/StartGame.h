#pragma once
// Start: the pick, the chosen game's zoom animation and its launch.
namespace vorlamix {

class TSteamApp;

// Picks a game at random, shows its zoom animation, launches it and ends the
// program; returns (0) only when there is no game.
int StartGame();
// The same for a game chosen by the player.
[[noreturn]] void LaunchGame(const TSteamApp& app);
// The zoom frames of a chosen game: its banner grows from 30 % by 5 % a frame
// until it reaches past the window's left edge. Gives the number of frames.
int PlayZoomAnimation(const TSteamApp& app);

} // namespace vorlamix
