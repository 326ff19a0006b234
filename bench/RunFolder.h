#pragma once
// A temporary folder that lives as long as the benchmark program: the
// libraries the benchmarks share take seconds to write, so each is written
// once per run, and all of them are removed when the program ends (a
// library of the app cache is 90 MB; a folder left behind by every run
// fills the disk within a day of comparisons).
#include <memory>
#include <vector>

#include "tests/support/TempDir.h"

namespace vorlamix::bench {

inline test::TTempDir* RunFolder() {
  // Function-local: made on the first call, so it is destroyed after
  // every benchmark has ended, at the program's normal exit.
  static std::vector<std::unique_ptr<test::TTempDir>> folders;
  return folders.emplace_back(std::make_unique<test::TTempDir>()).get();
}

} // namespace vorlamix::bench
