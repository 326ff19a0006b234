#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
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

// open, fstat, read, close: the fewest calls, since a scan reads thousands
// of small manifests.
bool LoadFileInto(std::string_view path, TByteBuffer& buffer) {
  if (path.empty()) return false;
  const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<unsigned long long>(info.st_size) <= MaxFileBytes;
  if (ok) {
    const auto size = static_cast<size_t>(info.st_size);
    buffer.Resize(size);
    size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, buffer.Data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == size;
    if (!ok) buffer.Clear();
  }
  close(fd);
  return ok;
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
