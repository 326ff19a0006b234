#include "games/Launch.h"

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
  posix_spawnp(&pid, Opener, nullptr, nullptr, argv, environ);
}

// There is no command processor to run the batch file here; its target goes
// to the opener directly.
void RunBatchFile(const std::string&, std::string_view target) { ShellOpen(target); }

} // namespace vorlamix
