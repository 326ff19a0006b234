#include "steamlib/KeyValuesTree.h"
#include "steamlib/SteamUser.h"

#include <cstddef>
#include <cstdint>

// The player's files: the collections JSON and the nested KeyValues text
// (localconfig.vdf, loginusers.vdf), read the way a scan reads them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)vorlamix::ParseCollections(text);
  } catch (const std::exception&) { // caught the same way by the scan
  }
  (void)vorlamix::ParsePlayRecords(text);
  (void)vorlamix::ParseKeyValuesTree(text);
  return 0;
}
