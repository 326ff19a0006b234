#include "steamlib/Achievements.h"

#include <cstddef>
#include <cstdint>
#include <exception>

// Steam's achievement counts file, read the way a scan reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    if (const auto progress = vorlamix::ParseAchievementProgress(text))
      for (const auto& [id, count] : progress->Counts)
        if (id == 0 || count.Unlocked > count.Total || (count.AllUnlocked && count.Unlocked != count.Total))
          __builtin_trap(); // a count the reader promises never to give
  } catch (const std::exception&) { // caught the same way by the scan
  }
  return 0;
}
