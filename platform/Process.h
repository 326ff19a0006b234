#pragma once
// Other programs, started and handed a target: the system's opener, and on
// Windows the command processor that runs a batch file.
#include "platform/Translate.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlamix {

// An opener started and not waited for, asked now and then how it ended.
// Empty where the system gives no process to watch (the Windows shell):
// then it has ended well as far as can be known.
class TChildWatch {
public:
  TChildWatch() = default;
  explicit TChildWatch(long id) : Id(id) {}
  // Nothing while it runs; its exit code once it ended (-1 when a signal
  // ended it, CouldNotTell when it was gone without its end being seen).
  // Asked again after that, the same answer.
  std::optional<int> Ended();
  static constexpr int CouldNotTell = -2;

private:
  long Id = 0;
  std::optional<int> Code;
};

// Hands `target` to the system's opener (the shell's open on Windows,
// xdg-open or open elsewhere) as one argument, without a command interpreter
// in between, and does not wait for it; `watch` (when given) follows it.
// False, with the reason in `error`, when the opener could not be started.
bool OpenWithSystem(std::string_view target, TPhrase& error, TChildWatch* watch = nullptr);
// The opener's name as the player knows it ("xdg-open", "the shell").
const char* OpenerName();

// How a program started by RunBatchFile ended.
struct TRunResult {
  bool Started = false; // false: `Error` says why
  bool Ended = false;   // false: still running when the wait ran out (left to run)
  unsigned long ExitCode = 0;
  unsigned long ProcessId = 0; // the command processor's, once started
  std::string Error;
};
// Windows: runs the batch file `name` of `folder` through the system's own
// command processor ("cmd.exe /d /c .\NAME", its AutoRun commands off), with
// `folder` as its working folder and no console window, and waits for it at
// most `timeoutMs` milliseconds. The file goes by its name in the working
// folder, so nothing in the folder's path ("%", "&", quotes) reaches the
// command line. Elsewhere there is no command processor: never started.
TRunResult RunBatchFile(std::string_view folder, std::string_view name, int timeoutMs);

} // namespace vorlamix
