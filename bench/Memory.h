#pragma once
// The process's memory as Linux reports it, for the benchmarks' counters.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace vorlamix::bench {

// A field of /proc/self/status in KiB ("VmRSS:" now, "VmHWM:" the peak).
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

inline long PeakResidentKiB() { return StatusKiB("VmHWM:"); }

// Lets the peak resident size (VmHWM) start again from the present one.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace vorlamix::bench
