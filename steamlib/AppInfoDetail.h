#pragma once
// What the readers of Steam's app cache share, in its one-file form and in
// its shards: the bounds on a key table and the walk of one app's binary
// KeyValues.
#include "steamlib/AppInfo.h"
#include "steamlib/BinaryKv.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix::appinfo {

// Real string tables hold some ten thousand keys in a few hundred KiB; far
// more is refused, in one file and over all shards together.
constexpr uint32_t MaxStrings = 1u << 22;
constexpr uint64_t MaxStringTableBytes = uint64_t{64} << 20;

// A file's magic as it is said: "0x0756442B".
inline std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// How the walk of one entry ended.
enum class TWalk { Done, UnknownType, Damaged };

struct TFormat {
  bool IndexedKeys = false;
  std::vector<std::string_view> Strings; // the string table of the indexed form
};

// Walks one app's binary KeyValues (a root list ended by its end byte) and
// takes appinfo/common's values into `common`. Damaged for a key index past
// the table, nesting past its bound or bytes that end early.
TWalk WalkEntry(binkv::TReader& entry, const TFormat& format, TAppCommon* common);

} // namespace vorlamix::appinfo
