#include "games/Launch.h"

#include "platform/FileSys.h"
#include "platform/Process.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <cstdio>

namespace vorlamix {

bool ShellOpen(std::string_view target) {
  std::string error;
  if (OpenWithSystem(target, error)) return true;
  std::fprintf(stderr, "vorlamix: %s for %s\n", error.c_str(), std::string(target).c_str());
  return false;
}

std::string LaunchAddress(uint64_t gameId) { return "steam://rungameid/" + std::to_string(gameId); }

std::string InstallAddress(uint32_t appId) { return "steam://install/" + std::to_string(appId); }

std::string LibraryPageAddress(uint32_t appId) { return "steam://nav/games/details/" + std::to_string(appId); }

std::string BatchFilePath() { return TempFolder() + "\\ExecFile.bat"; }

std::vector<std::string> BatchFileLines(std::string_view target) {
  return {"@ECHO off", "set temp_path=\"" + std::string(target) + "\"", "start \"\" %temp_path%"};
}

int OpenUrl(std::string_view target) {
  std::string t(target);
  if (!t.empty() && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  if (FileType(t) == 2) {
    ShellOpen(t);
    return 0;
  }
  const std::string p = Lower(Left(t, 4));
  if (p == "www.") {
    ShellOpen(t);
    return 0;
  }
  if (p == "http" && (Lower(Left(t, 5)) == "http:" || Lower(Left(t, 6)) == "https:")) {
    ShellOpen(t);
    return 0;
  }
  LaunchThroughBatchFile(BatchFilePath(), BatchFileLines(t), t);
  return 0;
}

} // namespace vorlamix
