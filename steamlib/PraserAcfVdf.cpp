#include "steamlib/PraserAcfVdf.h"

#include "platform/Stream.h"
#include "platform/Text.h"

#include <array>
#include <cstring>

namespace vorlamix {

TEntryList EntryList;

namespace {

// Bytes that end a line or are dropped from it.
constexpr auto Special = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'\n', '\0', '"', '\r'}) table[c] = true;
  return table;
}();

// Takes the next line out of text[pos, size): up to a line feed, a zero byte
// or the end. Carriage returns and double quotes are removed in place, so
// the line (and later look-backs at it as a section title) reads unquoted.
// Gives the line and moves `pos` past its end. One pass, no calls: Steam's
// lines are short, so per-line overheads are what counts.
std::string_view NextLine(char* text, size_t size, size_t& pos) {
  char* const start = text + pos;
  const char* in = start;
  const char* const end = text + size;
  char* out = start;
  for (; in != end; ++in) {
    const char c = *in;
    if (!Special[static_cast<unsigned char>(c)]) {
      *out++ = c;
    } else if (c == '\n' || c == '\0') {
      ++in;
      break;
    }
  }
  pos = static_cast<size_t>(in - text);
  return {start, static_cast<size_t>(out - start)};
}

} // namespace

int PraserAcfVdf::Read(std::string_view path) {
  DeleteList();
  if (!LoadFileInto(path, EntryList.Text)) {
    Print("file not found" + std::string(path));
    return 0;
  }
  ParseText();
  return 0;
}

int PraserAcfVdf::ReadBytes(std::string_view bytes) {
  DeleteList();
  EntryList.Text.Resize(bytes.size());
  if (!bytes.empty()) std::memcpy(EntryList.Text.Data(), bytes.data(), bytes.size());
  ParseText();
  return 0;
}

void PraserAcfVdf::ParseText() {
  std::vector<PraserAcfVdf>& entries = EntryList.Entries;
  char* const text = EntryList.Text.Data();
  const size_t size = EntryList.Text.Size();
  entries.reserve(size / 48);

  std::string_view previous; // a marker on the first line has no line before it: its title is ""
  std::string_view sectionTitle, subTitle;
  bool inSection = false;
  for (size_t pos = 0; pos < size;) {
    const std::string_view line = NextLine(text, size, pos);
    bool marker = true;
    if (line == "{") {
      inSection = true;
      sectionTitle = Trim(previous);
    } else if (line == "\t{") {
      subTitle = Trim(previous);
    } else if (line == "}") {
      inSection = false;
    } else if (line == "\t}") {
      subTitle = {};
    } else {
      marker = false;
    }
    previous = line;
    if (!inSection || marker) continue;

    // The first two non-empty tab-separated pieces are key and value; any
    // further pieces are ignored.
    std::string_view pieces[2];
    int found = 0;
    const char* const lineEnd = line.data() + line.size();
    for (const char* p = line.data(); found < 2 && p != lineEnd;) {
      const char* q = p;
      while (q != lineEnd && *q != '\t') ++q;
      if (q != p) pieces[found++] = std::string_view(p, static_cast<size_t>(q - p));
      p = q == lineEnd ? q : q + 1;
    }
    if (found == 2) entries.push_back({sectionTitle, subTitle, Trim(pieces[0]), Trim(pieces[1])});
  }
}

std::string PraserAcfVdf::GetVarEntry(std::string_view path, std::string_view key) {
  Read(path);
  for (const PraserAcfVdf& entry : EntryList)
    if (entry.VarName == key) return std::string(entry.VarEntry);
  return {};
}

int PraserAcfVdf::DeleteList() {
  EntryList.clear();
  return 0;
}

int PraserAcfVdf::PrintList() {
  for (const PraserAcfVdf& entry : EntryList)
    Print(std::string(entry.TreeTitle) + "-->" + std::string(entry.UnderTree) + "->" + std::string(entry.VarName) + ">" +
          std::string(entry.VarEntry));
  return 0;
}

} // namespace vorlamix
