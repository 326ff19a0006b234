// The registry calls, forwarded to the ANSI Windows API.
#include "registry/RegistryApi.h"

#include <windows.h>

namespace vorlamix::regapi {
namespace {

// A RegKey is an integer as wide as a pointer, so a handle survives the trip both ways, and the
// sign-extended root constants turn into Windows' predefined keys.
HKEY H(RegKey key) { return reinterpret_cast<HKEY>(key); }

} // namespace

long OpenKey(RegKey root, const char* subKey, RegKey* result) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyA(H(root), subKey, &key);
  // *result is written on success alone, so a caller's NoRegKey stays in place after a failure.
  if (status == ERROR_SUCCESS) *result = reinterpret_cast<RegKey>(key);
  return status;
}

long CreateKey(RegKey root, const char* subKey, RegKey* result) {
  HKEY key = nullptr;
  const LONG status = RegCreateKeyA(H(root), subKey, &key);
  if (status == ERROR_SUCCESS) *result = reinterpret_cast<RegKey>(key);
  return status;
}

long CloseKey(RegKey key) { return RegCloseKey(H(key)); }

long QueryValue(RegKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  // DWORD is unsigned long, a different type from uint32_t, so the pointers cannot be passed on
  // directly. The copies go back on failure too, because ERROR_MORE_DATA comes with the size
  // needed.
  DWORD t = *type, s = *size;
  const LONG status = RegQueryValueExA(H(key), name, nullptr, &t, data, &s);
  *type = t, *size = s;
  return status;
}

long SetValue(RegKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  return RegSetValueExA(H(key), name, 0, type, data, size);
}

long EnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameLength, uint32_t* type, uint8_t* data,
               uint32_t* size) {
  // `n` goes in as room including the terminating zero and comes back as the length without it.
  DWORD n = *nameLength, t = *type, s = *size;
  const LONG status = RegEnumValueA(H(key), index, name, &n, nullptr, &t, data, &s);
  *nameLength = n, *type = t, *size = s;
  return status;
}

long EnumKey(RegKey key, uint32_t index, char* name, uint32_t nameSize) { return RegEnumKeyA(H(key), index, name, nameSize); }

long DeleteValue(RegKey key, const char* name) { return RegDeleteValueA(H(key), name); }

long DeleteKey(RegKey root, const char* subKey) { return RegDeleteKeyA(H(root), subKey); }

} // namespace vorlamix::regapi
