#pragma once
// The registry stand-in's hive as read from its text file (registry_posix.cpp
// describes the form). Untrusted text: any bytes give some hive.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix::regapi {

struct TValue {
  std::string Name;
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
};

struct TKey {
  std::string Path; // as created: root in hex, then the sub-key levels
  std::vector<TValue> Values;
};

using THive = std::map<std::string, TKey>; // by lower-cased path

THive ParseHive(std::string_view text);

} // namespace vorlamix::regapi
