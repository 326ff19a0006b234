// The program's frame with 500 games in the strip (CPU time per frame on the
// offscreen software renderer), the peak resident memory with those 500
// games loaded, the time from process start to the first presented frame,
// and libraries of 500 and 10,000 games whose pictures are all in Steam's
// picture cache: the time to a full strip, the peak resident memory, and
// every frame's time while the strip scrolls through 10,000 games; the games
// list's frame with 20 rows of Latin names, and with 20 of Chinese and
// Japanese ones; the time to the first frame with the app cache benchmarks'
// library of 5,000 games and the player's data.
#include "bench/CacheLibrary.h"
#include "bench/Memory.h"
#include "app/Globals.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "bench/Quiet.h"
#include "bench/gen_keyvalues.h"
#include "games/HeaderPicture.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "tests/support/FakeSteam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vorlamix {
namespace {

using bench::PeakResidentKiB;
using bench::ResetPeakResident;

// What the benchmarks hand the scan, the pick and the frames, as the program
// hands them the settings file's.
TSettings Settings;

constexpr int Games = 500;

// The window, fonts and music, as the program has them before its first scan.
void Started() {
  static bool started = false;
  if (started) return;
  started = true;
  TOptions options;
  options.Store = "http::127.0.0.1:1";
  Startup(options, Settings);
  Graphics(800, 600, 0);
  FrameTimer = std::make_unique<TTimer>(1000);
}

void LoadGames() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  Started();
  test::TTempDir library;
  for (int i = 0; i < Games; ++i)
    library.Write("Steam/steamapps/appmanifest_" + std::to_string(i + 1) + ".acf",
                  bench::TypicalManifest(i + 1, "Game " + std::to_string(i)));
  test::TFakeStore store;
  store.SetDefaultImage(460);
  StoreBase = store.Base();
  SteamPath = library / "Steam";
  const bench::TQuietStdout quiet;
  CreateSteamList(Settings.Pick);
}

void FrameWith500Games(benchmark::State& state) {
  LoadGames();
  // The banners in sight are made by the cache's worker in the first frames.
  for (int i = 0; i < 1000 && (i < 2 || StripBanners().Stats().MissesThisFrame > 0); ++i) RunFrame(Settings);
  for (auto _ : state) RunFrame(Settings);
  state.counters["games"] = double(GameList.size());
  state.counters["peak_rss_MiB"] = double(PeakResidentKiB()) / 1024.0;
}
BENCHMARK(FrameWith500Games)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The games list as the player sees it (the background, 20 rows, the
// buttons), unpaced: names of typical lengths in Latin letters, or in Chinese
// and Japanese (drawn by the built-in fallback font).
void ListFrame(benchmark::State& state) {
  Started();
  TSteamApp::DeleteGameList();
  const bool cjk = state.range(0) == 1;
  const char* const latin[] = {"Counter-Strike 2", "The Witcher 3: Wild Hunt", "Stardew Valley", "Hades",
                               "Portal 2", "Baldur's Gate 3", "Terraria", "Disco Elysium - The Final Cut",
                               "Hollow Knight", "Sid Meier's Civilization VI"};
  const char* const cjkNames[] = {"戦場のヴァルキュリア", "仙剑奇侠传七", "大神 絶景版", "黑神话：悟空", "原神",
                                  "龍が如く 維新！極", "逆转裁判123 成步堂精选集", "三國志14",
                                  "ペルソナ5 ザ・ロイヤル", "牧場物語 オリーブタウンと希望の大地"};
  for (int i = 0; i < 20; ++i) {
    const std::string name = (cjk ? cjkNames : latin)[i % 10] + std::string(i < 10 ? "" : " II");
    TSteamApp::Add(uint32_t(1000 + i), name, TBanner::TitleCard(uint32_t(1000 + i), name, "No picture"));
  }
  ShowGameList = 1;
  for (int i = 0; i < 5; ++i) RunFrame(Settings); // the glyphs made and uploaded
  for (auto _ : state) RunFrame(Settings);
  ShowGameList = 0;
  TSteamApp::DeleteGameList();
  state.SetLabel(cjk ? "20 Chinese and Japanese names" : "20 Latin names");
}
BENCHMARK(ListFrame)->Arg(0)->Arg(1)->ArgNames({"cjk"})->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A header picture of 460 x 215 with texture enough that it decodes like a
// real one (a flat colour would decode faster than any real picture).
std::string HeaderPicture(const test::TTempDir& dir) {
  std::vector<uint8_t> rgba(460 * 215 * 4);
  for (int y = 0; y < 215; ++y)
    for (int x = 0; x < 460; ++x) {
      uint8_t* p = rgba.data() + (size_t(y) * 460 + x) * 4;
      p[0] = uint8_t(x * 255 / 460), p[1] = uint8_t(y + (x * y) % 41), p[2] = uint8_t((x ^ y) * 3), p[3] = 255;
    }
  const std::string file = dir / "header.png";
  SavePng(file, 460, 215, rgba);
  return file;
}

// `games` installed games, each with its picture in Steam's picture cache
// (one file linked under every game's name: the page cache holds it once,
// as it would hold a player's pictures after the first start).
const test::TTempDir& PictureLibrary(int games) {
  static std::map<int, test::TTempDir*> libraries;
  auto& library = libraries[games];
  if (library) return *library;
  library = bench::RunFolder();
  const std::string picture = HeaderPicture(*library);
  for (int i = 0; i < games; ++i) {
    const std::string id = std::to_string(100000 + i);
    library->Write("Steam/steamapps/appmanifest_" + id + ".acf", bench::TypicalManifest(100000 + i, "Game " + id));
    const std::string folder = *library / ("Steam/appcache/librarycache/" + id);
    std::filesystem::create_directories(folder);
    std::filesystem::create_hard_link(picture, folder + "/header.jpg");
  }
  return *library;
}

// From the start of a scan to the first frame whose banners in sight are all
// drawn from their pixels; the peak resident memory of the process over it.
void FullStrip(benchmark::State& state) {
  LoadGames(); // the window, fonts and music, as the program has them before its first scan
  const int games = static_cast<int>(state.range(0));
  SteamPath = PictureLibrary(games) / "Steam";
  StoreSettings.Offline = true;
  long peak = 0;
  int frames = 0;
  // Frames at the program's own pace: unpaced, 10,000 games would move the
  // strip 100 px every millisecond, faster than any banner can be made.
  auto timer = std::exchange(FrameTimer, std::make_unique<TTimer>(60));
  for (auto _ : state) {
    state.PauseTiming();
    TSteamApp::DeleteGameList();
    RunFrame(Settings); // the old list's pixels go
    StripOffset = 0;
    ResetPeakResident();
    state.ResumeTiming();
    {
      const bench::TQuietStdout quiet;
      CreateSteamList(Settings.Pick);
    }
    frames = 0;
    do {
      RunFrame(Settings);
      ++frames;
    } while (StripBanners().Stats().MissesThisFrame > 0 && frames < 10000);
    peak = std::max(peak, PeakResidentKiB());
  }
  FrameTimer = std::move(timer);
  StoreSettings.Offline = false;
  state.counters["games"] = double(GameList.size());
  state.counters["frames_to_full_strip"] = frames;
  state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
  state.counters["cache_MiB"] = double(StripBanners().Stats().Bytes) / (1 << 20);
}
BENCHMARK(FullStrip)->Arg(500)->Arg(10000)->ArgNames({"games"})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The strip scrolling at its own speed through 10,000 games (100 px a frame)
// for ten seconds at 60 frames a second: each frame's time on the main
// thread, and how often a banner in sight was ready.
void ScrollThrough10000(benchmark::State& state) {
  LoadGames();
  SteamPath = PictureLibrary(10000) / "Steam";
  StoreSettings.Offline = true;
  TSteamApp::DeleteGameList();
  {
    const bench::TQuietStdout quiet;
    CreateSteamList(Settings.Pick);
  }
  auto timer = std::move(FrameTimer); // paced here, after each frame is timed
  std::vector<double> times;
  TBannerCache::TStats start{}, end{};
  int64_t mostBytes = 0;
  for (auto _ : state) {
    start = StripBanners().Stats();
    const auto begun = std::chrono::steady_clock::now();
    auto next = begun;
    for (int frame = 0; frame < 600; ++frame) {
      const auto t0 = std::chrono::steady_clock::now();
      RunFrame(Settings);
      const auto t1 = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      mostBytes = std::max(mostBytes, StripBanners().Stats().Bytes);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    end = StripBanners().Stats();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
  }
  FrameTimer = std::move(timer);
  StoreSettings.Offline = false;
  std::sort(times.begin(), times.end());
  const double hits = double(end.Hits - start.Hits), misses = double(end.Misses - start.Misses);
  state.counters["games"] = double(GameList.size());
  state.counters["frame_max_ms"] = times.back();
  state.counters["frame_p99_ms"] = times[times.size() * 99 / 100];
  state.counters["frame_median_ms"] = times[times.size() / 2];
  state.counters["hit_rate"] = hits / std::max(1.0, hits + misses);
  state.counters["cache_peak_MiB"] = double(mostBytes) / (1 << 20);
  state.counters["pictures_made"] = double(end.Made - start.Made);
}
BENCHMARK(ScrollThrough10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// `steam`: the Steam folder the program is given; a folder that is not
// there means no scan at all.
double SecondsToFirstFrame(const std::string& steam = "/nonexistent") {
  const std::string program = VX_VORLAMIX_BIN;
  std::vector<std::string> args = {program, "--frames", "1", "--steam-path", steam, "--store", "http://127.0.0.1:1"};
  if (steam != "/nonexistent") args.push_back("--offline");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// From spawning the process until it has presented its first frame and
// ended (--frames 1); the end itself takes well under a millisecond.
void StartToFirstFrame(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    const double t = SecondsToFirstFrame();
    state.SetIterationTime(t);
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1000.0;
}
BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same with the library of AppCacheScanWithPlayerData in bench_scan
// (5,000 installed games, an app cache of 50,000 with their store tags, the
// account's collections and achievement counts), offline: the scan runs on
// a thread of its own beside the first frame, which must not wait for it.
void StartToFirstFrameWithPlayerData(benchmark::State& state) {
  static const auto* library = bench::MakeCacheLibrary(false, true);
  const std::string steam = *library / "Steam";
  std::vector<double> times;
  for (auto _ : state) {
    const double t = SecondsToFirstFrame(steam);
    state.SetIterationTime(t);
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1000.0;
}
BENCHMARK(StartToFirstFrameWithPlayerData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
} // namespace vorlamix

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
