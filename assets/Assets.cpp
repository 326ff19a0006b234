#include "assets/Assets.h"

#include "platform/Graphics.h"
#include "platform/Stream.h"

#include <cstddef>
#include <cstdint>

namespace vorlamix {

namespace assets {
extern const uint8_t* const CaptureIt;
extern const size_t CaptureItSize;
extern const uint8_t* const Arial;
extern const size_t ArialSize;
extern const uint8_t* const LLRecor;
extern const size_t LLRecorSize;
extern const uint8_t* const Background;
extern const size_t BackgroundSize;
extern const uint8_t* const Music;
extern const size_t MusicSize;
extern const uint8_t* const DroidFallback;
extern const size_t DroidFallbackSize;
extern const uint8_t* const DejaVuSans;
extern const size_t DejaVuSansSize;
extern const uint8_t* const NotoSansThai;
extern const size_t NotoSansThaiSize;
extern const uint8_t* const StoreTags;
extern const size_t StoreTagsSize;
} // namespace assets

void RegisterAssets() {
  using namespace assets;
  RegisterEmbedded("incbin/Capture it.ttf", {CaptureIt, CaptureItSize});
  RegisterEmbedded("incbin/Arial.ttf", {Arial, ArialSize});
  RegisterEmbedded("incbin/LL_RECOR.ttf", {LLRecor, LLRecorSize});
  RegisterEmbedded("incbin/background.png", {Background, BackgroundSize});
  RegisterEmbedded("incbin/Dubstep_drop_example.ogg", {Music, MusicSize});
  RegisterEmbedded("incbin/DroidSansFallback.ttf", {DroidFallback, DroidFallbackSize});
  RegisterEmbedded("incbin/DejaVuSans.ttf", {DejaVuSans, DejaVuSansSize});
  RegisterEmbedded("incbin/NotoSansThai-Regular.ttf", {NotoSansThai, NotoSansThaiSize});
  RegisterEmbedded("incbin/store-tags.tsv", {assets::StoreTags, StoreTagsSize});
  // What a font lacks comes from these, in order: Latin, Greek, Cyrillic and
  // Hebrew; Chinese, Japanese and Korean; Arabic (and many symbols); Thai.
  SetFallbackFonts({"incbin::incbin/Arial.ttf", "incbin::incbin/DroidSansFallback.ttf",
                    "incbin::incbin/DejaVuSans.ttf", "incbin::incbin/NotoSansThai-Regular.ttf"});
}

std::string_view StoreTagsTsv() {
  return {reinterpret_cast<const char*>(assets::StoreTags), assets::StoreTagsSize};
}

} // namespace vorlamix
