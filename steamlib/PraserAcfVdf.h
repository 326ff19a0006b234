#pragma once
// Steam's KeyValues text files (libraryfolders.vdf, appmanifest_*.acf) read
// into a flat, ordered list of entries, and the scan of the libraries.
#include "platform/SharedText.h"
#include "platform/Stream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// One entry: a key and its value with the titles of the (at most two)
// sections around it. The texts point into the text of the file they came
// from, which EntryList keeps as long as it holds the entries.
class PraserAcfVdf {
public:
  std::string_view TreeTitle; // the enclosing top-level section's title
  std::string_view UnderTree; // the enclosing second-level section's title, or ""
  std::string_view VarName;
  std::string_view VarEntry;

  // Reads the file at `path` into EntryList, replacing what it held. A file
  // that cannot be opened prints "file not found" + path and leaves the list
  // empty. Always 0.
  static int Read(std::string_view path);
  // The same for a file's bytes already in memory.
  static int ReadBytes(std::string_view bytes);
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

private:
  // Fills EntryList from the text it holds.
  static void ParseText();
};

inline constexpr int LibraryFolderSlots = 99;
inline constexpr int ManifestFileSlots = 99999;

// The entries of the file read last, in the order of their lines, and the
// file's text they point into.
class TEntryList {
public:
  using const_iterator = std::vector<PraserAcfVdf>::const_iterator;
  const_iterator begin() const { return Entries.begin(); }
  const_iterator end() const { return Entries.end(); }
  size_t size() const { return Entries.size(); }
  bool empty() const { return Entries.empty(); }
  const PraserAcfVdf& operator[](size_t i) const { return Entries[i]; }
  void clear() {
    Entries.clear();
    Text.Clear();
  }

private:
  friend class PraserAcfVdf;
  std::vector<PraserAcfVdf> Entries;
  TByteBuffer Text; // kept between files: reading the next one reuses it
};

// The scan thread's alone while a scan runs (the ScanFinished gate keeps two
// scans apart).
extern TEntryList EntryList;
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
