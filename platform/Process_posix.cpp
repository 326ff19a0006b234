#include "platform/Process.h"
#include "platform/Translate.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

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
// SIGCHLD ignored (a disposition that survives exec, so a parent may hand it
// down) would have the system reap the opener itself: waitpid could then not
// tell how it ended. The disposition goes back to its default here, and in the
// opener, whose own waits depend on it as well.
bool OpenWithSystem(std::string_view target, TPhrase& error, TChildWatch* watch) {
  std::string arg(target);
  char* argv[] = {const_cast<char*>(Opener), arg.data(), nullptr};
  std::signal(SIGCHLD, SIG_DFL);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // The player's own environment: LANGUAGE as it was before the window's
  // language was set in it.
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int code = posix_spawnp(&pid, Opener, nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (code != 0) {
    error = TPhrase(VX_N("cannot start %1$s: %2$s"), {Opener, std::strerror(code)});
    return false;
  }
  if (watch) *watch = TChildWatch(pid);
  return true;
}

const char* OpenerName() { return Opener; }

std::optional<int> TChildWatch::Ended() {
  if (Code) return Code;
  if (Id <= 0) return 0; // nothing to follow
  int status = 0;
  const pid_t done = waitpid(pid_t(Id), &status, WNOHANG);
  if (done == 0) return std::nullopt;
  // Reaped: how it ended, once. Gone already (reaped elsewhere): nobody can
  // tell any more, which is no success.
  Code = done < 0 ? CouldNotTell : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return Code;
}

TRunResult RunBatchFile(std::string_view, std::string_view, int) {
  TRunResult result;
  result.Error = "no command processor on this system";
  return result;
}

} // namespace vorlamix
