// A library scan of 2,000 installed games: the scan's own work (listing,
// reading manifests, making records) without the network, and the whole scan
// against a store on 127.0.0.1.
#include "bench/Quiet.h"
#include "bench/gen_keyvalues.h"
#include "games/SteamApp.h"
#include "platform/Image.h"
#include "steamlib/PraserAcfVdf.h"
#include "tests/support/FakeSteam.h"

#include <benchmark/benchmark.h>

namespace vorlamix {
namespace {

constexpr int Games = 2000;

const test::TTempDir& Library() {
  static const auto* dir = [] {
    auto* d = new test::TTempDir;
    for (int i = 0; i < Games; ++i)
      d->Write("Steam/steamapps/appmanifest_" + std::to_string(100000 + i) + ".acf",
               bench::TypicalManifest(100000 + i, "Game number " + std::to_string(i)));
    return d;
  }();
  return *dir;
}

void Scan(benchmark::State& state) {
  CreateScanGlobals();
  SteamPath = Library() / "Steam";
  size_t games = 0;
  for (auto _ : state) {
    const bench::TQuietStdout quiet;
    PraserAcfVdf::CreateSteamList();
    games = GameList.size();
  }
  state.counters["games"] = double(games);
  TSteamApp::DeleteGameList();
}

std::shared_ptr<TImage> ReadyImage(int32_t) {
  static const auto image = std::make_shared<TImage>(460, 215, std::vector<uint8_t>(460 * 215 * 4, 128));
  return image;
}

void ScanWithoutNetwork(benchmark::State& state) {
  HeaderImageSource = ReadyImage;
  Scan(state);
  HeaderImageSource = GetHeaderImage;
}
BENCHMARK(ScanWithoutNetwork)->Unit(benchmark::kMillisecond);

void WholeScanAgainstLocalStore(benchmark::State& state) {
  test::TFakeStore store;
  store.SetDefaultImage(460);
  StoreBase = store.Base();
  Scan(state);
}
BENCHMARK(WholeScanAgainstLocalStore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
