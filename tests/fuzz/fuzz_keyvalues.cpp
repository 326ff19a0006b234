/*
 * Parses the input with ReadBytes, then takes the string lengths of every entry in the shared
 * EntryList.
 */
#include "steamlib/PraserAcfVdf.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlamix::PraserAcfVdf::ReadBytes({reinterpret_cast<const char*>(data), size});
  for (const auto& entry : vorlamix::EntryList) (void)(entry.VarName.size() + entry.VarEntry.size() + entry.TreeTitle.size());
  return 0;
}
