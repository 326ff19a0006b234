#pragma once
// Steam's KeyValues text files (libraryfolders.vdf, appmanifest_*.acf) read
// into a flat, ordered list of entries.
#include "platform/Stream.h"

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
  static int DeleteList();
  // One line per entry: TreeTitle-->UnderTree->VarName>VarEntry.
  static int PrintList();

private:
  // Fills EntryList from the text it holds.
  static void ParseText();
};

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

// The reading thread's alone (the scan's, while one runs).
extern TEntryList EntryList;

} // namespace vorlamix
