#include "games/Launch.h"

#include "platform/Process.h"
#include "platform/Stream.h"

#include <cstdio>
#include <string>

namespace vorlamix {

namespace {

// The batch file only hands the address to `start`, which returns at once;
// a command processor still running after this long is left to itself and
// the launch goes on, so nothing it does can hang the program.
constexpr int BatchFileWaitMs = 4000;

} // namespace

THandOver LaunchThroughBatchFile(const std::string& batchPath, std::span<const std::string> lines, std::string_view) {
  if (!WriteLines(batchPath, lines)) {
    std::fprintf(stderr, "vorlamix: cannot write %s\n", batchPath.c_str());
    return THandOver::Failed(TPhrase(VX_N("cannot write %s"), {batchPath}));
  }
  const size_t cut = batchPath.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string() : batchPath.substr(0, cut);
  const std::string name = cut == std::string::npos ? batchPath : batchPath.substr(cut + 1);
  const TRunResult run = RunBatchFile(folder, name, BatchFileWaitMs);
  if (!run.Started) {
    std::fprintf(stderr, "vorlamix: cannot run %s: %s\n", batchPath.c_str(), run.Error.c_str());
    return THandOver::Failed(TPhrase(VX_N("cannot run %1$s: %2$s"), {batchPath, run.Error}));
  }
  if (!run.Ended) {
    std::fprintf(stderr, "vorlamix: the command processor running %s is %s; going on\n", batchPath.c_str(),
                 run.Error.c_str());
    return THandOver::Done();
  }
  // `start` hands the address on and ends with 0; anything else (the file
  // not found, `start` refused) means the game was not asked for.
  if (run.ExitCode != 0) {
    std::fprintf(stderr, "vorlamix: the command processor running %s ended with exit code %lu\n", batchPath.c_str(),
                 run.ExitCode);
    return THandOver::Failed(
        TPhrase(VX_N("the command processor ended with exit code %d"), {std::to_string(run.ExitCode)}));
  }
  return THandOver::Done();
}

} // namespace vorlamix
