#pragma once
// A bound on one test's own waits: a test that starts other programs (under
// Wine, say) and has not finished in time fails with a message that names
// what it was doing, instead of waiting for the runner's time-out.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vorlamix::test {

class TWatchdog {
public:
  TWatchdog(std::chrono::seconds bound, std::string what)
      : Thread([this, bound, what = std::move(what)] {
          std::unique_lock guard(Lock);
          if (Changed.wait_for(guard, bound, [this] { return Done; })) return;
          std::printf("[  FAILED  ] %s did not finish within %lld s\n", what.c_str(),
                      static_cast<long long>(bound.count()));
          std::fflush(stdout);
          std::_Exit(1);
        }) {}
  ~TWatchdog() {
    {
      const std::lock_guard guard(Lock);
      Done = true;
    }
    Changed.notify_all();
    Thread.join();
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

private:
  std::mutex Lock;
  std::condition_variable Changed;
  bool Done = false;
  std::thread Thread;
};

} // namespace vorlamix::test
