#include "platform/Process.h"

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

// The target is the opener's one argument: no shell sees it, so nothing in
// it can change the command. Not waited for, as the shell's start command
// does not wait either.
bool OpenWithSystem(std::string_view target, std::string& error) {
  std::string arg(target);
  char* argv[] = {const_cast<char*>(Opener), arg.data(), nullptr};
  pid_t pid = 0;
  if (const int code = posix_spawnp(&pid, Opener, nullptr, nullptr, argv, environ); code != 0) {
    error = std::string("cannot start ") + Opener + ": " + std::strerror(code);
    return false;
  }
  return true;
}

TRunResult RunBatchFile(std::string_view, std::string_view, int) {
  TRunResult result;
  result.Error = "no command processor on this system";
  return result;
}

} // namespace vorlamix
