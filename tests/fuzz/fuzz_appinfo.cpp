/*
 * Feeds arbitrary bytes to ReadAppCommon with a fixed set of wanted app ids.
 */
#include "steamlib/AppInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<uint32_t> wanted = {10, 20, 30, 440, 570, 620};
  (void)vorlamix::ReadAppCommon({reinterpret_cast<const char*>(data), size}, wanted);
  return 0;
}
