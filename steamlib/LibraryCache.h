#pragma once
// Steam's own cache of store pictures, appcache/librarycache in the Steam
// installation. Current clients keep <appid>/header.jpg, sometimes one folder
// further down (<appid>/<folder>/header.jpg); older ones <appid>_header.jpg.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// The bytes of the app's header picture from Steam's cache, or nothing. Only
// plain files and folders inside the cache are read: a symbolic link there is
// never followed, so the cache cannot point the program at other files. A
// file over `maxBytes` is not read.
std::optional<std::vector<char>> ReadSteamHeaderPicture(std::string_view steamPath, int32_t appId, size_t maxBytes);

} // namespace vorlamix
