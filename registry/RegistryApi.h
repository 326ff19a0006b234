#pragma once
// The nine registry calls the text operations are built on, with the ANSI
// Windows API's contract: 0 or a Windows error code; in/out sizes as there.
// registry_win32.cpp forwards to Windows; registry_posix.cpp implements them
// over a hive file named by the environment variable VORLAMIX_REGISTRY.
#include "registry/Registry.h"

#include <cstdint>

namespace vorlamix::regapi {

long OpenKey(RegKey root, const char* subKey, RegKey* result);
long CreateKey(RegKey root, const char* subKey, RegKey* result);
long CloseKey(RegKey key);
long QueryValue(RegKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size);
long SetValue(RegKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size);
long EnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameLength, uint32_t* type, uint8_t* data,
               uint32_t* size);
long EnumKey(RegKey key, uint32_t index, char* name, uint32_t nameSize);
long DeleteValue(RegKey key, const char* name);
long DeleteKey(RegKey root, const char* subKey);

} // namespace vorlamix::regapi
