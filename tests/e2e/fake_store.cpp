// A store on 127.0.0.1 for end-to-end runs: "fake_store 620:460 440:292"
// serves appdetails for those app ids with header images of those widths,
// prints its port on the first line, and serves until it is killed.
#include "tests/support/FakeSteam.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  vorlamix::test::TFakeStore store;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t colon = arg.find(':');
    if (colon == std::string::npos) return 2;
    const uint32_t colour = 0x3050A0u + uint32_t(i) * 0x202000u;
    store.SetImage(std::atoi(arg.substr(0, colon).c_str()), std::atoi(arg.substr(colon + 1).c_str()), colour);
  }
  const std::string base = store.Base();
  std::printf("%s\n", base.substr(base.rfind(':') + 1).c_str());
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}
