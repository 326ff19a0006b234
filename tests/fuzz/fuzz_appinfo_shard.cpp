#include "steamlib/AppCache.h"

#include <cstddef>
#include <cstdint>

// One shard of the app cache: its header, index, key table and the wanted
// apps' records, whatever the bytes say.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<uint32_t> wanted = {10, 20, 30, 266, 440, 570, 620};
  vorlamix::TAppCommons found;
  vorlamix::TShardBudget budget;
  (void)vorlamix::ReadAppInfoShard({reinterpret_cast<const char*>(data), size}, wanted, &found, nullptr, &budget);
  return 0;
}
