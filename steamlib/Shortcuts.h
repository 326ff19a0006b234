#pragma once
// The games a player added to Steam by hand ("non-Steam games"): the
// account's config/shortcuts.vdf, binary KeyValues with a root section
// "shortcuts" holding one numbered section per game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

struct TShortcut {
  uint32_t AppId = 0;        // Steam's 32-bit id of the shortcut, top bit set
  std::string Name;          // AppName (older files: appname); the program's file name when empty
  std::string Exe;           // as written, usually in double quotes
  std::string StartDir;
  std::string LaunchOptions;
  bool Hidden = false;       // IsHidden
  int64_t LastPlayTime = 0;  // Unix seconds, 0 for never
  std::vector<std::string> Tags;
  bool operator==(const TShortcut&) const = default;
};

// Real files hold a few hundred shortcuts in well under a megabyte; a file
// past this is not read.
inline constexpr size_t MaxShortcutsFileBytes = size_t{16} << 20;

// The shortcuts of a shortcuts.vdf, in the file's order; nothing when the
// file is damaged or no such file, and `why` (when given) says which. Every
// length is checked against the bytes given, so no input can make the reader
// crash, loop or allocate more than a small multiple of its size. A shortcut
// without "appid" (files written before Steam stored it) gets the id Steam
// gives it: the CRC-32 of Exe followed by the name, with the top bit set.
std::optional<std::vector<TShortcut>> ParseShortcuts(std::string_view bytes, std::string* why = nullptr);
// Nothing, with `why` "" when the account has no such file.
std::optional<std::vector<TShortcut>> ReadShortcutsFile(std::string_view path, std::string* why = nullptr);

// The program a shortcut's Exe names: as written, less the double quotes and
// spaces around it ("\"C:\\Games\\x.exe\"" -> "C:\\Games\\x.exe").
std::string ShortcutProgram(std::string_view exe);

// The 64-bit game id a steam://rungameid/ address takes for a shortcut.
constexpr uint64_t ShortcutGameId(uint32_t appId) { return uint64_t{appId} << 32 | 0x02000000u; }

} // namespace vorlamix
