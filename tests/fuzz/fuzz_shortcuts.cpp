/*
 * Hands the input bytes to ParseShortcuts and drops the result.
 */
#include "steamlib/Shortcuts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vorlamix::ParseShortcuts({reinterpret_cast<const char*>(data), size});
  return 0;
}
