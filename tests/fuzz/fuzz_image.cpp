#include "games/SteamApp.h"
#include "platform/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Under the header pictures' limits: the size read from the header, as the
// scan reads it, and the whole decode, as the strip's worker makes it. A
// picture that decodes has the size its header gave.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto probed = vorlamix::ProbeImage({data, size}, vorlamix::HeaderImageLimits);
  const auto image = vorlamix::DecodeImage({data, size}, vorlamix::HeaderImageLimits);
  if (image && (!probed || probed->Width != image->Width() || probed->Height != image->Height())) std::abort();
  return 0;
}
