#include "registry/Registry.h"

#include "platform/Text.h"
#include "registry/RegistryApi.h"

#include <vector>

namespace vorlamix {

int RegistryLastError = 0;

namespace {

// The buffer every call starts with; larger values are read in a second call
// with the size Windows reports, up to a sane ceiling.
constexpr uint32_t FirstBufferBytes = 100;
constexpr uint32_t MaxValueBytes = 16u << 20;
constexpr uint32_t MaxValueNameChars = 16383; // Windows' own limit
constexpr uint32_t MaxKeyNameChars = 255;     // Windows' own limit

std::string Z(std::string_view text) { return std::string(text); }

// The text form of a value by its type: strings and binary data up to their
// first zero byte, DWORDs as signed decimal, everything else as "".
std::string ValueText(uint32_t type, const uint8_t* data, uint32_t size) {
  if (type == RegSz || type == RegBinary) {
    uint32_t n = 0;
    while (n < size && data[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(data), n);
  }
  if (type == RegDword) {
    uint8_t b[4] = {};
    for (uint32_t i = 0; i < 4 && i < size; ++i) b[i] = data[i];
    return std::to_string(static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24));
  }
  return {};
}

std::string TypePrefix(uint32_t type) { return std::to_string(type) + "'"; }

void CloseAndRecord(RegKey key) {
  const long result = regapi::CloseKey(key);
  RegistryLastError = static_cast<int>(result);
}

// Closes the key after a call on it. A failed call's code is what
// RegistryLastError keeps; after a successful one it is the closing's. 1 for
// success, 0 for failure.
int CloseAfter(RegKey key, long result) {
  if (result != 0) {
    RegistryLastError = static_cast<int>(result);
    regapi::CloseKey(key);
    return 0;
  }
  CloseAndRecord(key);
  return 1;
}

} // namespace

namespace {

// Opening and creating differ only in the call that hands out the handle.
RegKey GetKey(long (*call)(RegKey, const char*, RegKey*), RegKey root, std::string_view subKey) {
  RegistryLastError = 0;
  RegKey key = NoRegKey;
  const long result = call(root, Z(subKey).c_str(), &key);
  if (result == 0) return key;
  RegistryLastError = static_cast<int>(result);
  return NoRegKey;
}

} // namespace

RegKey OpenRegistryKey(RegKey root, std::string_view subKey) { return GetKey(regapi::OpenKey, root, subKey); }

RegKey CreateRegistryKey(RegKey root, std::string_view subKey) { return GetKey(regapi::CreateKey, root, subKey); }

int CloseRegistryKey(RegKey key) {
  RegistryLastError = 0;
  const long result = regapi::CloseKey(key);
  RegistryLastError = static_cast<int>(result);
  return result == 0 ? 1 : 0;
}

int RegistryKeyExists(RegKey root, std::string_view subKey) {
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return 0;
  CloseRegistryKey(key);
  return 1;
}

int DeleteRegistryKey(RegKey root, std::string_view subKey) {
  RegistryLastError = 0;
  const long result = regapi::DeleteKey(root, Z(subKey).c_str());
  RegistryLastError = static_cast<int>(result);
  return result == 0 ? 1 : 0;
}

std::string ReadRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName, std::string_view fallback,
                              int typePrefix) {
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return std::string(fallback);
  const std::string name = Z(valueName);
  std::vector<uint8_t> data(FirstBufferBytes);
  uint32_t type = 0, size = FirstBufferBytes;
  long result = regapi::QueryValue(key, name.c_str(), &type, data.data(), &size);
  // A value longer than the first buffer is read again at the size reported;
  // it may grow in between, hence the loop.
  for (int tries = 0; result == ErrorMoreData && size > data.size() && size <= MaxValueBytes && tries < 4; ++tries) {
    data.resize(size);
    type = 0;
    result = regapi::QueryValue(key, name.c_str(), &type, data.data(), &size);
  }
  std::string text;
  if (result != 0) {
    text = std::string(fallback);
    RegistryLastError = static_cast<int>(result);
    regapi::CloseKey(key);
    return text;
  }
  text = ValueText(type, data.data(), std::min<uint32_t>(size, static_cast<uint32_t>(data.size())));
  if (typePrefix) text = TypePrefix(type) + text;
  CloseAndRecord(key);
  return text;
}

int WriteRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName, std::string_view value,
                       int type) {
  if (type != RegSz && type != RegBinary && type != RegDword) {
    RegistryLastError = ErrorInvalidParameter;
    return 0;
  }
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return 0;
  std::vector<uint8_t> data;
  if (type == RegDword) {
    const auto n = static_cast<uint32_t>(ToInt(value));
    data = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  } else {
    data.assign(value.begin(), value.end());
  }
  return CloseAfter(key, regapi::SetValue(key, Z(valueName).c_str(), static_cast<uint32_t>(type), data.data(),
                                         static_cast<uint32_t>(data.size())));
}

int DeleteRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName) {
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return 0;
  return CloseAfter(key, regapi::DeleteValue(key, Z(valueName).c_str()));
}

std::string ListRegistryValues(RegKey root, std::string_view subKey, std::string_view separator, int typePrefix) {
  std::string list;
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return list;
  std::vector<char> name(FirstBufferBytes);
  std::vector<uint8_t> data(FirstBufferBytes);
  for (uint32_t index = 0;; ++index) {
    uint32_t type = 0, size = static_cast<uint32_t>(data.size()), nameLength = static_cast<uint32_t>(name.size());
    long result = regapi::EnumValue(key, index, name.data(), &nameLength, &type, data.data(), &size);
    // An entry whose name or data does not fit is read again with room for
    // Windows' longest name and the data size reported (or four times more).
    for (int tries = 0; result == ErrorMoreData && tries < 8; ++tries) {
      name.resize(MaxValueNameChars + 1);
      const uint32_t want = std::max<uint32_t>(size, static_cast<uint32_t>(data.size()) * 4);
      if (want > MaxValueBytes) break;
      data.resize(want);
      type = 0, size = want, nameLength = static_cast<uint32_t>(name.size());
      result = regapi::EnumValue(key, index, name.data(), &nameLength, &type, data.data(), &size);
    }
    if (result == ErrorNoMoreItems) break;
    if (result != 0) {
      if (result == ErrorMoreData) continue; // too large to read: left out
      break;                                 // an invalid key would answer the same for ever
    }
    if (!list.empty()) list += separator;
    if (typePrefix) list += TypePrefix(type);
    uint32_t n = 0;
    while (n < nameLength && n < name.size() && name[n] != 0) ++n;
    list.append(name.data(), n);
    list += '=';
    list += ValueText(type, data.data(), std::min<uint32_t>(size, static_cast<uint32_t>(data.size())));
  }
  CloseAndRecord(key);
  return list;
}

std::string ListRegistryKeys(RegKey root, std::string_view subKey, std::string_view separator) {
  std::string list;
  const RegKey key = OpenRegistryKey(root, subKey);
  if (key == NoRegKey) return list;
  std::vector<char> name(FirstBufferBytes);
  for (uint32_t index = 0;; ++index) {
    long result = regapi::EnumKey(key, index, name.data(), static_cast<uint32_t>(name.size()));
    if (result == ErrorMoreData) {
      name.resize(MaxKeyNameChars + 1);
      result = regapi::EnumKey(key, index, name.data(), static_cast<uint32_t>(name.size()));
    }
    if (result != 0) break;
    if (!list.empty()) list += separator;
    size_t n = 0;
    while (n < name.size() && name[n] != 0) ++n;
    list.append(name.data(), n);
  }
  CloseAndRecord(key);
  return list;
}

} // namespace vorlamix
