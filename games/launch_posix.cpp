#include "games/Launch.h"

#include "platform/FileSys.h"

#include <cstdio>
#include <string>

namespace vorlamix {

// There is no command processor to run the batch file here: the file is kept
// for the record and the target goes to the opener directly, so a temporary
// folder that is missing, full or shared (another user's ExecFile.bat, or a
// link planted in its place) never stops a launch.
THandOver LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view target) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (!WriteOwnFile(batchPath, text))
    std::fprintf(stderr, "vorlamix: cannot write %s (launching without it)\n", NativePath(batchPath).c_str());
  return ShellOpen(target);
}

} // namespace vorlamix
