#include "platform/FileSys.h"

#include <cstdlib>
#include <windows.h>

namespace vorlamix {
namespace {

class TWinDirectory final : public TDirectory {
public:
  TWinDirectory(HANDLE find, const WIN32_FIND_DATAA& first) : Find(find), Next(first) {}
  ~TWinDirectory() override { FindClose(Find); }
  TWinDirectory(const TWinDirectory&) = delete;
  TWinDirectory& operator=(const TWinDirectory&) = delete;

  std::string NextFile() override {
    if (Done) return {};
    std::string name = Next.cFileName;
    Done = !FindNextFileA(Find, &Next);
    return name;
  }

private:
  HANDLE Find;
  WIN32_FIND_DATAA Next;
  bool Done = false;
};

} // namespace

std::string NativePath(std::string_view path) { return std::string(path); }

int FileType(std::string_view path) {
  if (path.empty()) return 0;
  const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

std::unique_ptr<TDirectory> ReadDir(std::string_view path) {
  std::string pattern(path);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA first{};
  const HANDLE find = FindFirstFileA(pattern.c_str(), &first);
  if (find == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<TWinDirectory>(find, first);
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

std::string TempFolder() { return GetEnv("temp"); }

} // namespace vorlamix
