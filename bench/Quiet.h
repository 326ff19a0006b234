#pragma once
// Sends the program's console lines to /dev/null while a benchmark runs.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vorlamix::bench {

class TQuietStdout {
public:
  TQuietStdout() {
    std::fflush(stdout);
    Saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~TQuietStdout() {
    std::fflush(stdout);
    dup2(Saved, 1);
    close(Saved);
  }
  TQuietStdout(const TQuietStdout&) = delete;
  TQuietStdout& operator=(const TQuietStdout&) = delete;

private:
  int Saved;
};

} // namespace vorlamix::bench
