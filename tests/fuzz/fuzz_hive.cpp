/*
 * Parses the input bytes as a hive and drops the result.
 */
#include "registry/HiveFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vorlamix::regapi::ParseHive({reinterpret_cast<const char*>(data), size});
  return 0;
}
