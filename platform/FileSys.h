#pragma once
// The file system as the program uses it. Paths keep the Windows form the
// program builds ("C:\Steam\steamapps\x.acf"); on POSIX, NativePath turns
// every "\" into "/" and collapses repeated separators, so the same paths (and
// the doubled backslashes Steam stores) work unchanged.
#include <memory>
#include <string>
#include <string_view>

namespace vorlamix {

std::string NativePath(std::string_view path);
// 0: nothing there, 1: a file, 2: a folder.
int FileType(std::string_view path);

// A directory listing that yields every name, "." and ".." included, in the
// order the file system gives them.
class TDirectory {
public:
  virtual ~TDirectory() = default;
  // The next name, or "" after the last one.
  virtual std::string NextFile() = 0;
};
// Null when the folder cannot be listed.
std::unique_ptr<TDirectory> ReadDir(std::string_view path);

// An environment variable's value, "" when it is not set.
std::string GetEnv(std::string_view name);
// The user's temporary folder: the variable "temp"; on POSIX, where it is
// usually unset, TEMP, then TMPDIR, then "/tmp".
std::string TempFolder();

} // namespace vorlamix
