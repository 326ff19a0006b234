#include "games/SteamApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// An appdetails answer read as bounded JSON gives a web address in stream
// form, no longer than the answer, or nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string address = vorlamix::HeaderImageAddress(line, 620);
  if (!address.empty() && !address.starts_with("http::") && !address.starts_with("https::")) std::abort();
  if (address.size() > line.size()) std::abort();
  return 0;
}
