#pragma once
// The player's own lists of games, each a file in the user's config folder
// that Vorlamix reads, changes and writes back under a lock: the games never
// to pick, and the last picks that --no-repeat avoids.
#include "steamlib/AppId.h"

#include <cstddef>
#include <deque>
#include <set>

namespace vorlamix {

// The never-pick list (main thread): app ids the player took out of the
// pick, kept in never-pick.txt in the user's config folder.
extern std::set<TAppId> NeverPick;
// Reads the list. Lines that are no app id are reported in a line, the
// whole file is kept aside as never-pick.txt.damaged (.damaged.1, ... when
// that is taken) and the list goes on with its good lines.
void LoadNeverPick();
// Takes the game out of the pick or puts it back, and keeps the list: the
// file is read again, changed in this game's line alone and written, under a
// lock, so a change made meanwhile by another running copy is kept.
void ToggleNeverPick(TAppId appId);

// --no-repeat: the app ids of the last RecentPicksKept picks, newest first
// (main thread), kept in last-picks.txt in the user's config folder.
inline constexpr size_t RecentPicksKept = 10;
extern std::deque<TAppId> RecentPicks;
// Reads the file. A damaged one is kept aside (last-picks.txt.damaged, ...)
// and its good lines go on, as with the never-pick list.
void LoadRecentPicks();
// Puts the game first among the last picks and writes the file (replaced
// whole, under a lock, keeping what another running copy added).
void RememberPick(TAppId appId);

} // namespace vorlamix
