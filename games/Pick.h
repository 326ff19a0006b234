#pragma once
// What the random pick may choose and how likely each game is: the player's
// never-pick list, one Steam collection, and a lean towards games not played
// (or not played for long). Without any of them every game is as likely as
// any other.
#include "steamlib/SteamUser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vorlamix {

class TSteamApp;
class TRandom;

enum class TPrefer { Uniform, Unplayed, Stale };

struct TPickSettings {
  TPrefer Prefer = TPrefer::Uniform;
  std::string Collection; // "" for all games
};
// Set at start-up from the command line and the settings file.
extern TPickSettings PickSettings;

// What the last scan learned of the player's data. The scan replaces it
// under GameListLock before any game joins the list.
struct TPickData {
  std::map<uint32_t, TPlayRecord> Plays;
  std::optional<std::set<uint32_t>> Collection; // the chosen collection's games, when it was found
};
extern TPickData PickData;

// Weights, shown in --help: unplayed prefers games never played 4 to 1;
// stale weighs each game 1 plus the months since it was last played, at most
// 24, never played counting as 24.
inline constexpr int UnplayedWeight = 4;
inline constexpr int MaxStaleMonths = 24;
// The game's weight in the pick (0: never picked) at `nowUnix` seconds.
int PickWeight(const TSteamApp& app, int64_t nowUnix);

// The never-pick list (main thread): app ids the player took out of the
// pick, kept in never-pick.txt in the user's config folder.
extern std::set<int32_t> NeverPick;
// Reads the list. Lines that are no app id are reported in a line, the
// whole file is kept aside as never-pick.txt.damaged (.damaged.1, ... when
// that is taken) and the list goes on with its good lines.
void LoadNeverPick();
// Takes the game out of the pick or puts it back, and keeps the list: the
// file is read again, changed in this game's line alone and written, under a
// lock, so a change made meanwhile by another running copy is kept.
void ToggleNeverPick(int32_t appId);

// The settings file vorlamix.conf in the user's config folder: lines
// "prefer = unplayed|stale|uniform" and "collection = NAME". Unknown lines
// are passed over with a line saying so.
void LoadPickSettings();
// "unplayed" -> TPrefer::Unplayed, and so on; nothing for other words.
std::optional<TPrefer> ParsePrefer(std::string_view word);

} // namespace vorlamix
