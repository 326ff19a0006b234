#pragma once
// Steam's KeyValues text files (libraryfolders.vdf, appmanifest_*.acf) read
// into a flat, ordered list of entries, and the scan of the libraries.
#include "platform/SharedText.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class PraserAcfVdf {
public:
  std::string TreeTitle; // the enclosing top-level section's title
  std::string UnderTree; // the enclosing second-level section's title, or ""
  std::string VarName;
  std::string VarEntry;

  // Reads the file at `path` into EntryList, replacing what it held. A file
  // that cannot be opened prints "file not found" + path and leaves the list
  // empty. Always 0.
  static int Read(std::string_view path);
  // Read(path), then the value of the first entry named `key`, or "".
  static std::string GetVarEntry(std::string_view path, std::string_view key);
  // A whole library scan; the scan thread's entry. See Scan.cpp.
  static void CreateSteamList();
  static int ReadLibraryFolders();
  static std::string GetLibraryFolders(int index);
  static int ReadAppmanifestList();
  static int DeleteList();
  // One line per entry: TreeTitle-->UnderTree->VarName>VarEntry.
  static int PrintList();
};

inline constexpr int LibraryFolderSlots = 99;
inline constexpr int ManifestFileSlots = 99999;

// The scan thread's alone while a scan runs (the ScanFinished gate keeps two
// scans apart).
extern std::vector<PraserAcfVdf> EntryList;
extern std::vector<std::string> LibraryFolders; // slot 0 is SteamPath
extern int LibraryFolderCount;
extern std::vector<std::string> ManifestFiles;
extern int ManifestCount;
extern std::string SteamPath;

// Shared with the main thread.
extern TSharedText StatusText;
// 1 once a scan has ended and no other has started since. The scan sets it
// (release) after every other write; the main loop reads it (acquire).
extern std::atomic<uint8_t> ScanFinished;

// Makes the start-up state of the scan's globals: the arrays at their full
// capacity, every count at its first value.
void CreateScanGlobals();

} // namespace vorlamix
