#include "steamlib/PraserAcfVdf.h"

#include "platform/Stream.h"
#include "platform/Text.h"

#include <cstring>

namespace vorlamix {

std::vector<PraserAcfVdf> EntryList;

namespace {

// One line of the file as the parser sees it: up to a line feed, a zero byte
// or the end, without carriage returns and without double quotes. The quote
// removal is what later look-backs (section titles) see too.
size_t NextLine(const char* data, size_t size, size_t pos, std::string& line) {
  const char* start = data + pos;
  const size_t left = size - pos;
  const void* lf = std::memchr(start, '\n', left);
  size_t len = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
  if (const void* zero = std::memchr(start, '\0', len)) len = static_cast<size_t>(static_cast<const char*>(zero) - start);
  line.clear();
  const char* end = start + len;
  for (const char* p = start; p != end;) {
    const char* q = p;
    while (q != end && *q != '"' && *q != '\r') ++q;
    line.append(p, q);
    p = q == end ? end : q + 1;
  }
  return pos + (len < left ? len + 1 : len);
}

} // namespace

int PraserAcfVdf::Read(std::string_view path) {
  const auto bytes = LoadFileBytes(path);
  DeleteList();
  if (!bytes) {
    Print("file not found" + std::string(path));
    return 0;
  }
  const char* data = bytes->data();
  const size_t size = bytes->size();

  std::string previous, line;
  std::string sectionTitleText, subTitleText;
  bool inSection = false;
  bool first = true;
  for (size_t pos = 0; pos < size; first = false) {
    previous.swap(line);
    pos = NextLine(data, size, pos, line);
    // A marker on the first line has no line before it; its title is "".
    const std::string_view before = first ? std::string_view() : std::string_view(previous);
    bool marker = false;
    if (line == "{") {
      inSection = true;
      sectionTitleText = Trim(before);
      marker = true;
    } else if (line == "\t{") {
      subTitleText = Trim(before);
      marker = true;
    } else if (line == "}") {
      inSection = false;
      marker = true;
    } else if (line == "\t}") {
      subTitleText.clear();
      marker = true;
    }
    if (!inSection || marker) continue;

    // The first two non-empty tab-separated pieces are key and value; any
    // further pieces are ignored.
    std::string_view pieces[2];
    int found = 0;
    const std::string_view text(line);
    for (size_t from = 0; found < 2 && from <= text.size();) {
      size_t tab = text.find('\t', from);
      if (tab == std::string_view::npos) tab = text.size();
      if (tab > from) pieces[found++] = text.substr(from, tab - from);
      from = tab + 1;
    }
    if (found < 2) continue;
    PraserAcfVdf& entry = EntryList.emplace_back();
    entry.TreeTitle = sectionTitleText;
    entry.UnderTree = subTitleText;
    entry.VarName = Trim(pieces[0]);
    entry.VarEntry = Trim(pieces[1]);
  }
  return 0;
}

std::string PraserAcfVdf::GetVarEntry(std::string_view path, std::string_view key) {
  Read(path);
  for (const PraserAcfVdf& entry : EntryList)
    if (entry.VarName == key) return entry.VarEntry;
  return {};
}

int PraserAcfVdf::DeleteList() {
  EntryList.clear();
  return 0;
}

int PraserAcfVdf::PrintList() {
  for (const PraserAcfVdf& entry : EntryList)
    Print(entry.TreeTitle + "-->" + entry.UnderTree + "->" + entry.VarName + ">" + entry.VarEntry);
  return 0;
}

} // namespace vorlamix
