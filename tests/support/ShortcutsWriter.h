#pragma once
// Writes the account's shortcuts.vdf (the games a player added to Steam) as
// Steam does: binary KeyValues, one numbered section per shortcut with the
// keys and value types of a current client.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlamix::test {

struct TShortcutEntry {
  TShortcutEntry(std::optional<uint32_t> appId, std::string name, std::string exe = "\"C:\\Games\\game.exe\"")
      : AppId(appId), Name(std::move(name)), Exe(std::move(exe)) {}
  std::optional<uint32_t> AppId; // none: an older file without the key
  std::string Name;
  std::string Exe;
  bool Hidden = false;
  uint32_t LastPlayTime = 0;
  std::vector<std::string> Tags;
  std::string NameKey = "AppName"; // older clients wrote "appname"
};

std::string ShortcutsFile(const std::vector<TShortcutEntry>& shortcuts);

} // namespace vorlamix::test
