/*
 * Does the Windows side of the program's file work: loading, listing, locking, replacing,
 * comparing and finding files and folders. Paths travel as UTF-8 strings and are turned wide just
 * before a system call; names that come back from Windows return to UTF-8. Failures are reported
 * as false, nullopt, null, zero or an empty string, not as exceptions of their own. Whole-file
 * reads and writes loop over pieces, since one call takes a 32-bit count. Saving goes through a
 * temporary file and a rename, while the lock, directory and reader objects each own a handle and
 * close it when destroyed.
 */
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/WinText.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <windows.h>
// <windows.h> names its own ReplaceFile (a macro for ReplaceFileA).
#undef ReplaceFile

namespace vorlamix {

// A library in "C:\\Spiele\\Bibliothèque" is found whatever the system's
// code page.
std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // UTF-8 is tried strictly first, so a text that is not valid UTF-8 fails here instead of getting
  // replacement characters, and is then read in the system's code page. A lone byte 0xE9, for one,
  // takes the second way.
  UINT page = CP_UTF8;
  int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) {
    page = CP_ACP;
    n = MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(page, page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8(const wchar_t* text) {
  // Length -1 makes the count include the closing zero: "abc" gives 4, an empty text 1 and a
  // failure 0, hence the test for n <= 1. The second call writes that zero onto the string's own
  // terminator.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

namespace {

class TWinDirectory final : public TDirectory {
public:
  // Takes over the search handle, together with the entry that opening the search has already
  // found.
  TWinDirectory(HANDLE find, const WIN32_FIND_DATAW& first) : Find(find), Next(first) {}
  ~TWinDirectory() override { FindClose(Find); }
  TWinDirectory(const TWinDirectory&) = delete;
  TWinDirectory& operator=(const TWinDirectory&) = delete;

  // Next is kept one entry ahead: the name is copied out before FindNextFileW overwrites it, and
  // Done then tells the following call to stop. An empty string marks the end. "." and ".." are
  // handed out like other entries where Windows lists them.
  std::string NextFile() override {
    if (Done) return {};
    std::string name = Utf8(Next.cFileName);
    Done = !FindNextFileW(Find, &Next);
    return name;
  }

private:
  HANDLE Find;
  WIN32_FIND_DATAW Next;
  bool Done = false;
};

} // namespace

std::string NativePath(std::string_view path) { return std::string(path); }
std::string ShownPath(std::string_view path) { return std::string(path); }

int FileType(std::string_view path) {
  if (path.empty()) return 0;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  // 0 is nothing there, 1 a file, 2 a folder; MakeFolders and LoadFileBeneath rely on the 2.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

std::unique_ptr<TDirectory> ReadDir(std::string_view path) {
  std::string pattern(path);
  // "D:\Spiele" becomes "D:\Spiele\*", and "D:\" gets no second backslash. An empty path becomes
  // "*", the current folder.
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW first{};
  const HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &first);
  if (find == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<TWinDirectory>(find, first);
}

// The buffer keeps its old content when the file cannot be opened or its size is refused; a read
// that falls short empties it.
bool LoadFileInto(std::string_view path, TByteBuffer& buffer, size_t maxBytes) {
  if (path.empty()) return false;
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // A pipe or a device is no file to read whole.
  bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
            static_cast<unsigned long long>(size.QuadPart) <= std::min(maxBytes, MaxFileBytes);
  if (ok) {
    buffer.Resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < buffer.Size()) {
      DWORD n = 0;
      // ReadFile counts in a DWORD, so a large file is read in pieces of at most 1 GiB: 2.5 GiB
      // takes at least three calls.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.Size() - got, 1u << 30));
      // Others may write to the file while it is open here. Zero bytes means it ended before the
      // size taken above, and without this test the loop would not end.
      if (!ReadFile(file, buffer.Data() + got, want, &n, nullptr) || n == 0) break;
      got += n;
    }
    ok = got == buffer.Size();
    if (!ok) buffer.Clear();
  }
  CloseHandle(file);
  return ok;
}

std::optional<TFileInfo> FileInfo(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  const uint64_t size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
  // 100 ns steps since 1601 to seconds since 1970.
  const uint64_t ticks = uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
  // 116444736000000000 ticks are 11644473600 seconds, which gives 0, the start of 1970. The cast
  // to signed comes before the subtraction, so earlier times turn out negative.
  return TFileInfo{size, static_cast<int64_t>(ticks / 10000000ULL) - 11644473600LL};
}

bool MakeFolders(std::string_view path) {
  const std::string p(path);
  // The search starts at 3 to step over a root such as "C:\". For "C:\a\b\c" the loop makes "C:\a"
  // and "C:\a\b", and the call after it makes the last folder.
  for (size_t at = p.find_first_of("\\/", 3); at != std::string::npos; at = p.find_first_of("\\/", at + 1))
    CreateDirectoryW(Wide(p.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(Wide(p).c_str(), nullptr);
  // The results of CreateDirectoryW are ignored because it also fails for a folder that exists
  // already; what stands at the path in the end decides.
  return FileType(path) == 2;
}

bool RemoveFile(std::string_view path) { return DeleteFileW(Wide(path).c_str()) != 0; }

// Without MOVEFILE_REPLACE_EXISTING the move fails where `to` is taken.
bool MoveFileAside(std::string_view from, std::string_view to) {
  // No MOVEFILE_COPY_ALLOWED either, so a file is not moved to another volume.
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0;
}

TFileLock::TFileLock(std::string_view path) : Path(path) {
  // Gone when its last handle closes: no lock file is left behind. Once its
  // holder has let go, the name refuses to open (delete pending) for as
  // long as any copy that opened it before still holds it, that is through
  // that copy's whole turn (a read, a change, a flushed write): tried again,
  // for up to LockWaitMs. A copy that gives up holds no lock, and its
  // caller then writes nothing.
  constexpr DWORD LockWaitMs = 30000;
  HANDLE file = INVALID_HANDLE_VALUE;
  // The pauses run 2, 4, 8, 16, 32 and then 50 ms; waited adds up the pauses asked for, not the
  // time measured.
  for (DWORD waited = 0, step = 2; file == INVALID_HANDLE_VALUE; waited += step, step = std::min<DWORD>(step * 2, 50)) {
    file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // Only a refused access is worth another try. Any other error, such as a missing folder, gives
    // up at once with Locked not set here.
    if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_ACCESS_DENIED || waited >= LockWaitMs)) return;
    if (file == INVALID_HANDLE_VALUE) Sleep(step);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  Handle = reinterpret_cast<intptr_t>(file);
  OVERLAPPED whole{};
  // Without LOCKFILE_FAIL_IMMEDIATELY this waits until the present holder lets go, and LockWaitMs
  // does not limit that wait.
  Locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

TFileLock::~TFileLock() {
  // -1 is INVALID_HANDLE_VALUE as a number: the file was not opened.
  if (Handle == -1) return;
  const HANDLE file = reinterpret_cast<HANDLE>(Handle);
  if (Locked) {
    // The range must be the very one that was locked: offset 0 and the same two lengths.
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  }
  CloseHandle(file);
}

namespace {

// The attributes of what stands at `path` itself, a reparse point not
// followed (GetFileAttributesW follows a symbolic link under Wine); nothing
// when nothing is there.
std::optional<DWORD> OwnAttributes(std::string_view path) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
  const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return info.dwFileAttributes;
}

} // namespace

// A link counts as existing even when its target is gone, since the link itself is asked.
bool PathExists(std::string_view path) { return !path.empty() && OwnAttributes(path).has_value(); }

namespace {

// The volume and file index of the file a path leads to, links followed.
std::optional<std::pair<DWORD, uint64_t>> FileIdentity(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return std::pair{info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

} // namespace

bool IsOwnProgram(std::string_view path) {
  if (path.empty()) return false;
  std::wstring self(32768, L'\0');
  // A name that does not fit is cut and its length returned as the full buffer size, so length >=
  // size means failure.
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
  if (length == 0 || length >= self.size()) return false;
  self.resize(length);
  const auto target = FileIdentity(Wide(path));
  // The first test matters: two empty optionals compare equal, and two files that cannot be
  // identified must not pass for the same one.
  return target && target == FileIdentity(self);
}

bool OnRemovableStorage(std::string_view path) {
  // "D:\..." alone: a share (\\server\...) is no removable drive.
  if (path.size() < 2 || path[1] != ':') return false;
  // GetDriveTypeW wants the root with its backslash: "E:\Spiele" is asked as "E:\".
  const std::wstring root = Wide(std::string(path.substr(0, 2)) + "\\");
  return GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
}

std::string HomeExpanded(std::string_view path) { return std::string(path); }

bool SameFolder(std::string_view a, std::string_view b) {
  // Brings a path to one spelling without touching the disk: "C:/Spiele//A/" becomes
  // "c:\spiele\a". Only ASCII letters are lowered. Trailing backslashes go while more than three
  // characters remain, so "c:\" keeps its own.
  const auto plain = [](std::string_view path) {
    std::string text;
    for (const char c : path) {
      const char d = c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      if (d == '\\' && !text.empty() && text.back() == '\\') continue;
      text.push_back(d);
    }
    while (text.size() > 3 && text.back() == '\\') text.pop_back();
    return text;
  };
  const std::string first = plain(a), second = plain(b);
  if (first.empty() || second.empty()) return false;
  if (first == second) return true;
  // Different spellings can still lead to one folder, through a link for example, so the disk is
  // asked; both folders must then exist.
  const auto one = FileIdentity(Wide(a)), two = FileIdentity(Wide(b));
  return one && one == two;
}

bool IsLink(std::string_view path) {
  if (path.empty()) return false;
  const auto attributes = OwnAttributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Each folder on the way is checked for a reparse point (a link or a
// junction), and the file is opened as itself (FILE_FLAG_OPEN_REPARSE_POINT)
// and refused when it is one.
std::optional<std::vector<char>> LoadFileBeneath(std::string_view base, std::string_view relative, size_t maxBytes) {
  const auto parsed = PathSteps(relative);
  std::string path(base);
  if (base.empty() || !parsed || FileType(path) != 2) return std::nullopt;
  const std::vector<std::string>& steps = *parsed;
  // Stops before the last step, which is the file itself and is checked through its open handle
  // below.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    path += "\\" + steps[i];
    const auto attributes = OwnAttributes(path);
    if (!attributes || !(*attributes & FILE_ATTRIBUTE_DIRECTORY) || (*attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return std::nullopt;
  }
  path += "\\" + steps.back();
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::vector<char>> bytes;
  BY_HANDLE_FILE_INFORMATION info{};
  // Type and size are asked of the open handle, so they belong to the same file that is then read,
  // even if the name is given to another meanwhile.
  if (GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    const uint64_t size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size <= std::min<uint64_t>(maxBytes, MaxFileBytes)) {
      bytes.emplace(static_cast<size_t>(size));
      size_t got = 0;
      while (got < bytes->size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - got, 1u << 30));
        if (!ReadFile(file, bytes->data() + got, want, &n, nullptr) || n == 0) break;
        got += n;
      }
      // A file that ended early yields nothing rather than a tail of zeros.
      if (got != bytes->size()) bytes.reset();
    }
  }
  CloseHandle(file);
  return bytes;
}

namespace {

// Writes on until all bytes are taken; empty input succeeds without a call, and a write of zero
// bytes counts as failure so the loop cannot spin.
bool WriteHandle(HANDLE file, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file, bytes.data() + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

} // namespace

bool WriteOwnFile(std::string_view path, std::string_view bytes) {
  // The temporary folder on Windows is the user's own.
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = WriteHandle(file, bytes);
  // CloseHandle stands first so that it runs even after a failed write.
  return CloseHandle(file) && ok;
}

// The new content is written beside the target and flushed before the rename, so a failure up to
// then leaves the old file as it was. Being in the same folder keeps the move a rename, and the
// process id keeps two running copies off each other's temporary file.
bool ReplaceFile(std::string_view path, std::string_view bytes, unsigned) {
  const std::string target(path);
  const std::string temp = target + ".tmp" + std::to_string(GetCurrentProcessId());
  const HANDLE file = CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteHandle(file, bytes) && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(Wide(temp).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // Reached with the handle already closed; it was opened without sharing, so an open one would
  // block both the move and this deletion.
  if (!ok) DeleteFileW(Wide(temp).c_str());
  return ok;
}

// Read wide and kept in UTF-8 like every path: a user folder such as
// "C:\\Users\\Łukasz" survives whatever the system's code page.
std::string GetEnv(std::string_view name) {
  const std::wstring wideName = Wide(name);
  // Asked without a buffer, the size includes the closing zero, while the second call's count
  // leaves it out: "C:\T" gives 5, then 4. If the value grew in between, got reaches size and the
  // result is empty. Unset and empty variables look alike to callers.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (got == 0 || got >= size) return {};
  value.resize(got);
  return Utf8(value.c_str());
}

std::string UserCacheFolder() {
  const std::string local = GetEnv("LOCALAPPDATA");
  // Empty when the variable is, so that no path starting at "\Vorlamix" is made.
  return local.empty() ? std::string() : local + "\\Vorlamix\\cache";
}

std::string UserConfigFolder() {
  const std::string roaming = GetEnv("APPDATA");
  return roaming.empty() ? std::string() : roaming + "\\Vorlamix";
}

std::string TempFolder() { return GetEnv("temp"); }

std::string ProgramFolder() {
  std::wstring self(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
  if (length == 0 || length >= self.size()) return {};
  self.resize(length);
  const std::string path = Utf8(self.c_str());
  const size_t slash = path.find_last_of("\\/");
  // The slash itself is dropped: "C:\Spiele\v.exe" gives "C:\Spiele".
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}


// The buffer has at least one byte even when zero is asked for.
TFileReader::TFileReader(std::string_view path, size_t bufferBytes) : Buffer(std::max<size_t>(bufferBytes, 1)) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return;
  }
  // Set only once the file has passed the checks, so the destructor closes nothing that was closed
  // above.
  Handle = reinterpret_cast<intptr_t>(file);
  FileSize = static_cast<uint64_t>(size.QuadPart);
}

TFileReader::~TFileReader() {
  if (Handle != -1) CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

// Reads at the offset given in the OVERLAPPED, whose two halves make up 64 bits: 4294967312 is
// OffsetHigh 1 and Offset 16. One call gives at most 1 GiB, so the result may be less than count;
// 0 stands for both a failure and the end of the file.
size_t TFileReader::ReadRaw(uint64_t offset, void* out, size_t count) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(count, DWORD{1} << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(Handle), out, want, &got, &at)) return 0;
  return got;
}

} // namespace vorlamix
