#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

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

std::string ShownPath(std::string_view path) {
  const std::string native = NativePath(path);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/' || home[1] == '\0') return native;
  std::string root = NativePath(home);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (native == root) return "~";
  if (native.size() > root.size() && native.starts_with(root) && native[root.size()] == '/')
    return "~" + native.substr(root.size());
  return native;
}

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

bool OnRemovableStorage(std::string_view path) {
  const std::string native = NativePath(path);
  for (const std::string_view root : {"/run/media/", "/media/", "/Volumes/"})
    if (native.size() > root.size() && native.starts_with(root)) return true;
  return false;
}

std::string HomeExpanded(std::string_view path) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/' || !(path == "~" || path.starts_with("~/"))) return std::string(path);
  return std::string(home) + std::string(path.substr(1));
}

bool SameFolder(std::string_view a, std::string_view b) {
  const auto plain = [](std::string_view path) {
    std::string native = NativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
  };
  const std::string first = plain(a), second = plain(b);
  if (first.empty() || second.empty()) return false;
  if (first == second) return true;
  struct stat one {}, two {};
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &two) == 0 && S_ISDIR(one.st_mode) &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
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
bool LoadFileInto(std::string_view path, TByteBuffer& buffer, size_t maxBytes) {
  if (path.empty()) return false;
  // O_NONBLOCK: a FIFO or a device opens at once (and is then refused as not
  // a regular file) instead of waiting for a writer forever.
  const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<unsigned long long>(info.st_size) <= std::min(maxBytes, MaxFileBytes);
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

std::optional<TFileInfo> FileInfo(std::string_view path) {
  struct stat info {};
  if (path.empty() || stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return TFileInfo{static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtime)};
}

bool MakeFolders(std::string_view path) {
  const std::string native = NativePath(path);
  for (size_t at = native.find('/', 1); at != std::string::npos; at = native.find('/', at + 1))
    mkdir(native.substr(0, at).c_str(), 0755);
  mkdir(native.c_str(), 0755);
  return FileType(path) == 2;
}

bool RemoveFile(std::string_view path) { return unlink(NativePath(path).c_str()) == 0; }

bool MoveFileAside(std::string_view from, std::string_view to) {
  // A hard link fails where `to` is taken, and never replaces it; the old
  // name then goes.
  const std::string source = NativePath(from), target = NativePath(to);
  if (link(source.c_str(), target.c_str()) != 0) return false;
  return unlink(source.c_str()) == 0;
}

TFileLock::TFileLock(std::string_view path) : Path(NativePath(path)) {
  // The holder removes the file as it lets go: a lock taken on a file since
  // removed (or replaced) is no lock, and is taken again on the file now
  // there. Each such round was lost to another copy, and a copy that others
  // keep beating may lose many in a row (four copies toggling at once on a
  // busy machine lose over a hundred): the bound is time, 30 s as on
  // Windows, not a count of rounds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) return;
    bool locked = false;
    while (!(locked = flock(fd, LOCK_EX) == 0) && errno == EINTR) {
    }
    struct stat held {}, named {};
    if (!locked || (fstat(fd, &held) == 0 && stat(Path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino)) {
      Handle = fd;
      Locked = locked;
      return;
    }
    close(fd);
  }
}

TFileLock::~TFileLock() {
  if (Handle < 0) return;
  if (Locked) unlink(Path.c_str()); // before the lock goes: a waiter then sees it gone and opens anew
  close(static_cast<int>(Handle)); // also lets the lock go
}

bool PathExists(std::string_view path) {
  struct stat info {};
  return !path.empty() && lstat(NativePath(path).c_str(), &info) == 0;
}

bool IsLink(std::string_view path) {
  struct stat info {};
  return !path.empty() && lstat(NativePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

namespace {

struct TFd {
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

} // namespace

// openat from a folder descriptor, one step at a time with O_NOFOLLOW: each
// step is the object the step before led to, so a link planted or swapped
// in at any point is refused (ELOOP, or ENOTDIR for a link to a folder).
std::optional<std::vector<char>> LoadFileBeneath(std::string_view base, std::string_view relative, size_t maxBytes) {
  const auto parsed = PathSteps(relative);
  if (base.empty() || !parsed) return std::nullopt;
  const std::vector<std::string>& steps = *parsed;
  auto folder = std::make_unique<TFd>(open(NativePath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; folder->Fd >= 0 && i + 1 < steps.size(); ++i)
    folder = std::make_unique<TFd>(openat(folder->Fd, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder->Fd < 0) return std::nullopt;
  // O_NONBLOCK: a FIFO opens at once and is then refused as no plain file.
  const TFd file(openat(folder->Fd, steps.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (file.Fd < 0 || fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<unsigned long long>(info.st_size) > std::min(maxBytes, MaxFileBytes))
    return std::nullopt;
  std::vector<char> bytes(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(file.Fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != bytes.size()) return std::nullopt;
  return bytes;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool WriteOwnFile(std::string_view path, std::string_view bytes) {
  const int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return false;
  struct stat info {};
  // Checked on the open file, so nothing can be swapped in between.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && ftruncate(fd, 0) == 0 &&
            WriteAll(fd, bytes);
  ok = close(fd) == 0 && ok;
  return ok;
}

bool ReplaceFile(std::string_view path, std::string_view bytes, unsigned newMode) {
  std::string target = NativePath(path);
  // A link is kept and its target replaced.
  char resolved[PATH_MAX];
  if (IsLink(target)) {
    if (!realpath(target.c_str(), resolved)) return false;
    target = resolved;
  }
  struct stat old {};
  const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : static_cast<mode_t>(newMode);
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk only with its folder.
  if (const int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool IsOwnProgram(std::string_view path) {
  struct stat target{}, own{};
  if (path.empty() || stat(NativePath(path).c_str(), &target) != 0) return false;
#ifdef __APPLE__
  char self[PATH_MAX];
  uint32_t size = sizeof self;
  if (_NSGetExecutablePath(self, &size) != 0 || stat(self, &own) != 0) return false;
#else
  if (stat("/proc/self/exe", &own) != 0) return false;
#endif
  return target.st_dev == own.st_dev && target.st_ino == own.st_ino;
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

std::string UserCacheFolder() {
  const std::string home = GetEnv("HOME");
#ifdef __APPLE__
  return home.empty() ? std::string() : home + "/Library/Caches/Vorlamix";
#else
  // The XDG base directory rules ignore a relative XDG_CACHE_HOME.
  if (const std::string xdg = GetEnv("XDG_CACHE_HOME"); xdg.starts_with("/")) return xdg + "/vorlamix";
  return home.empty() ? std::string() : home + "/.cache/vorlamix";
#endif
}

std::string UserConfigFolder() {
  const std::string home = GetEnv("HOME");
#ifdef __APPLE__
  return home.empty() ? std::string() : home + "/Library/Application Support/Vorlamix";
#else
  if (const std::string xdg = GetEnv("XDG_CONFIG_HOME"); xdg.starts_with("/")) return xdg + "/vorlamix";
  return home.empty() ? std::string() : home + "/.config/vorlamix";
#endif
}

std::string ProgramFolder() {
#ifdef __APPLE__
  char self[PATH_MAX];
  uint32_t size = sizeof self;
  if (_NSGetExecutablePath(self, &size) != 0) return {};
  char real[PATH_MAX];
  if (!realpath(self, real)) return {};
  std::string path = real;
#else
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, size_t(length));
#endif
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string TempFolder() {
  for (const char* name : {"temp", "TEMP", "TMPDIR"})
    if (std::string value = GetEnv(name); !value.empty()) return value;
  return "/tmp";
}


TFileReader::TFileReader(std::string_view path, size_t bufferBytes) : Buffer(std::max<size_t>(bufferBytes, 1)) {
  // O_NONBLOCK: a FIFO (or a device) opens at once and is refused below,
  // rather than waiting for good for a writer. A regular file ignores it.
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  Handle = fd;
  FileSize = static_cast<uint64_t>(info.st_size);
}

TFileReader::~TFileReader() {
  if (Handle != -1) ::close(static_cast<int>(Handle));
}

size_t TFileReader::ReadRaw(uint64_t offset, void* out, size_t count) {
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(Handle), out, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

} // namespace vorlamix
