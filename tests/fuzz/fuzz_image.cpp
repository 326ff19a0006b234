#include "games/SteamApp.h"
#include "platform/Image.h"

#include <cstddef>
#include <cstdint>

// Decoding under the header pictures' limits, as the scan does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vorlamix::DecodeImage({data, size}, vorlamix::HeaderImageLimits);
  return 0;
}
