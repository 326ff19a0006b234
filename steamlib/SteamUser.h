#pragma once
// The signed-in player's own Steam data: which account (config/
// loginusers.vdf), its collections and hidden games (userdata/<account>/
// config/cloudstorage/cloud-storage-namespace-1.json) and when each game was
// last played (userdata/<account>/config/localconfig.vdf), and its
// achievement counts (userdata/<account>/config/librarycache/
// achievement_progress.json). Missing or damaged data means no preferences
// from Steam, never an error.
#include "steamlib/Achievements.h"
#include "steamlib/FilterSpec.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorlamix {

// The userdata folder name of the account marked most recent in
// loginusers.vdf (its 64-bit id less 76561197960265728); with no such mark,
// the only account folder there is; else "".
std::string SteamAccountFolder(std::string_view steamPath);

struct TCollections {
  std::set<uint32_t> Hidden;
  std::map<std::string, std::set<uint32_t>> Static; // by the name the player gave
  std::map<std::string, TDynamicCollection> Dynamic; // made by a filter, by name
};
// The collections of a cloud-storage-namespace-1.json text, or nothing when
// it is not such a file.
std::optional<TCollections> ParseCollections(std::string_view json);

struct TPlayRecord {
  int64_t LastPlayed = 0;      // Unix seconds, 0 for never
  int64_t PlaytimeMinutes = 0;
};
// Per app, from localconfig.vdf text; empty when it is not such a file.
std::map<uint32_t, TPlayRecord> ParsePlayRecords(std::string_view text);

// All of it for one installation, read from its files.
struct TSteamUserData {
  std::string Account; // "" when none was found
  std::optional<TCollections> Collections;
  std::map<uint32_t, TPlayRecord> Plays;
  // Nothing when the account has no such file, or it cannot be read
  // (AchievementsUnreadable).
  std::optional<TAchievementProgress> Achievements;
  bool AchievementsUnreadable = false;
};
TSteamUserData ReadSteamUserData(std::string_view steamPath);

} // namespace vorlamix
