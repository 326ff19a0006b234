// How fast Steam's KeyValues files are read into the entry list, and how
// fast the player's files are refused when they are hostile.
#include "bench/gen_keyvalues.h"
#include "steamlib/PraserAcfVdf.h"
#include "steamlib/SteamUser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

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

// The player's files at their size bounds, made hostile: the time to refuse
// them, and the peak resident memory of the whole process (maxrss) after.
void ReportPeak(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void HostileCollections8MiB(benchmark::State& state) {
  const std::string text(size_t{8} << 20, '[');
  for (auto _ : state) benchmark::DoNotOptimize(ParseCollections(text).has_value());
  ReportPeak(state);
}
BENCHMARK(HostileCollections8MiB)->Unit(benchmark::kMillisecond);

void WideCollections8MiB(benchmark::State& state) {
  std::string text = "[";
  while (text.size() < (size_t{8} << 20)) text += "0,";
  text += "0]";
  for (auto _ : state) benchmark::DoNotOptimize(ParseCollections(text).has_value());
  ReportPeak(state);
}
BENCHMARK(WideCollections8MiB)->Unit(benchmark::kMillisecond);

void FlatLocalConfig16MiB(benchmark::State& state) {
  std::string text;
  while (text.size() < (size_t{16} << 20)) text += "a b\n";
  for (auto _ : state) benchmark::DoNotOptimize(ParsePlayRecords(text).size());
  ReportPeak(state);
}
BENCHMARK(FlatLocalConfig16MiB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
