/*
 * Hands an address or a path to the system for opening and follows what becomes of it. OpenUrl
 * sorts the target: known kinds go straight to ShellOpen, the rest through a batch file. A
 * successful ShellOpen returns a THandOver that holds a watch on the opener, and calling Poll
 * later turns that into Done or Failed.
 */
#include "games/Launch.h"

#include "platform/FileSys.h"
#include "platform/Process.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <cstdio>

namespace vorlamix {

THandOver ShellOpen(std::string_view target) {
  TPhrase error;
  TChildWatch watch;
  if (OpenWithSystem(target, error, &watch)) return THandOver::Going(watch);
  std::fprintf(stderr, "vorlamix: %s for %s\n", error.English().c_str(), std::string(target).c_str());
  return THandOver::Failed(error);
}

// Done and Failed are final: the watch is asked only while the state is Going, so a failure is
// logged once however often this is called.
THandOver::TState THandOver::Poll() {
  if (State != TState::Going) return State;
  const auto code = Watch.Ended();
  if (!code) return State;
  if (*code == 0) return State = TState::Done;
  // CouldNotTell is compared before the sign, so that value is never reported as a signal or an
  // exit code.
  Reason = *code == TChildWatch::CouldNotTell ? TPhrase(VX_N("%s ended without Vorlamix seeing how"), {OpenerName()})
           : *code < 0                        ? TPhrase(VX_N("%s was ended by a signal"), {OpenerName()})
                     : TPhrase(VX_N("%1$s ended with exit code %2$d"), {OpenerName(), std::to_string(*code)});
  std::fprintf(stderr, "vorlamix: %s\n", Reason.English().c_str());
  return State = TState::Failed;
}

std::string LaunchAddress(uint64_t gameId) { return "steam://rungameid/" + std::to_string(gameId); }

std::string InstallAddress(uint32_t appId) { return "steam://install/" + std::to_string(appId); }

std::string LibraryPageAddress(uint32_t appId) { return "steam://nav/games/details/" + std::to_string(appId); }

std::string BatchFilePath() { return TempFolder() + "\\ExecFile.bat"; }

std::vector<std::string> BatchFileLines(std::string_view target) {
  return {"@ECHO off", "set temp_path=\"" + std::string(target) + "\"", "start \"\" %temp_path%"};
}

THandOver OpenUrl(std::string_view target) {
  std::string t(target);
  // One trailing slash goes before the type is looked up, so "C:\Games\" is tested and opened as
  // "C:\Games".
  if (!t.empty() && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  if (FileType(t) == 2) return ShellOpen(t);
  const std::string p = Lower(Left(t, 4));
  if (p == "www.") return ShellOpen(t);
  if (p == "http" && (Lower(Left(t, 5)) == "http:" || Lower(Left(t, 6)) == "https:")) return ShellOpen(t);
  return LaunchThroughBatchFile(BatchFilePath(), BatchFileLines(t), t);
}

} // namespace vorlamix
