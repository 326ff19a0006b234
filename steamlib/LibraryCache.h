#pragma once
// Pictures Steam keeps on disk. Its own cache of store pictures, appcache/librarycache in the Steam
// installation. Current clients keep <appid>/header.jpg, sometimes one folder
// further down (<appid>/<folder>/header.jpg); older ones <appid>_header.jpg.
#include "steamlib/AppId.h"
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorlamix {

// The names in Steam's picture cache folder, listed once for a scan so that
// a game without a picture there costs no look at all: empty when there is
// no such folder; nothing when it cannot be listed or holds more names than
// any real one (every layout is then looked at, game by game).
using TPictureNames = std::unordered_set<std::string>;
std::optional<TPictureNames> ListSteamPictureCache(std::string_view steamPath);

// The apps Steam's picture cache names: a folder "<appid>" (current
// clients) or files "<appid>_<kind>.jpg" (older ones). Steam keeps pictures
// there for every app its library shows, installed or not.
std::set<TAppId> AppsInPictureCache(const TPictureNames& names);

// The bytes of the app's header picture from Steam's cache, or nothing. Only
// plain files and folders inside the cache are read: a symbolic link there is
// never followed, so the cache cannot point the program at other files. A
// file over `maxBytes` is not read. With `listed`, a layout whose first name
// is not in it is not looked at.
std::optional<std::vector<char>> ReadSteamHeaderPicture(std::string_view steamPath, TAppId appId, size_t maxBytes,
                                                        const TPictureNames* listed = nullptr);

// The wide picture the player chose for a game in Steam's library (for a
// non-Steam game the only one there is): userdata/<account>/config/grid/
// <id>.png, else <id>.jpg. The other grid pictures (<id>p, <id>_hero,
// <id>_logo, <id>_icon) are of other shapes and never taken. Read as above:
// no link followed, nothing over `maxBytes`.
std::optional<std::vector<char>> ReadGridPicture(std::string_view steamPath, std::string_view account, uint32_t id,
                                                 size_t maxBytes);

} // namespace vorlamix
