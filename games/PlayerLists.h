#pragma once
// The player's own lists of games, each a file in the user's config folder
// that Vorlamix reads, changes and writes back under a lock: the games never
// to pick, and the last picks that --no-repeat avoids. The files are the
// truth: one edited while Vorlamix runs is read again before a pick, at
// Refresh and when the list opens, and a change Vorlamix makes is written
// into the file as it is then, one line at a time.
#include "steamlib/AppId.h"

#include <cstddef>
#include <deque>
#include <set>

namespace vorlamix {

// The never-pick list (main thread): app ids the player took out of the
// pick, kept in never-pick.txt in the user's config folder.
extern std::set<TAppId> NeverPick;
// Reads the list; a missing file is an empty one. A line that is no app id
// (a game's name) is the player's: it stays in the file as written, leaves
// no game out, and is said once a run with what to write instead. A file
// that cannot be read at all is not used.
void LoadNeverPick();
// Takes the game out of the pick or puts it back, and keeps the list: the
// file is read again, changed in this game's line alone and written, under a
// lock (never without it), so a change made meanwhile by another running
// copy or an editor is kept. When the file cannot be changed the list stays
// as the file has it, and a notice says so.
void ToggleNeverPick(TAppId appId);

// --no-repeat: the app ids of the last RecentPicksKept picks, newest first
// (main thread), kept in last-picks.txt in the user's config folder.
inline constexpr size_t RecentPicksKept = 10;
extern std::deque<TAppId> RecentPicks;
// Reads the file; lines that are no app id stay and are said, as with the
// never-pick list.
void LoadRecentPicks();
// Puts the game first among the last picks and writes the file (replaced
// whole, under a lock, keeping what another running copy added). When it
// cannot be written, a notice says the pick is not remembered.
void RememberPick(TAppId appId);

// Reads either list again when its file is not as this copy last read or
// wrote it (bytes, or there or not): what an editor or another copy changed
// meanwhile holds from now on. True when either list was read again. The
// pick calls it itself; the app calls it at Refresh and when the list opens.
bool ReloadPlayerListsIfChanged();

} // namespace vorlamix
