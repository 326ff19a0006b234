#pragma once
// Pictures Steam keeps on disk. Its own cache of store pictures, appcache/librarycache in the Steam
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

// The wide picture the player chose for a game in Steam's library (for a
// non-Steam game the only one there is): userdata/<account>/config/grid/
// <id>.png, else <id>.jpg. The other grid pictures (<id>p, <id>_hero,
// <id>_logo, <id>_icon) are of other shapes and never taken. Read as above:
// no link followed, nothing over `maxBytes`.
std::optional<std::vector<char>> ReadGridPicture(std::string_view steamPath, std::string_view account, uint32_t id,
                                                 size_t maxBytes);

} // namespace vorlamix
