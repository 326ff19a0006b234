#include "steamlib/Achievements.h"

#include "steamlib/Json.h"

#include <charconv>
#include <string>

namespace vorlamix {

// The file is one JSON object whose "mapCache" is a list of [app id, counts]
// pairs (a map written as its entries):
//   {"version": 3, "mapCache": [[620, {"appid": 620, "unlocked": 12,
//     "total": 40, "percentage": 30, "all_unlocked": false,
//     "cache_time": 1780000000}], ...]}
// The counts are those of Steam's own GetAchievementsProgress answer: the
// achievements unlocked, how many the game has, their share in per cent,
// whether all are unlocked, and when (Unix seconds) the client cached them.
// The share is not kept: it follows from the two counts.
namespace {

// Root, mapCache, a pair, its counts: four levels; a little room beyond.
constexpr int MaxDepth = 6;
// A pair is its list, the id, the counts' object and six values in it.
constexpr size_t ValuesPerEntry = 12;

std::optional<uint32_t> AppIdOf(const nlohmann::json& id) {
  if (id.is_number_unsigned()) {
    const uint64_t n = id.get<uint64_t>();
    if (n == 0 || n > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(n);
  }
  if (id.is_string()) { // the same id as text, as a map's key may be written
    const std::string& text = id.get_ref<const std::string&>();
    uint32_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

// A count, when it is a whole number Steam could have written.
std::optional<uint32_t> CountOf(const nlohmann::json& counts, const char* key) {
  const auto found = counts.find(key);
  if (found == counts.end() || !found->is_number_unsigned() || found->get<uint64_t>() > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(found->get<uint64_t>());
}

std::optional<TAchievementCount> CountsOf(const nlohmann::json& counts) {
  if (!counts.is_object()) return std::nullopt;
  const auto unlocked = CountOf(counts, "unlocked");
  const auto total = CountOf(counts, "total");
  if (!unlocked || !total || *unlocked > *total) return std::nullopt;
  TAchievementCount count{.Unlocked = *unlocked, .Total = *total};
  if (const auto all = counts.find("all_unlocked"); all != counts.end()) {
    if (!all->is_boolean()) return std::nullopt;
    count.AllUnlocked = all->get<bool>();
  }
  // The counts have the last word where Steam's mark says otherwise.
  count.AllUnlocked = count.Total > 0 && count.Unlocked == count.Total;
  if (const auto time = counts.find("cache_time"); time != counts.end()) {
    if (!time->is_number_unsigned() || time->get<uint64_t>() > uint64_t{INT64_MAX}) return std::nullopt;
    count.CachedAt = static_cast<int64_t>(time->get<uint64_t>());
  }
  return count;
}

} // namespace

std::optional<TAchievementProgress> ParseAchievementProgress(std::string_view text) {
  if (text.size() > MaxAchievementFileBytes) return std::nullopt;
  const TJsonLimits limits{.MaxDepth = MaxDepth, .MaxValues = MaxAchievementEntries * ValuesPerEntry};
  const std::optional<nlohmann::json> parsed = ParseBoundedJson(text, limits);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto list = parsed->find("mapCache");
  if (list == parsed->end() || !list->is_array() || list->size() > MaxAchievementEntries) return std::nullopt;
  TAchievementProgress progress;
  for (const nlohmann::json& pair : *list) {
    std::optional<uint32_t> id;
    std::optional<TAchievementCount> count;
    if (pair.is_array() && pair.size() == 2) id = AppIdOf(pair[0]), count = CountsOf(pair[1]);
    if (!id || !count) {
      ++progress.PassedOver;
      continue;
    }
    progress.Counts[*id] = *count;
  }
  return progress;
}

} // namespace vorlamix
