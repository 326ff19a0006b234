#pragma once
// Threads, time, randomness and the end of the process.
#include <cstdint>
#include <functional>
#include <random>

namespace vorlamix {

// Runs `entry` on a new thread that nobody waits for; it ends with its entry
// or with the process. An exception out of `entry` is said on standard error
// and ends that thread alone.
void StartThread(std::function<void()> entry);

// Milliseconds since the system started (a monotonic clock), wrapping at 2^32.
uint32_t Millisecs();
void Delay(int milliseconds);

// A periodic timer that ticks from its creation on whether or not anybody
// waits. The period is 1000/hz milliseconds cut to whole milliseconds.
class TTimer {
public:
  explicit TTimer(int hz);
  // Returns at once when a tick has come since the last wait, otherwise sleeps
  // until the next one. Gives the number of ticks since the last wait.
  int Wait();
  int PeriodMs() const { return Period; }

private:
  int Period;
  int64_t StartUs;
  int64_t SeenTicks = 0;
};

// A seedable generator of whole numbers spread evenly over an inclusive range.
class TRandom {
public:
  void Seed(uint32_t seed) { Engine.seed(seed); }
  int Range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Engine); }

private:
  std::mt19937 Engine{0x1234u};
};

// Flushes standard output and ends the process at once with `code`: no
// destructors run, so a thread that is still working cannot trip the exit.
// The steps AtEndProcess was given run first, last given first.
[[noreturn]] void EndProcess(int code);
// A step EndProcess takes before the end: what must not be torn down by the
// exit itself (the window's renderer: a GPU driver's own threads, torn down
// behind the program's back, can take the exit longer than Wine waits, or
// crash it).
void AtEndProcess(void (*step)());

} // namespace vorlamix
