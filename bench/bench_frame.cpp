// The program's frame with 500 games in the strip (CPU time per frame on the
// offscreen software renderer), the peak resident memory with those 500
// games loaded, and the time from process start to the first presented frame.
#include "app/Globals.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "bench/Quiet.h"
#include "bench/gen_keyvalues.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "tests/support/FakeSteam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vorlamix {
namespace {

constexpr int Games = 500;

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void LoadGames() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  TOptions options;
  options.Store = "http::127.0.0.1:1";
  Startup(options);
  Graphics(800, 600, 0);
  FrameTimer = std::make_unique<TTimer>(1000);
  test::TTempDir library;
  for (int i = 0; i < Games; ++i)
    library.Write("Steam/steamapps/appmanifest_" + std::to_string(i + 1) + ".acf",
                  bench::TypicalManifest(i + 1, "Game " + std::to_string(i)));
  test::TFakeStore store;
  store.SetDefaultImage(460);
  StoreBase = store.Base();
  SteamPath = library / "Steam";
  const bench::TQuietStdout quiet;
  CreateSteamList();
}

void FrameWith500Games(benchmark::State& state) {
  LoadGames();
  RunFrame(); // the first frame turns every decoded banner into a texture
  for (auto _ : state) RunFrame();
  state.counters["games"] = double(GameList.size());
  state.counters["peak_rss_MiB"] = double(PeakResidentKiB()) / 1024.0;
}
BENCHMARK(FrameWith500Games)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

double SecondsToFirstFrame() {
  const std::string program = VX_VORLAMIX_BIN;
  std::vector<std::string> args = {program, "--frames", "1", "--steam-path", "/nonexistent", "--store", "http://127.0.0.1:1"};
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
