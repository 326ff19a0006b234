#pragma once
// Registry access as text. Every operation opens and closes the key it works
// on (except the two that hand a handle to the caller), prints nothing, throws
// nothing, and leaves the Windows error code of its outcome in
// RegistryLastError. On Windows this is the real registry; elsewhere a hive
// file of our own stands in for it (see RegistryApi.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlamix {

using RegKey = std::intptr_t;
inline constexpr RegKey NoRegKey = -1;
inline constexpr RegKey HKEY_CLASSES_ROOT_ = static_cast<RegKey>(static_cast<int32_t>(0x80000000u));
inline constexpr RegKey HKEY_CURRENT_USER_ = static_cast<RegKey>(static_cast<int32_t>(0x80000001u));
inline constexpr RegKey HKEY_LOCAL_MACHINE_ = static_cast<RegKey>(static_cast<int32_t>(0x80000002u));
inline constexpr RegKey HKEY_USERS_ = static_cast<RegKey>(static_cast<int32_t>(0x80000003u));

inline constexpr int RegSz = 1;
inline constexpr int RegExpandSz = 2;
inline constexpr int RegBinary = 3;
inline constexpr int RegDword = 4;
inline constexpr int RegMultiSz = 7;

inline constexpr int ErrorFileNotFound = 2;
inline constexpr int ErrorAccessDenied = 5;
inline constexpr int ErrorInvalidHandle = 6;
inline constexpr int ErrorInvalidParameter = 87;
inline constexpr int ErrorMoreData = 234;
inline constexpr int ErrorNoMoreItems = 259;

// Not guarded: the registry is used from the main thread only.
extern int RegistryLastError;

RegKey OpenRegistryKey(RegKey root, std::string_view subKey);
RegKey CreateRegistryKey(RegKey root, std::string_view subKey);
int CloseRegistryKey(RegKey key);
int RegistryKeyExists(RegKey root, std::string_view subKey);
int DeleteRegistryKey(RegKey root, std::string_view subKey);
// The value as text (see Registry.cpp for the text forms), or `fallback` when
// the key or value cannot be read. Values of any length are read whole.
std::string ReadRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName, std::string_view fallback,
                              int typePrefix);
// Types 1 and 3 write the text's bytes (no terminating zero), type 4 the text
// as a 32-bit integer; other types are refused. The key must exist.
int WriteRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName, std::string_view value,
                       int type);
int DeleteRegistryValue(RegKey root, std::string_view subKey, std::string_view valueName);
// "name=text" for every value, joined by `separator`, each optionally led by
// its type number and an apostrophe.
std::string ListRegistryValues(RegKey root, std::string_view subKey, std::string_view separator, int typePrefix);
// The direct sub-keys' names joined by `separator`.
std::string ListRegistryKeys(RegKey root, std::string_view subKey, std::string_view separator);

} // namespace vorlamix
