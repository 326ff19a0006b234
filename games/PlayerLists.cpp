#include "games/PlayerLists.h"

#include "games/Notices.h"
#include "games/Settings.h"
#include "platform/Translate.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vorlamix {

std::deque<TAppId> RecentPicks;
std::set<TAppId> NeverPick;

namespace {


std::string NeverPickFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/never-pick.txt";
}


// A list file's ids in their order, and its lines that are none, numbered
// from 1.
struct TIdFile {
  std::vector<TAppId> Ids;
  std::vector<std::pair<int, std::string>> BadLines;
};

// Spaces, tabs and the CR of a Windows line end, as an editor leaves them
// around a line; any other control character makes the line damaged.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// An id line of a list file. Versions up to 1.9 wrote a non-Steam game's
// shortcut id as a negative number ("-2147478988"): those lines still read,
// as the same 32 bits.
std::optional<TAppId> StoredAppId(std::string_view line) {
  if (!line.starts_with('-')) return ParseAppId(line);
  int32_t old = 0;
  const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), old);
  if (error != std::errc() || stop != line.data() + line.size() || old >= 0) return std::nullopt;
  return static_cast<TAppId>(old);
}

// What one line of a list file is: an id (a comment may follow it after a
// "#": "570 # Dota 2"), nothing (blank, or a comment alone), or damage.
enum class TLineKind { Id, Nothing, Damaged };
TLineKind ReadLine(std::string_view raw, TAppId* id = nullptr) {
  if (raw.ends_with('\n')) raw.remove_suffix(1);
  std::string_view line = TrimBlanks(raw);
  if (line.empty() || line.starts_with('#')) return TLineKind::Nothing;
  if (const size_t comment = line.find('#'); comment != std::string_view::npos)
    line = TrimBlanks(line.substr(0, comment));
  const auto parsed = StoredAppId(line);
  if (!parsed) return TLineKind::Damaged;
  if (id) *id = *parsed;
  return TLineKind::Id;
}

TIdFile ParseIdFile(std::string_view text) {
  TIdFile parsed;
  text = WithoutByteOrderMark(text);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    TAppId id = 0;
    switch (ReadLine(line, &id)) {
    case TLineKind::Id: parsed.Ids.push_back(id); break;
    case TLineKind::Damaged: parsed.BadLines.emplace_back(number, TrimBlanks(line)); break;
    case TLineKind::Nothing: break;
    }
  }
  return parsed;
}

// A list file as the player's editor left it, cut into its lines, each with
// its own line end: a change edits the lines it means and joins the rest
// back byte for byte (comments, blank lines, lines it cannot read, the
// byte-order mark).
struct TListText {
  std::string Mark;               // a UTF-8 byte-order mark, or ""
  std::vector<std::string> Lines; // each with its end; the last may have none
  std::string End = "\n";         // what a new line ends with: the file's own
  explicit TListText(std::string_view text) {
    const std::string_view body = WithoutByteOrderMark(text);
    Mark = std::string(text.substr(0, text.size() - body.size()));
    for (std::string_view rest = body; !rest.empty();) {
      const size_t end = rest.find('\n');
      const size_t size = end == std::string_view::npos ? rest.size() : end + 1;
      Lines.emplace_back(rest.substr(0, size));
      rest.remove_prefix(size);
    }
    if (!Lines.empty() && Lines.front().ends_with("\r\n")) End = "\r\n";
  }
  std::string Text() const {
    std::string text = Mark;
    for (const std::string& line : Lines) text += line;
    return text;
  }
  static bool IsId(const std::string& line, TAppId id) {
    TAppId read = 0;
    return ReadLine(line, &read) == TLineKind::Id && read == id;
  }
  // Every line naming `id` taken out.
  void Remove(TAppId id) { std::erase_if(Lines, [&](const std::string& line) { return IsId(line, id); }); }
  void Append(TAppId id) {
    if (!Lines.empty() && !Lines.back().ends_with('\n')) Lines.back() += End;
    Lines.push_back(std::to_string(id) + End);
  }
  // `id` as the first id line (where the first one stood, else at the end),
  // then no more than `keep` id lines; the other lines stay.
  void PutFirst(TAppId id, size_t keep) {
    Remove(id);
    const auto first = std::find_if(Lines.begin(), Lines.end(),
                                    [](const std::string& line) { return ReadLine(line) == TLineKind::Id; });
    if (first == Lines.end()) {
      Append(id);
    } else {
      Lines.insert(first, std::to_string(id) + End);
    }
    size_t ids = 0;
    std::erase_if(Lines, [&](const std::string& line) { return ReadLine(line) == TLineKind::Id && ++ids > keep; });
  }
};

std::set<TAppId> IdSet(const TIdFile& parsed) { return {parsed.Ids.begin(), parsed.Ids.end()}; }

std::string RecentPicksFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/last-picks.txt";
}

bool WriteRecentPicks(const std::string& file, const std::deque<TAppId>& ids) {
  std::string text = "# The games Vorlamix picked last, newest first (--no-repeat avoids them).\n";
  for (const TAppId id : ids) text += std::to_string(id) + "\n";
  return ReplaceFile(file, text, 0644);
}

bool WriteNeverPick(const std::string& file, const std::set<TAppId>& ids) {
  std::string text = "# Games Vorlamix never picks, one Steam app id a line.\n";
  for (const TAppId id : ids) text += std::to_string(id) + "\n";
  return ReplaceFile(file, text, 0644);
}

// The first of NAME.damaged, NAME.damaged.1, ... that is not there yet: a
// set-aside copy never replaces an earlier one.
std::string FreeAsideName(const std::string& file) {
  std::string aside = file + ".damaged";
  for (int n = 1; FileType(aside) != 0 || IsLink(aside); ++n) aside = file + ".damaged." + std::to_string(n);
  return aside;
}


// A list file that is there but cannot be read (past MaxPlayerFileBytes, no
// permission) is moved aside whole before a new one is written, and that is
// said. False when it could not be moved: nothing may be written then.
bool SetUnreadableAside(const std::string& file, const char* what) {
  const std::string aside = FreeAsideName(file);
  if (!MoveFileAside(file, aside)) return false;
  Say(what, {NativePath(file), NativePath(aside)});
  return true;
}

// A list file of app ids (the never-pick list, the last picks), read under
// its lock. Missing: an empty list. Unreadable: a line naming it as `what`,
// and nothing. With lines that are no app id, the whole file is kept aside as
// it was, never lost, and `rewrite` writes the good ones back; `Kept` says
// both worked and `Aside` where the old file went.
struct TListRead {
  TIdFile Parsed;
  bool Kept = false;
  std::string Aside;
};
std::optional<TListRead> ReadIdList(const std::string& file, const char* what,
                                    const std::function<bool(const TIdFile&)>& rewrite) {
  if (file.empty() || !PathExists(file)) return TListRead{};
  const TFileLock lock(file + ".lock");
  const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes);
  if (!bytes) {
    Say(what, {NativePath(file)});
    return std::nullopt;
  }
  TListRead read;
  read.Parsed = ParseIdFile({bytes->data(), bytes->size()});
  if (!read.Parsed.BadLines.empty()) {
    read.Aside = FreeAsideName(file);
    read.Kept = ReplaceFile(read.Aside, {bytes->data(), bytes->size()}, 0600) && rewrite(read.Parsed);
  }
  return read;
}

} // namespace

void LoadNeverPick() {
  NeverPick.clear();
  const std::string file = NeverPickFile();
  const auto read =
      ReadIdList(file, VX_N("The never-pick list %s cannot be read: not used"), [&](const TIdFile& parsed) { return WriteNeverPick(file, IdSet(parsed)); });
  if (!read) return;
  std::set<TAppId> ids = IdSet(read->Parsed);
  if (const auto& bad = read->Parsed.BadLines; !bad.empty()) {
    const auto& [number, text] = bad.front();
    if (read->Kept) {
      SayN(VX_NN("The never-pick list %s has %d damaged line (line %d: \"%s\"): kept aside as %s; %d games stay on "
                 "the list",
                 "The never-pick list %s has %d damaged lines (line %d: \"%s\"): kept aside as %s; %d games stay on "
                 "the list"),
           bad.size(),
           {NativePath(file), std::to_string(bad.size()), std::to_string(number), QuotedLine(text),
            NativePath(read->Aside), std::to_string(ids.size())});
    } else {
      SayN(VX_NN("The never-pick list %s has %d damaged line (line %d: \"%s\"); %d games stay on the list",
                 "The never-pick list %s has %d damaged lines (line %d: \"%s\"); %d games stay on the list"),
           bad.size(),
           {NativePath(file), std::to_string(bad.size()), std::to_string(number), QuotedLine(text),
            std::to_string(ids.size())});
    }
  }
  NeverPick = std::move(ids);
}

void ToggleNeverPick(TAppId appId) {
  const bool out = !NeverPick.count(appId);
  const std::string file = NeverPickFile();
  if (!file.empty() && MakeFolders(UserConfigFolder())) {
    // Read, change, write as one step under the lock: what another running
    // copy changed since this one read the list is kept, and only this
    // game's line changes.
    const TFileLock lock(file + ".lock");
    if (const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes)) {
      // The player's lines stay as they are: only this game's line is
      // added or taken out.
      TListText list({bytes->data(), bytes->size()});
      if (!out) list.Remove(appId);
      else if (!IdSet(ParseIdFile(list.Text())).count(appId)) list.Append(appId);
      const std::string text = list.Text();
      if (ReplaceFile(file, text, 0644)) {
        NeverPick = IdSet(ParseIdFile(text));
        return;
      }
    } else {
      // None yet, or unreadable: this copy's list is the best there is, and
      // an unreadable file goes aside whole first.
      std::set<TAppId> ids = NeverPick;
      if (out) ids.insert(appId);
      else ids.erase(appId);
      if ((!PathExists(file) || SetUnreadableAside(file, VX_N("The never-pick list %s could not be read: kept aside as %s; a new one is begun"))) && WriteNeverPick(file, ids)) {
        NeverPick = std::move(ids);
        return;
      }
    }
  }
  if (out) NeverPick.insert(appId);
  else NeverPick.erase(appId);
  std::fprintf(stderr, "vorlamix: cannot keep the never-pick list in %s\n", NativePath(file).c_str());
}

void LoadRecentPicks() {
  RecentPicks.clear();
  const std::string file = RecentPicksFile();
  const auto newest = [](const TIdFile& parsed) {
    const size_t kept = std::min(parsed.Ids.size(), RecentPicksKept);
    return std::deque<TAppId>(parsed.Ids.begin(), parsed.Ids.begin() + static_cast<std::ptrdiff_t>(kept));
  };
  const auto read = ReadIdList(file, VX_N("The last picks %s cannot be read: not used"),
                               [&](const TIdFile& parsed) { return WriteRecentPicks(file, newest(parsed)); });
  if (!read) return;
  RecentPicks = newest(read->Parsed);
  if (!read->Parsed.BadLines.empty()) {
    if (read->Kept)
      Say(VX_N("The last picks %s were damaged: kept aside as %s; %d picks are remembered"),
          {NativePath(file), NativePath(read->Aside), std::to_string(RecentPicks.size())});
    else
      Say(VX_N("The last picks %s were damaged; %d picks are remembered"),
          {NativePath(file), std::to_string(RecentPicks.size())});
  }
}

void RememberPick(TAppId appId) {
  const std::string file = RecentPicksFile();
  if (file.empty() || !MakeFolders(UserConfigFolder())) return;
  // Read, change, write under the lock, as the never-pick list does: picks
  // another running copy made meanwhile are kept.
  const TFileLock lock(file + ".lock");
  bool written = false;
  if (const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes)) {
    // The pick goes first; the player's other lines stay where they are.
    TListText list({bytes->data(), bytes->size()});
    list.PutFirst(appId, RecentPicksKept);
    const std::string text = list.Text();
    const std::vector<TAppId> ids = ParseIdFile(text).Ids;
    RecentPicks.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), RecentPicksKept)));
    written = ReplaceFile(file, text, 0644);
  } else {
    std::deque<TAppId> ids = RecentPicks;
    std::erase(ids, appId);
    ids.push_front(appId);
    if (ids.size() > RecentPicksKept) ids.resize(RecentPicksKept);
    RecentPicks = ids;
    written = (!PathExists(file) || SetUnreadableAside(file, VX_N("The list of last picks %s could not be read: kept aside as %s; a new one is begun"))) && WriteRecentPicks(file, ids);
  }
  if (!written) std::fprintf(stderr, "vorlamix: cannot keep the last picks in %s\n", NativePath(file).c_str());
}

} // namespace vorlamix
