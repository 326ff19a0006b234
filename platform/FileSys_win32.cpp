#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <algorithm>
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

bool LoadFileInto(std::string_view path, TByteBuffer& buffer) {
  if (path.empty()) return false;
  const HANDLE file = CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
            static_cast<unsigned long long>(size.QuadPart) <= MaxFileBytes;
  if (ok) {
    buffer.Resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < buffer.Size()) {
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.Size() - got, 1u << 30));
      if (!ReadFile(file, buffer.Data() + got, want, &n, nullptr) || n == 0) break;
      got += n;
    }
    ok = got == buffer.Size();
    if (!ok) buffer.Clear();
  }
  CloseHandle(file);
  return ok;
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

std::string TempFolder() { return GetEnv("temp"); }

} // namespace vorlamix
