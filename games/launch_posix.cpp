#include "games/Launch.h"

#include "platform/FileSys.h"

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>

extern char** environ;

namespace vorlamix {

namespace {

#ifdef __APPLE__
constexpr const char* Opener = "open";
#else
constexpr const char* Opener = "xdg-open";
#endif

} // namespace

// Hands the target to the desktop's opener as one argument: no shell sees it,
// so nothing in it can change the command.
void ShellOpen(std::string_view target) {
  std::string arg(target);
  char* argv[] = {const_cast<char*>(Opener), arg.data(), nullptr};
  pid_t pid = 0;
  // Not waited for, as the shell's start command does not wait either.
  if (const int error = posix_spawnp(&pid, Opener, nullptr, nullptr, argv, environ); error != 0)
    std::fprintf(stderr, "vorlamix: cannot start %s for %s: %s\n", Opener, arg.c_str(), std::strerror(error));
}

// There is no command processor to run the batch file here: the file is kept
// for the record and the target goes to the opener directly, so a temporary
// folder that is missing, full or shared (another user's ExecFile.bat, or a
// link planted in its place) never stops a launch.
void LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view target) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (!WriteOwnFile(batchPath, text))
    std::fprintf(stderr, "vorlamix: cannot write %s (launching without it)\n", NativePath(batchPath).c_str());
  ShellOpen(target);
}

} // namespace vorlamix
