#pragma once
// Steam's own counts of each game's achievements for one account:
// userdata/<account>/config/librarycache/achievement_progress.json. The
// client writes it in batches (not on each unlock), so a count may be days
// or months old: each one says when Steam cached it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace vorlamix {

struct TAchievementCount {
  uint32_t Unlocked = 0;
  uint32_t Total = 0;       // 0: the game has no achievements
  bool AllUnlocked = false; // Unlocked has reached Total (of more than none)
  int64_t CachedAt = 0;     // Unix seconds Steam cached the count; 0 when not said
};
using TAchievementCounts = std::map<uint32_t, TAchievementCount>;

struct TAchievementProgress {
  TAchievementCounts Counts;
  size_t PassedOver = 0; // entries of a wrong shape or impossible counts, left out
};

// Real files hold one entry per game the account has seen, some 150 bytes
// each: a library of 20,000 games is about 3 MB. Anything far larger is not
// read, and no more entries than this are taken.
inline constexpr size_t MaxAchievementFileBytes = size_t{16} << 20;
inline constexpr size_t MaxAchievementEntries = size_t{1} << 17;

// The counts of an achievement_progress.json text, or nothing when it is no
// such file (no JSON, nested deeper or holding more values than one could,
// no mapCache list).
std::optional<TAchievementProgress> ParseAchievementProgress(std::string_view json);

} // namespace vorlamix
