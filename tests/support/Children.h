#pragma once
// Running copies of the program at once, as processes of their own (POSIX).
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorlamix::test {

// Runs `body(value)` in a child process per value, all at once, and waits
// for every one; gives their exit codes in the same order (-1 for a child
// that could not start or did not exit by itself).
inline std::vector<int> RunInChildren(std::initializer_list<int> values, const std::function<int(int)>& body) {
  std::fflush(nullptr); // nothing buffered is written twice
  std::vector<pid_t> children;
  for (const int value : values) {
    const pid_t child = fork();
    if (child == 0) _exit(body(value));
    children.push_back(child);
  }
  std::vector<int> codes;
  for (const pid_t child : children) {
    int status = 0;
    const bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
    codes.push_back(exited ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

} // namespace vorlamix::test
