#pragma once
// The library of the app cache benchmarks: 5,000 installed apps whose app
// cache holds 50,000, as one appinfo.vdf or 256 shards, and with the player's
// data the store tags of every app and a signed-in account's collections and
// achievement counts.
#include "bench/gen_keyvalues.h"
#include "tests/support/AppInfoWriter.h"
#include "bench/RunFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlamix::bench {

inline constexpr uint32_t CacheApps = 50000;
inline constexpr uint32_t InstalledApps = 5000;
inline constexpr uint32_t FirstCacheApp = 300000;
inline uint32_t InstalledApp(uint32_t i) { return FirstCacheApp + i * 30; }

// The account of the library with the player's data: SteamID
// 76561198000000000, its userdata folder that less 76561197960265728.
inline constexpr uint64_t PlayerSteamId = 76561198000000000ULL;
inline const std::string PlayerAccount = std::to_string(PlayerSteamId - 76561197960265728ULL);

// Store tag ids as the store gives them (19 Action, 492 Indie, 1716
// Roguelike, 3871 2D, 4182 Singleplayer, ...): 50 of them, each app taking
// its own run of them.
inline constexpr int TagPool[] = {19,   21,   122,  492,  597,  599,  9,    1664, 1695, 1716,  3871, 4182, 3859,
                                  1756, 4166, 1742, 3799, 1774, 4085, 3834, 4305, 1625, 7481,  1685, 128,  701,
                                  699,  4136, 1667, 3942, 4345, 4726, 5611, 6650, 1719, 21978, 4195, 3964, 1702,
                                  1662, 4667, 1697, 3839, 4191, 3968, 1643, 4175, 5350, 1698,  4711};
inline constexpr uint32_t TagPoolSize = sizeof TagPool / sizeof TagPool[0];

// 10 to 20 distinct tags (a stride of 7 through a pool of 50 repeats none),
// most voted first.
inline std::vector<int> StoreTagsOf(uint32_t i) {
  std::vector<int> tags;
  for (uint32_t k = 0; k < 10 + i % 11; ++k) tags.push_back(TagPool[(i * 11 + k * 7) % TagPoolSize]);
  return tags;
}

inline std::string LoginUsers() {
  return "\"users\"\n{\n\t\"76561197960287930\"\n\t{\n\t\t\"AccountName\"\t\t\"older\"\n\t\t\"MostRecent\"\t\t\"0\"\n\t}\n"
         "\t\"" + std::to_string(PlayerSteamId) + "\"\n\t{\n\t\t\"AccountName\"\t\t\"player\"\n\t\t\"PersonaName\"\t\t\"Player\"\n"
         "\t\t\"RememberPassword\"\t\t\"1\"\n\t\t\"MostRecent\"\t\t\"1\"\n\t\t\"Timestamp\"\t\t\"1760000000\"\n\t}\n}\n";
}

// achievement_progress.json with an entry for each installed game, as Steam
// writes them (some 110 bytes each, 0.55 MB in all): one in nine has no
// achievements, some have all unlocked, the counts cached over 100 days.
inline std::string AchievementProgress() {
  std::string json = "{\"version\":3,\"mapCache\":[";
  for (uint32_t i = 0; i < InstalledApps; ++i) {
    const uint32_t id = InstalledApp(i);
    const uint32_t total = i % 9 == 0 ? 0 : 10 + i % 90;
    const uint32_t unlocked = total == 0 ? 0 : (i * 37) % (total + 1);
    const std::string appid = std::to_string(id);
    if (i > 0) json += ',';
    json += "[" + appid + ",{\"appid\":" + appid + ",\"unlocked\":" + std::to_string(unlocked) +
            ",\"total\":" + std::to_string(total) + ",\"percentage\":" +
            std::to_string(total == 0 ? 0 : unlocked * 100 / total) +
            ",\"all_unlocked\":" + (total > 0 && unlocked == total ? "true" : "false") +
            ",\"cache_time\":" + std::to_string(1780000000 - (i % 100) * 86400) + "}]";
  }
  return json + "]}";
}

// cloud-storage-namespace-1.json: each collection's value is JSON written as
// a string inside it.
inline std::string CollectionEntry(const std::string& id, const std::string& value, bool deleted = false) {
  std::string quoted;
  for (const char c : value) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return "[\"user-collections." + id + "\",{\"key\":\"user-collections." + id +
         "\",\"timestamp\":1760000000,\"value\":\"" + quoted + "\",\"version\":\"12\"" +
         (deleted ? ",\"is_deleted\":true" : "") + "}]";
}

inline std::string IdList(uint32_t first, uint32_t count, uint32_t step) {
  std::string list = "[";
  for (uint32_t i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(InstalledApp(first + i * step));
  return list + "]";
}

// Hidden games (10 installed), Favourites (250), a backlog (2,000), one
// deleted and one made by a filter (Roguelikes, by store tag).
inline std::string Collections() {
  const std::string filter = "{\"nFormatVersion\":2,\"strSearchText\":\"\",\"filterGroups\":["
                             "{\"rgOptions\":[],\"bAcceptUnion\":false},{\"rgOptions\":[],\"bAcceptUnion\":true},"
                             "{\"rgOptions\":[1716,3871],\"bAcceptUnion\":false},{\"rgOptions\":[],\"bAcceptUnion\":false},"
                             "{\"rgOptions\":[],\"bAcceptUnion\":false}],\"setSuggestions\":{}}";
  return "[" + CollectionEntry("hidden", "{\"id\":\"hidden\",\"name\":\"\",\"added\":" + IdList(7, 10, 400) + ",\"removed\":[]}") +
         "," + CollectionEntry("uc-favs", "{\"id\":\"uc-favs\",\"name\":\"Favourites\",\"added\":" + IdList(0, 250, 20) +
                                              ",\"removed\":[]}") +
         "," + CollectionEntry("uc-backlog", "{\"id\":\"uc-backlog\",\"name\":\"Backlog\",\"added\":" +
                                                 IdList(1, 2000, 2) + ",\"removed\":" + IdList(3, 20, 2) + "}") +
         "," + CollectionEntry("uc-gone", "{\"id\":\"uc-gone\",\"name\":\"Old list\",\"added\":" + IdList(5, 30, 7) + "}", true) +
         "," + CollectionEntry("uc-rogue", "{\"id\":\"uc-rogue\",\"name\":\"Roguelikes\",\"added\":[],\"filterSpec\":" + filter + "}") +
         "]";
}

// The library in a folder of its own, which the caller keeps for the whole
// run: writing one takes a second or two. `shards`: the cache as 256 shards
// (apps spread by id), else one appinfo.vdf (0x07564429).
inline test::TTempDir* MakeCacheLibrary(bool shards, bool playerData) {
  auto* d = RunFolder();
  std::vector<test::TAppInfoEntry> apps;
  apps.reserve(CacheApps);
  for (uint32_t i = 0; i < CacheApps; ++i) {
    apps.push_back({.AppId = FirstCacheApp + i * 3, .Type = i % 7 ? "Game" : "Tool", .Padding = 1000,
                    .DeckCategory = int(i % 4), .ControllerSupport = "full", .Genres = {1, 23},
                    .ReviewPercentage = int(i % 100), .Categories = std::vector<int>{2, 22, 28, 62}});
    if (playerData) apps.back().StoreTags = StoreTagsOf(i);
  }
  for (uint32_t i = 0; i < InstalledApps; ++i) {
    const uint32_t id = InstalledApp(i);
    d->Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf",
             TypicalManifest(int(id), "Game number " + std::to_string(i)));
  }
  if (shards)
    for (const auto& [name, bytes] : test::AppInfoShards(apps)) d->Write("Steam/appcache/appinfo/" + name, bytes);
  else
    d->Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, apps));
  if (playerData) {
    const std::string config = "Steam/userdata/" + PlayerAccount + "/config/";
    d->Write("Steam/config/loginusers.vdf", LoginUsers());
    d->Write(config + "librarycache/achievement_progress.json", AchievementProgress());
    d->Write(config + "cloudstorage/cloud-storage-namespace-1.json", Collections());
  }
  return d;
}

} // namespace vorlamix::bench
