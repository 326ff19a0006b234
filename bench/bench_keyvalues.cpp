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

// Reads `text` from a file again and again; reports bytes per second.
void ReadFile(benchmark::State& state, const std::string& name, const std::string& text) {
  const std::string file = WriteTemp(name, text);
  for (auto _ : state) {
    PraserAcfVdf::Read(file);
    benchmark::DoNotOptimize(EntryList.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["entries"] = double(EntryList.size());
  std::filesystem::remove(file);
}

void ReadTypicalManifest(benchmark::State& state) {
  ReadFile(state, "vorlamix-bench-manifest.acf", bench::TypicalManifest(620, "Portal 2"));
}
BENCHMARK(ReadTypicalManifest);

void Read50MegabyteFile(benchmark::State& state) {
  ReadFile(state, "vorlamix-bench-large.vdf", bench::LargeKeyValues(50u << 20, 20261215u));
}
BENCHMARK(Read50MegabyteFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
