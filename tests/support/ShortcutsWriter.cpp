/*
 * Writes shortcuts as nested binary KeyValues. Each value is a type byte, a zero-ended key and its
 * data, and sections are closed by 0x08 in the reverse of the order they were opened. Fields a
 * test does not choose get fixed values.
 */
#include "tests/support/ShortcutsWriter.h"

namespace vorlamix::test {

std::string ShortcutsFile(const std::vector<TShortcutEntry>& shortcuts) {
  std::string out;
  const auto key = [&](char type, const std::string& k) { out.push_back(type), out += k, out.push_back('\0'); };
  const auto string = [&](const std::string& k, const std::string& v) { key(0x01, k), out += v, out.push_back('\0'); };
  const auto int32 = [&](const std::string& k, uint32_t v) {
    key(0x02, k);
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
  };
  key(0x00, "shortcuts");
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    const TShortcutEntry& s = shortcuts[i];
    key(0x00, std::to_string(i));
    // Without an id the key is left out altogether, not written as 0.
    if (s.AppId) int32("appid", *s.AppId);
    string(s.NameKey, s.Name);
    string("Exe", s.Exe);
    string("StartDir", "\"C:\\Games\\\"");
    string("icon", "");
    string("ShortcutPath", "");
    string("LaunchOptions", "-windowed");
    int32("IsHidden", s.Hidden);
    int32("AllowDesktopConfig", 1);
    int32("AllowOverlay", 1);
    int32("OpenVR", 0);
    int32("Devkit", 0);
    string("DevkitGameID", "");
    int32("DevkitOverrideAppID", 0);
    int32("LastPlayTime", s.LastPlayTime);
    string("FlatpakAppID", "");
    key(0x00, "tags");
    for (size_t t = 0; t < s.Tags.size(); ++t) string(std::to_string(t), s.Tags[t]);
    // The first 0x08 closes "tags", even when it is empty, and the second closes the shortcut.
    out.push_back(0x08);
    out.push_back(0x08);
  }
  // These close "shortcuts" and then the root.
  out.push_back(0x08);
  out.push_back(0x08);
  return out;
}

} // namespace vorlamix::test
