#include "platform/FileSys.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace vorlamix {
namespace {

class TPosixDirectory final : public TDirectory {
public:
  explicit TPosixDirectory(DIR* dir) : Dir(dir) {}
  ~TPosixDirectory() override { closedir(Dir); }
  TPosixDirectory(const TPosixDirectory&) = delete;
  TPosixDirectory& operator=(const TPosixDirectory&) = delete;

  std::string NextFile() override {
    const dirent* entry = readdir(Dir);
    return entry ? std::string(entry->d_name) : std::string();
  }

private:
  DIR* Dir;
};

} // namespace

std::string NativePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const char d = c == '\\' ? '/' : c;
    if (d == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(d);
  }
  return out;
}

int FileType(std::string_view path) {
  if (path.empty()) return 0;
  struct stat info {};
  if (stat(NativePath(path).c_str(), &info) != 0) return 0;
  if (S_ISDIR(info.st_mode)) return 2;
  return S_ISREG(info.st_mode) ? 1 : 0;
}

std::unique_ptr<TDirectory> ReadDir(std::string_view path) {
  const std::string native = NativePath(path);
  DIR* dir = opendir(native.empty() ? "." : native.c_str());
  if (!dir) return nullptr;
  return std::make_unique<TPosixDirectory>(dir);
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

std::string TempFolder() {
  for (const char* name : {"temp", "TEMP", "TMPDIR"})
    if (std::string value = GetEnv(name); !value.empty()) return value;
  return "/tmp";
}

} // namespace vorlamix
