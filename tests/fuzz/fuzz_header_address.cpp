#include "games/SteamApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The cut and rewrite of an appdetails answer line never leaves the line and
// only ever gives a web address in stream form, or text that is none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string address = vorlamix::HeaderImageAddress(line);
  if (address.size() > line.size()) std::abort();
  return 0;
}
