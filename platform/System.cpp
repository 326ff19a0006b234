/*
 * Wraps the standard library's threads, steady clock and process exit. TTimer counts ticks from
 * its start time, and EndProcess runs the steps AtEndProcess collected in a shared, locked list.
 */
#include "platform/System.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlamix {
namespace {

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

// An exception that reached a thread's end would end the whole program:
// it is said on standard error and the thread ends alone.
void StartThread(std::function<void()> entry) {
  std::thread([entry = std::move(entry)] {
    try {
      entry();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "vorlamix: a worker thread stopped: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "vorlamix: a worker thread stopped\n");
    }
  }).detach();
}

// The cut to 32 bits wraps; unsigned subtraction still holds across it: 5 - 4294967290 gives 11.
uint32_t Millisecs() { return static_cast<uint32_t>(NowUs() / 1000); }

void Delay(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TTimer::TTimer(int hz) : Period(hz > 0 ? 1000 / hz : 1000), StartUs(NowUs()) {}

// With a 16 ms period, a first call at 50 ms returns 3 at once; one at 55 ms sleeps until 64 ms
// and returns 1. Counting from StartUs keeps late calls from adding drift.
int TTimer::Wait() {
  const int64_t periodUs = int64_t{Period} * 1000;
  int64_t ticks = (NowUs() - StartUs) / periodUs;
  if (ticks <= SeenTicks) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::microseconds(StartUs + (SeenTicks + 1) * periodUs)));
    ticks = std::max(SeenTicks + 1, (NowUs() - StartUs) / periodUs);
  }
  const int64_t passed = ticks - SeenTicks;
  SeenTicks = ticks;
  return static_cast<int>(passed);
}

namespace {
std::mutex EndStepsLock;
std::vector<void (*)()>& EndSteps() {
  // Never deleted, so the list outlasts the destruction of statics.
  static auto* steps = new std::vector<void (*)()>;
  return *steps;
}
} // namespace

void AtEndProcess(void (*step)()) {
  const std::lock_guard guard(EndStepsLock);
  EndSteps().push_back(step);
}

void EndProcess(int code) {
  std::vector<void (*)()> steps;
  {
    const std::lock_guard guard(EndStepsLock);
    // Taken out under the lock and run without it, so a step that calls AtEndProcess does not
    // deadlock.
    steps.swap(EndSteps());
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

} // namespace vorlamix
