// How fast Steam's KeyValues files are read into the entry list.
#include "bench/gen_keyvalues.h"
#include "steamlib/PraserAcfVdf.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vorlamix {
namespace {

std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

void ReadTypicalManifest(benchmark::State& state) {
  const std::string text = bench::TypicalManifest(620, "Portal 2");
  const std::string file = WriteTemp("vorlamix-bench-manifest.acf", text);
  for (auto _ : state) {
    PraserAcfVdf::Read(file);
    benchmark::DoNotOptimize(EntryList.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["entries"] = double(EntryList.size());
  std::filesystem::remove(file);
}
BENCHMARK(ReadTypicalManifest);

void Read50MegabyteFile(benchmark::State& state) {
  const std::string text = bench::LargeKeyValues(50u << 20, 20261215u);
  const std::string file = WriteTemp("vorlamix-bench-large.vdf", text);
  for (auto _ : state) {
    PraserAcfVdf::Read(file);
    benchmark::DoNotOptimize(EntryList.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["entries"] = double(EntryList.size());
  std::filesystem::remove(file);
}
BENCHMARK(Read50MegabyteFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
