#include "assets/Assets.h"

#include "platform/Stream.h"

#include <cstddef>
#include <cstdint>

namespace vorlamix {

namespace assets {
extern const uint8_t CaptureIt[];
extern const size_t CaptureItSize;
extern const uint8_t Arial[];
extern const size_t ArialSize;
extern const uint8_t LLRecor[];
extern const size_t LLRecorSize;
extern const uint8_t Background[];
extern const size_t BackgroundSize;
extern const uint8_t Music[];
extern const size_t MusicSize;
} // namespace assets

void RegisterAssets() {
  using namespace assets;
  RegisterEmbedded("incbin/Capture it.ttf", {CaptureIt, CaptureItSize});
  RegisterEmbedded("incbin/Arial.ttf", {Arial, ArialSize});
  RegisterEmbedded("incbin/LL_RECOR.ttf", {LLRecor, LLRecorSize});
  RegisterEmbedded("incbin/background.png", {Background, BackgroundSize});
  RegisterEmbedded("incbin/Dubstep_drop_example.ogg", {Music, MusicSize});
}

} // namespace vorlamix
