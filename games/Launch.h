#pragma once
// Opening a target (an address, a file or a folder) the way the Windows shell
// would, or through a small batch file in the user's temporary folder.
#include "platform/Process.h"
#include "platform/Translate.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// "steam://rungameid/" + the game id: a Steam game's app id, or a non-Steam
// game's 64-bit id.
std::string LaunchAddress(uint64_t gameId);
// "steam://install/" + the app id: Steam opens its install dialog for a game
// of the library that is not installed.
std::string InstallAddress(uint32_t appId);
// "steam://nav/games/details/" + the app id: the game's page in the Steam
// client's library.
std::string LibraryPageAddress(uint32_t appId);
// What became of a target handed on: failed (the opener could not start, or
// ended with a failure), handed over, or still with the opener, which may
// yet fail (xdg-open answers 4 when no program takes the address).
class THandOver {
public:
  enum class TState { Going, Done, Failed };
  static THandOver Done() { return THandOver(TState::Done, {}, {}); }
  static THandOver Failed(TPhrase why) { return THandOver(TState::Failed, std::move(why), {}); }
  static THandOver Going(TChildWatch watch) { return THandOver(TState::Going, {}, watch); }
  // Asks the opener again: Done once it ended with 0, Failed with a reason
  // once it ended otherwise (said on standard error then, once).
  TState Poll();
  // Why it failed, in words for the window ("xdg-open ended with exit code 4").
  const TPhrase& Why() const { return Reason; }

private:
  THandOver(TState state, TPhrase why, TChildWatch watch) : State(state), Reason(std::move(why)), Watch(watch) {}
  TState State;
  TPhrase Reason;
  TChildWatch Watch;
};

// Opens `target`, and says what became of it.
THandOver OpenUrl(std::string_view target);
// Where OpenUrl writes its batch file, and the file's three lines.
std::string BatchFilePath();
std::vector<std::string> BatchFileLines(std::string_view target);

// Hands a target to the system's opener (the shell on Windows, xdg-open or
// open elsewhere), without a command interpreter in between; a failure to
// start it is said on standard error.
THandOver ShellOpen(std::string_view target);
// Per system (launch_win32.cpp, launch_posix.cpp): writes the batch file for
// `target` and has it run. On Windows the command processor runs the file,
// waited for a few seconds at most, and its exit code is looked at; elsewhere
// the file is written for the record only and the target goes to the opener
// even when the file cannot be written. Each failure is said on standard
// error; Failed when the target was not handed on (as far as can be known).
THandOver LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view target);

} // namespace vorlamix
