#include "games/Launch.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace vorlamix {

// The shell's open: a target that is no web or file address yet becomes one
// ("file:" + full path when something exists there, otherwise "http:").
void ShellOpen(std::string_view target) {
  std::string t(target);
  const std::string lower = Lower(t);
  if (!lower.starts_with("http:") && !lower.starts_with("https:") && !lower.starts_with("file:")) {
    const size_t hash = t.find('#');
    const std::string before = t.substr(0, hash), after = hash == std::string::npos ? "" : t.substr(hash);
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(before.c_str(), sizeof full, full, nullptr);
    const std::string path = n > 0 && n < sizeof full ? std::string(full, n) : before;
    t = FileType(path) != 0 ? "file:" + path + after : "http:" + before + after;
  }
  std::wstring wide(t.begin(), t.end()); // each byte one character, as the program's text is
  ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

void LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view) {
  if (!WriteLines(batchPath, lines)) {
    std::fprintf(stderr, "vorlamix: cannot write %s\n", batchPath.c_str());
    return;
  }
  // system() hands the line to "cmd /c", which takes the first and the last
  // quote off a line that starts with one: the path is quoted twice so it
  // reaches cmd still quoted, spaces, "&", "(" and ")" in it included (a user
  // folder such as "Tom (Work)").
  const std::string command = "\"\"" + batchPath + "\"\"";
  std::system(command.c_str());
}

} // namespace vorlamix
