#pragma once
// Opening a target (an address, a file or a folder) the way the Windows shell
// would, or through a small batch file in the user's temporary folder.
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
// Opens `target`; reports nothing, whether it worked or not. Always 0.
int OpenUrl(std::string_view target);
// Where OpenUrl writes its batch file, and the file's three lines.
std::string BatchFilePath();
std::vector<std::string> BatchFileLines(std::string_view target);

// Hands a target to the system's opener (the shell on Windows, xdg-open or
// open elsewhere), without a command interpreter in between; a failure to
// start it is said on standard error (and false).
bool ShellOpen(std::string_view target);
// Per system (launch_win32.cpp, launch_posix.cpp): writes the batch file for
// `target` and has it run. On Windows the command processor runs the file,
// waited for a few seconds at most, and its exit code is looked at; elsewhere
// the file is written for the record only and the target goes to the opener
// even when the file cannot be written. Each failure is said on standard
// error; false when the target was not handed on (as far as can be known).
bool LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view target);

} // namespace vorlamix
