#include "steamlib/SteamUser.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "steamlib/Json.h"
#include "steamlib/KeyValuesTree.h"

#include <charconv>

namespace vorlamix {
namespace {

constexpr uint64_t FirstAccountId = 76561197960265728ULL;
// Real files are kilobytes to a few megabytes (the collections file of a
// player with thousands of games about 1 MB, localconfig.vdf a few MB);
// anything far larger is not read.
constexpr size_t MaxCollectionsBytes = size_t{8} << 20;
constexpr size_t MaxLocalConfigBytes = size_t{16} << 20;
constexpr size_t MaxLoginUsersBytes = size_t{1} << 20;

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes) {
  auto bytes = LoadFileBytes(path, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

template <typename T> std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsAccountFolder(std::string_view name) { return !name.empty() && name != "0" && Number<uint32_t>(name).has_value(); }

// App ids in a JSON array; anything else in it is passed over.
std::set<uint32_t> Ids(const nlohmann::json& list) {
  std::set<uint32_t> ids;
  if (!list.is_array()) return ids;
  for (const auto& id : list)
    if (id.is_number_unsigned() && id.get<uint64_t>() <= UINT32_MAX) ids.insert(id.get<uint32_t>());
  return ids;
}

} // namespace

std::string SteamAccountFolder(std::string_view steamPath) {
  const std::string base(steamPath);
  if (const auto text = ReadSmallFile(base + "\\config\\loginusers.vdf", MaxLoginUsersBytes)) {
    if (const auto tree = ParseKeyValuesTree(*text)) {
      if (const TKvNode* users = tree->Find("users")) {
        for (const TKvNode& user : users->Children) {
          const TKvNode* recent = user.Find("MostRecent");
          const auto id = Number<uint64_t>(user.Key);
          if (recent && recent->Value == "1" && id && *id > FirstAccountId && *id - FirstAccountId <= UINT32_MAX)
            return std::to_string(*id - FirstAccountId);
        }
      }
    }
  }
  std::string only;
  if (const auto listing = ReadDir(base + "\\userdata")) {
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
      if (!IsAccountFolder(name)) continue;
      if (!only.empty()) return {}; // more than one, and none marked
      only = name;
    }
  }
  return only;
}

std::optional<TCollections> ParseCollections(std::string_view text) {
  const std::optional<nlohmann::json> parsed = ParseBoundedJson(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  const nlohmann::json& file = *parsed;
  TCollections collections;
  for (const auto& pair : file) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_object()) continue;
    const std::string& key = pair[0].get_ref<const std::string&>();
    const nlohmann::json& entry = pair[1];
    if (!key.starts_with("user-collections.")) continue;
    if (entry.contains("is_deleted") && entry["is_deleted"] == true) continue;
    if (!entry.contains("value") || !entry["value"].is_string()) continue;
    const std::optional<nlohmann::json> inner = ParseBoundedJson(entry["value"].get_ref<const std::string&>());
    if (!inner || !inner->is_object()) continue;
    const nlohmann::json& value = *inner;
    std::set<uint32_t> ids = Ids(value.value("added", nlohmann::json::array()));
    const std::set<uint32_t> removed = Ids(value.value("removed", nlohmann::json::array()));
    const auto name = value.find("name");
    if (key != "user-collections.hidden" && name != value.end() && name->is_string() && value.contains("filterSpec")) {
      // Added and removed by hand stay apart: they apply on top of the filter.
      TDynamicCollection& dynamic = collections.Dynamic[name->get<std::string>()];
      dynamic.Filter = ParseFilterSpec(value, &dynamic.Why);
      dynamic.Added = std::move(ids);
      dynamic.Removed = removed;
      continue;
    }
    for (const uint32_t id : removed) ids.erase(id);
    if (key == "user-collections.hidden") {
      collections.Hidden = std::move(ids);
      continue;
    }
    if (name == value.end() || !name->is_string()) continue;
    collections.Static[name->get<std::string>()] = std::move(ids);
  }
  return collections;
}

std::map<uint32_t, TPlayRecord> ParsePlayRecords(std::string_view text) {
  std::map<uint32_t, TPlayRecord> plays;
  const auto tree = ParseKeyValuesTree(text);
  if (!tree) return plays;
  const TKvNode* apps = tree->At("UserLocalConfigStore/Software/Valve/Steam/apps");
  if (!apps) return plays;
  for (const TKvNode& app : apps->Children) {
    const auto id = Number<uint32_t>(app.Key);
    if (!id || !app.Section) continue;
    TPlayRecord record;
    if (const TKvNode* last = app.Find("LastPlayed")) record.LastPlayed = Number<int64_t>(last->Value).value_or(0);
    if (const TKvNode* time = app.Find("Playtime")) record.PlaytimeMinutes = Number<int64_t>(time->Value).value_or(0);
    plays[*id] = record;
  }
  return plays;
}

TSteamUserData ReadSteamUserData(std::string_view steamPath) {
  TSteamUserData data;
  data.Account = SteamAccountFolder(steamPath);
  if (data.Account.empty()) return data;
  const std::string config = std::string(steamPath) + "\\userdata\\" + data.Account + "\\config";
  const std::string collections = config + "\\cloudstorage\\cloud-storage-namespace-1.json";
  if (FileType(collections) != 0) {
    if (const auto json = ReadSmallFile(collections, MaxCollectionsBytes)) {
      try {
        data.Collections = ParseCollections(*json);
      } catch (const std::exception& error) { // a value of an unexpected type deep inside
        data.Collections.reset();
      }
    }
    if (!data.Collections) Print("Steam's collections file cannot be read: no hidden games or collections from it");
  }
  if (const auto text = ReadSmallFile(config + "\\localconfig.vdf", MaxLocalConfigBytes)) data.Plays = ParsePlayRecords(*text);
  const std::string achievements = config + "\\librarycache\\achievement_progress.json";
  if (FileType(achievements) != 0) {
    if (const auto json = ReadSmallFile(achievements, MaxAchievementFileBytes)) {
      try {
        data.Achievements = ParseAchievementProgress(*json);
      } catch (const std::exception&) { // a value of an unexpected type deep inside
        data.Achievements.reset();
      }
    }
    data.AchievementsUnreadable = !data.Achievements;
  }
  return data;
}

} // namespace vorlamix
