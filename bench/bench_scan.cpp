// A library scan of 2,000 installed games: the scan's own work (listing,
// reading manifests, making records) without the network, and the whole scan
// against a store on 127.0.0.1.
#include "bench/CacheLibrary.h"
#include "bench/Memory.h"
#include "bench/Quiet.h"
#include "bench/gen_keyvalues.h"
#include "assets/Assets.h"
#include "games/HeaderPicture.h"
#include "games/Pick.h"
#include "games/TitleCard.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Image.h"
#include "steamlib/AppCache.h"
#include "steamlib/AppInfo.h"
#include "steamlib/SteamUser.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/FakeSteam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vorlamix {
namespace {

using bench::ResetPeakResident;
using bench::StatusKiB;

// What the benchmarks hand the scan, the pick and the frames, as the program
// hands them the settings file's.
TSettings Settings;

constexpr int Games = 2000;

const test::TTempDir& Library() {
  static const auto* dir = [] {
    auto* d = bench::RunFolder();
    for (int i = 0; i < Games; ++i)
      d->Write("Steam/steamapps/appmanifest_" + std::to_string(100000 + i) + ".acf",
               bench::TypicalManifest(100000 + i, "Game number " + std::to_string(i)));
    return d;
  }();
  return *dir;
}

// Our picture cache lives in a folder of the benchmark's own, emptied before
// each scan so that every scan asks the store.
void FreshCache() {
  static const auto* dir = bench::RunFolder();
  setenv("XDG_CACHE_HOME", dir->Path().c_str(), 1);
  std::filesystem::remove_all(UserCacheFolder());
}

void Scan(benchmark::State& state) {
  CreateScanGlobals();
  SteamPath = Library() / "Steam";
  size_t games = 0;
  for (auto _ : state) {
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
    games = GameList.size();
  }
  state.counters["games"] = double(games);
  TSteamApp::DeleteGameList();
}

// The scan's own work: listing, reading every manifest, the type look-up and
// a look for each picture in both caches, which are empty. Offline, so no
// store is asked and no game joins the strip.
void ScanWithoutNetwork(benchmark::State& state) {
  StoreSettings.Offline = true;
  FreshCache();
  Scan(state);
  StoreSettings.Offline = false;
}
BENCHMARK(ScanWithoutNetwork)->Unit(benchmark::kMillisecond);

// The floor under that: the same folder listed and every file in it opened
// and read whole, in a few lines of C.
void ReadAndListFloor(benchmark::State& state) {
  const std::string folder = Library() / "Steam/steamapps";
  size_t files = 0;
  for (auto _ : state) {
    files = 0;
    DIR* dir = opendir(folder.c_str());
    char buffer[65536];
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY);
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
      close(fd);
      ++files;
    }
    closedir(dir);
  }
  state.counters["files"] = double(files);
}
BENCHMARK(ReadAndListFloor)->Unit(benchmark::kMillisecond);

void WholeScanAgainstLocalStore(benchmark::State& state) {
  test::TFakeStore store;
  store.SetDefaultImage(460);
  StoreBase = store.Base();
  FreshCache();
  Scan(state);
}
BENCHMARK(WholeScanAgainstLocalStore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 200 games against a store that takes 50 ms over every answer, as a real
// one far away does: one connection asking for one game after another
// against the pool of six kept-open connections.
const test::TTempDir& Library200() {
  static const auto* dir = [] {
    auto* d = bench::RunFolder();
    for (int i = 0; i < 200; ++i)
      d->Write("Steam/steamapps/appmanifest_" + std::to_string(100000 + i) + ".acf",
               bench::TypicalManifest(100000 + i, "Game number " + std::to_string(i)));
    return d;
  }();
  return *dir;
}

void SlowStore(benchmark::State& state) {
  test::TFakeStore store;
  store.SetDefaultImage(460);
  store.SetOverride([](const std::string&) -> std::optional<std::string> {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::nullopt;
  });
  StoreBase = store.Base();
  CreateScanGlobals();
  SteamPath = Library200() / "Steam";
  const int connections = StoreSettings.Connections;
  if (state.range(0) == 0) StoreSettings.Connections = 1;
  for (auto _ : state) {
    FreshCache();
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
  }
  StoreSettings.Connections = connections;
  state.counters["games"] = double(GameList.size());
  state.counters["connections"] = double(store.Connections()) / double(state.iterations());
  TSteamApp::DeleteGameList();
}
BENCHMARK(SlowStore)->Arg(0)->Arg(1)->ArgNames({"pool"})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 500 games whose pictures are all in Steam's own cache (460 x 215 JPEG-
// sized PNGs), no store at all.
void SteamCacheOnly(benchmark::State& state) {
  static const auto* dir = [] {
    auto* d = bench::RunFolder();
    const std::string picture = test::SolidPng(460, 40, 90, 160);
    for (int i = 0; i < 500; ++i) {
      d->Write("Steam/steamapps/appmanifest_" + std::to_string(100000 + i) + ".acf",
               bench::TypicalManifest(100000 + i, "Game number " + std::to_string(i)));
      d->Write("Steam/appcache/librarycache/" + std::to_string(100000 + i) + "/header.jpg", picture);
    }
    return d;
  }();
  CreateScanGlobals();
  SteamPath = dir->Path() / "Steam";
  StoreBase = "http::127.0.0.1:" + std::to_string(test::ClosedPort());
  FreshCache();
  for (auto _ : state) {
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
  }
  state.counters["games"] = double(GameList.size());
  state.counters["picture_MiB"] = double(PictureBytesInUse()) / (1 << 20); // none: pixels are made when drawn
  TSteamApp::DeleteGameList();
}
BENCHMARK(SteamCacheOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 100 MB appinfo.vdf describing 20,000 apps, 500 of them installed: the
// type look-up a scan makes once.
const std::string& AppInfoFile100MB() {
  static const auto* file = [] {
    std::vector<test::TAppInfoEntry> apps;
    for (uint32_t i = 0; i < 20000; ++i) apps.push_back({100000 + i, i % 7 ? "Game" : "Tool", 5000});
    auto* dir = bench::RunFolder();
    dir->Write("appinfo.vdf", test::AppInfoFile(0x07564429, apps));
    return new std::string(*dir / "appinfo.vdf");
  }();
  return *file;
}

void AppInfo100MB(benchmark::State& state) {
  const std::string& file = AppInfoFile100MB();
  std::set<uint32_t> installed;
  for (uint32_t i = 0; i < 500; ++i) installed.insert(100000 + i * 40);
  size_t found = 0;
  const long before = StatusKiB("VmRSS:");
  ResetPeakResident();
  for (auto _ : state) found = ReadAppCommonFile(file, installed)->size();
  state.counters["found"] = double(found);
  state.counters["MB"] = double(FileInfo(file)->Size) / 1e6;
  // What reading it added to the resident memory at its peak.
  state.counters["extra_peak_rss_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024.0;
}
BENCHMARK(AppInfo100MB)->Unit(benchmark::kMillisecond);

// A library of 5,000 apps Steam's picture cache knows, 50 of them installed,
// every picture in that cache and appinfo.vdf typing each (one in seven a
// tool), scanned without and with --not-installed: the scan's time, the
// requests it makes (none: every picture is in Steam's cache) and what it
// adds to the peak resident memory.
void NotInstalledLibrary(benchmark::State& state) {
  static const auto* dir = [] {
    auto* d = bench::RunFolder();
    const std::string picture = test::SolidPng(460, 40, 90, 160);
    std::vector<test::TAppInfoEntry> apps;
    for (uint32_t i = 0; i < 5000; ++i) {
      const uint32_t id = 200000 + i;
      // Categories as real apps carry them: a handful each, a few past 60.
      apps.push_back({.AppId = id, .Type = i % 7 ? "Game" : "Tool",
                      .Categories = i % 3 ? std::vector<int>{2, 22, 23, 28, 29, 62} : std::vector<int>{1, 2, 9, 38, 39, 44, 62}});
      d->Write("Steam/appcache/librarycache/" + std::to_string(id) + "/header.jpg", picture);
      if (i % 100 == 0)
        d->Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf",
                 bench::TypicalManifest(int(id), "Game number " + std::to_string(i)));
    }
    d->Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, apps));
    return d;
  }();
  test::TFakeStore store;
  CreateScanGlobals();
  SteamPath = dir->Path() / "Steam";
  StoreBase = store.Base();
  FreshCache();
  Settings.Pick.NotInstalled = state.range(0) != 0;
  Settings.Pick.Filters.Players.clear();
  if (state.range(1) != 0) Settings.Pick.Filters.Players = {TPlayers::Coop};
  const long before = StatusKiB("VmRSS:");
  ResetPeakResident();
  for (auto _ : state) {
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
  }
  state.counters["games"] = double(GameList.size());
  {
    const std::lock_guard guard(GameListLock);
    state.counters["pickable"] = double(std::count_if(GameList.begin(), GameList.end(), [](const auto& app) {
      return PassesFilters(*app, Settings.Pick.Filters);
    }));
  }
  state.counters["requests"] = double(store.RequestCount()) / double(state.iterations());
  state.counters["extra_peak_rss_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024.0;
  Settings.Pick.NotInstalled = false;
  Settings.Pick.Filters.Players.clear();
  TSteamApp::DeleteGameList();
}
// With --players coop beside it: the categories are read in the same pass.
BENCHMARK(NotInstalledLibrary)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"not_installed", "players_coop"})->Unit(benchmark::kMillisecond)->UseRealTime();

// A library of 5,000 installed apps whose app cache holds 50,000 (some 56 MB,
// one in seven a tool), written once as appinfo.vdf and once as 256 shards
// (apps spread by id): the scan's own work offline with each form, and what
// it adds to the peak resident memory. With the player's data, every app of
// the cache also carries 10 to 20 store tags (15 on average, some 7 MB more)
// and the library has a signed-in account: its collections (hidden games, two
// lists, one made by a filter) and Steam's achievement counts for each of the
// 5,000 installed games.
const test::TTempDir& CacheLibrary(bool shards) {
  static const auto* single = bench::MakeCacheLibrary(false, false);
  static const auto* sharded = bench::MakeCacheLibrary(true, false);
  return shards ? *sharded : *single;
}

const test::TTempDir& PlayerDataLibrary(bool shards) {
  static const auto* single = bench::MakeCacheLibrary(false, true);
  static const auto* sharded = bench::MakeCacheLibrary(true, true);
  return shards ? *sharded : *single;
}

// What the scan took of the store tags and achievement counts, for the
// counters; -1 from a program that reads neither (these fields came later),
// which this file builds against too, for the figures from before them.
template <typename TData> double StoreTagsRead(const TData& data) {
  if constexpr (requires { data.Facts.begin()->second.StoreTags; }) {
    size_t tags = 0;
    for (const auto& [id, common] : data.Facts) tags += common.StoreTags.size();
    return double(tags);
  } else {
    return -1;
  }
}
template <typename TData> double AchievementCountsRead(const TData& data) {
  if constexpr (requires { data.Achievements; }) return double(data.Achievements.size());
  else return -1;
}

void ScanOffline(benchmark::State& state, const test::TTempDir& dir) {
  StoreSettings.Offline = true;
  FreshCache();
  CreateScanGlobals();
  SteamPath = dir / "Steam";
  const long before = StatusKiB("VmRSS:");
  ResetPeakResident();
  for (auto _ : state) {
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
  }
  state.counters["facts"] = double(PickData.Facts.size());
  state.counters["store_tags"] = StoreTagsRead(PickData);
  state.counters["achievement_counts"] = AchievementCountsRead(PickData);
  state.counters["extra_peak_rss_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024.0;
  StoreSettings.Offline = false;
  TSteamApp::DeleteGameList();
}

void AppCacheScan(benchmark::State& state) { ScanOffline(state, CacheLibrary(state.range(0) != 0)); }
BENCHMARK(AppCacheScan)->Arg(0)->Arg(1)->ArgNames({"shards"})->Unit(benchmark::kMillisecond);

// The same with the player's data: the whole offline scan that store tags
// and achievement counts must not make more than 10 % slower.
// bench/compare-scan.sh runs it against another build, in turns.
void AppCacheScanWithPlayerData(benchmark::State& state) { ScanOffline(state, PlayerDataLibrary(state.range(0) != 0)); }
BENCHMARK(AppCacheScanWithPlayerData)->Arg(0)->Arg(1)->ArgNames({"shards"})->Unit(benchmark::kMillisecond);

// The app cache's reading alone, for the 5,000 installed apps and for none:
// with none wanted only the index (the single file's entry heads) is walked.
void ReadCache(benchmark::State& state, const test::TTempDir& dir, bool installedWanted) {
  const std::string steam = dir / "Steam";
  std::set<uint32_t> wanted;
  if (installedWanted)
    for (uint32_t i = 0; i < bench::InstalledApps; ++i) wanted.insert(bench::InstalledApp(i));
  size_t found = 0;
  const long before = StatusKiB("VmRSS:");
  ResetPeakResident();
  for (auto _ : state) found = ReadAppCache(steam, wanted).Commons->size();
  state.counters["found"] = double(found);
  state.counters["extra_peak_rss_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024.0;
}

void AppCacheRead(benchmark::State& state) {
  ReadCache(state, CacheLibrary(state.range(0) != 0), state.range(1) != 0);
}
BENCHMARK(AppCacheRead)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->ArgNames({"shards", "installed_wanted"})
    ->Unit(benchmark::kMillisecond);

// The same cache with every app's store tags, for the 5,000 installed apps:
// what the cache costs in AppCacheScanWithPlayerData.
void AppCacheReadWithStoreTags(benchmark::State& state) { ReadCache(state, PlayerDataLibrary(state.range(0) != 0), true); }
BENCHMARK(AppCacheReadWithStoreTags)->Arg(0)->Arg(1)->ArgNames({"shards"})->Unit(benchmark::kMillisecond);

// The account's own files alone (loginusers.vdf, the collections and the
// achievement counts) from the library of AppCacheScanWithPlayerData: the
// scan reads them after the app cache, with nothing else running beside.
void SteamUserDataRead(benchmark::State& state) {
  const std::string steam = PlayerDataLibrary(false) / "Steam";
  size_t hidden = 0;
  for (auto _ : state) {
    const TSteamUserData user = ReadSteamUserData(steam);
    hidden = user.Collections ? user.Collections->Hidden.size() : 0;
  }
  state.counters["hidden"] = double(hidden);
}
BENCHMARK(SteamUserDataRead)->Unit(benchmark::kMillisecond);

// The floor under that: the same file copied to nowhere, as cat to /dev/null
// does it (128 KiB reads).
void AppInfoCatFloor(benchmark::State& state) {
  const std::string& file = AppInfoFile100MB();
  std::vector<char> buffer(128 << 10);
  for (auto _ : state) {
    const int fd = open(file.c_str(), O_RDONLY);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
  }
}
BENCHMARK(AppInfoCatFloor)->Unit(benchmark::kMillisecond);

// One title card (a game without a picture), its name of one to three lines;
// the cards of one scan share their fonts.
void TitleCards(benchmark::State& state) {
  RegisterAssets();
  const std::string names[] = {"Hades", "Counter-Strike 2", "The Elder Scrolls V: Skyrim Special Edition",
                               "A Very Long Name For A Game That Goes On And On Forever"};
  TTitleCards cards;
  uint32_t id = 10;
  for (auto _ : state) {
    auto card = cards.Make(id, names[id % 4], "No picture");
    benchmark::DoNotOptimize(card);
    id += 10;
  }
  state.counters["MB_each"] = double(TitleCardWidth * TitleCardHeight * 4) / 1e6;
}
BENCHMARK(TitleCards)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
