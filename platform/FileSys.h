#pragma once
// The file system as the program uses it. Paths keep the Windows form the
// program builds ("C:\Steam\steamapps\x.acf"); on POSIX, NativePath turns
// every "\" into "/" and collapses repeated separators, so the same paths (and
// the doubled backslashes Steam stores) work unchanged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

std::string NativePath(std::string_view path);
// The path as the window shows it: NativePath, with the home folder written
// "~" ("~/.steam/steam"; Windows' paths as they are).
std::string ShownPath(std::string_view path);
// 0: nothing there, 1: a file, 2: a folder.
int FileType(std::string_view path);

// Whether the folder is on removable storage, an SD card or a USB stick, as
// the system mounts them: on Linux below /run/media (the Steam Deck's SD
// card, udisks2 on most desktops) or /media (Debian's and Ubuntu's
// automounter), on macOS below /Volumes, on Windows a drive the system calls
// removable. Judged by the path alone, not by asking the device.
bool OnRemovableStorage(std::string_view path);
// "~" and "~/..." as the shell takes them, with the home folder in place of
// the "~" (POSIX; elsewhere, and any other path, as it is).
std::string HomeExpanded(std::string_view path);
// Whether two paths name the same folder: the same after NativePath (trailing
// separators aside; on Windows without case), or, where both exist, one
// folder reached by two ways (a link).
bool SameFolder(std::string_view a, std::string_view b);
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

// Size and last change of a regular file (a link is followed); nothing when
// no regular file is there.
struct TFileInfo {
  uint64_t Size = 0;
  int64_t ModifiedUnixSeconds = 0;
};
std::optional<TFileInfo> FileInfo(std::string_view path);
// Makes the folder and any missing parents. False when it is not there after.
bool MakeFolders(std::string_view path);
bool RemoveFile(std::string_view path);
// Moves a file to a name that is free (never over another file). False when
// it was not moved.
bool MoveFileAside(std::string_view from, std::string_view to);
// Anything at all is at `path` itself: a file, a folder, a link (even a
// broken one), a FIFO, a device.
bool PathExists(std::string_view path);
// A folder or file at `path` itself is a symbolic link (on Windows, any
// reparse point: a symbolic link or a junction).
bool IsLink(std::string_view path);
// The bytes of the plain file at `relative` ("a\\b\\c.jpg") below the folder
// `base`, every step below `base` taken without following a link (a link
// anywhere on the way, the file's own name included, refuses the read), and
// each step opened from the one before, so nothing swapped in meanwhile is
// followed either. `base` itself may be a link. Nothing for a file over
// `maxBytes`, checked on the open file before reading.
std::optional<std::vector<char>> LoadFileBeneath(std::string_view base, std::string_view relative, size_t maxBytes);

// A file read in pieces at any offset, so a large one is gone through without
// a copy of it in memory. Small reads come from a buffer of the bytes that
// follow, filled by one larger read, so reading the file front to back in
// small steps costs about what copying it does.
class TFileReader {
public:
  // Opens the file; Open() is false when it could not be.
  explicit TFileReader(std::string_view path, size_t bufferBytes = size_t{256} << 10);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;
  bool Open() const { return Handle != -1; }
  uint64_t Size() const { return FileSize; }
  // `count` bytes from `offset` into `out`; false unless every one of them
  // was there and read.
  bool Read(uint64_t offset, void* out, size_t count);

private:
  // Up to `count` bytes at `offset` straight from the file; how many came.
  size_t ReadRaw(uint64_t offset, void* out, size_t count);
  intptr_t Handle = -1;
  uint64_t FileSize = 0;
  std::vector<char> Buffer;
  uint64_t BufferOffset = 0;
  size_t BufferFilled = 0;
};

// Writes `bytes` as the user's own file at `path`, created readable by the
// user alone. A symbolic link there is never followed and another user's
// file is never written: both are refused (shared temporary folders).
bool WriteOwnFile(std::string_view path, std::string_view bytes);
// Replaces the content of `path` so that a reader sees the old or the new
// bytes, never a mix, even after a crash: a temporary file beside the target,
// flushed to disk, renamed over it, and the folder flushed. A symbolic link
// at `path` stays a link: its target is replaced. An existing file keeps its
// permission bits; a new one gets `newMode` (POSIX). The temporary file never
// outlives a failure.
bool ReplaceFile(std::string_view path, std::string_view bytes, unsigned newMode = 0644);

// An exclusive lock on the file `path` (made when missing), held from
// construction to destruction; another holder, in this process or another,
// waits. The player's own files are read, changed and written under one, so
// two running copies never lose each other's changes.
class TFileLock {
public:
  explicit TFileLock(std::string_view path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  // False when the lock file could not be opened or locked: the caller
  // then writes nothing, and says the change was not kept.
  bool Held() const { return Locked; }

private:
  intptr_t Handle = -1;
  bool Locked = false;
  std::string Path; // removed as the lock is let go: none is left behind
};

// Whether `path` is this running program's own file, links followed: the
// same file by its identity (device and inode, or volume and file index),
// whatever name or link leads there. False when nothing is there.
bool IsOwnProgram(std::string_view path);

// An environment variable's value, "" when it is not set.
std::string GetEnv(std::string_view name);
// The program's folder in the user's cache: $XDG_CACHE_HOME/vorlamix, else
// ~/.cache/vorlamix; ~/Library/Caches/Vorlamix on macOS;
// %LOCALAPPDATA%\Vorlamix\cache on Windows. "" when none can be named.
std::string UserCacheFolder();
// The program's folder for the user's settings: $XDG_CONFIG_HOME/vorlamix,
// else ~/.config/vorlamix; ~/Library/Application Support/Vorlamix on macOS;
// %APPDATA%\Vorlamix on Windows. "" when none can be named.
std::string UserConfigFolder();
// The folder the running program's file is in, links followed; "" when it
// cannot be told.
std::string ProgramFolder();
// The user's temporary folder: the variable "temp"; on POSIX, where it is
// usually unset, TEMP, then TMPDIR, then "/tmp".
std::string TempFolder();

} // namespace vorlamix
