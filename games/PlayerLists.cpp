#include "games/PlayerLists.h"

#include "games/Notices.h"
#include "games/Pick.h"
#include "games/SteamApp.h"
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

// A list file as this copy last read it. Its bytes are compared whole: an
// edit that keeps the size and lands in the same second is still seen.
struct TListState {
  bool There = false;    // anything at the path
  bool Readable = false; // a plain file within MaxPlayerFileBytes
  std::string Bytes;
  bool operator==(const TListState&) const = default;
};

// The one reader of both lists. No lock: Vorlamix replaces a list whole by
// a rename, so a read sees the old bytes or the new.
TListState ReadListState(const std::string& file) {
  TListState state;
  if (file.empty() || !PathExists(file)) return state;
  state.There = true;
  if (const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes)) {
    state.Readable = true;
    state.Bytes.assign(bytes->data(), bytes->size());
  }
  return state;
}

// What each list held when last read, and the lines that are no id already
// said (each is said once a run, not at every read).
struct TListMemory {
  TListState Seen;
  std::set<std::string> Said;
};
TListMemory NeverPickMemory, RecentPicksMemory;

// The lines of `parsed` that are no id and not said yet.
std::vector<std::pair<int, std::string>> NewBadLines(const TIdFile& parsed, TListMemory& memory) {
  std::vector<std::pair<int, std::string>> fresh;
  for (const auto& line : parsed.BadLines)
    if (memory.Said.insert(line.second).second) fresh.push_back(line);
  return fresh;
}

// What to write instead of a line that is no id: the number of the listed
// game it names ("220 # Half-Life 2"), else that as an example.
std::string LineToWrite(std::string_view line) {
  const std::string key = WordKey(line.substr(0, line.find('#')));
  if (!key.empty()) {
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList)
      if (WordKey(app->AppName) == key) return std::to_string(app->AppID) + " # " + app->AppName;
  }
  return "220 # Half-Life 2";
}

// Takes the never-pick list from the file's state: the ids it holds, the
// rest of its lines the player's own.
void TakeNeverPick(const std::string& file, TListState state) {
  // TRANSLATORS: the never-pick list is the player's own file of games never
  // to pick (never-pick.txt, %s; the "Never pick" button writes it).
  if (state.There && !state.Readable) Say(VX_N("The never-pick list %s cannot be read: not used"), {NativePath(file)});
  const TIdFile parsed = ParseIdFile(state.Bytes);
  NeverPick = IdSet(parsed);
  if (const auto bad = NewBadLines(parsed, NeverPickMemory); !bad.empty()) {
    const auto& [number, text] = bad.front();
    // TRANSLATORS: the never-pick list is the player's own file of games never
    // to pick (never-pick.txt, %s; the "Never pick" button writes it).
    SayN(VX_NN("The never-pick list %s has %d line that is no game's number (line %d: \"%s\"): it stays as written "
               "and leaves no game out; write the game's number, as in \"%s\"",
               "The never-pick list %s has %d lines that are no game's number (line %d: \"%s\"): they stay as "
               "written and leave no game out; write the game's number, as in \"%s\""),
         bad.size(),
         {NativePath(file), std::to_string(bad.size()), std::to_string(number), QuotedLine(text), LineToWrite(text)});
  }
  NeverPickMemory.Seen = std::move(state);
}

std::deque<TAppId> Newest(const TIdFile& parsed) {
  const size_t kept = std::min(parsed.Ids.size(), RecentPicksKept);
  return std::deque<TAppId>(parsed.Ids.begin(), parsed.Ids.begin() + static_cast<std::ptrdiff_t>(kept));
}

void TakeRecentPicks(const std::string& file, TListState state) {
  // TRANSLATORS: "the last picks" is the file (last-picks.txt, %s) that
  // remembers the games picked lately, for --no-repeat: not an election.
  if (state.There && !state.Readable) Say(VX_N("The last picks %s cannot be read: not used"), {NativePath(file)});
  const TIdFile parsed = ParseIdFile(state.Bytes);
  RecentPicks = Newest(parsed);
  if (const auto bad = NewBadLines(parsed, RecentPicksMemory); !bad.empty()) {
    const auto& [number, text] = bad.front();
    // TRANSLATORS: "the last picks" is the file (last-picks.txt, %s) that
    // remembers the games picked lately, for --no-repeat: not an election.
    SayN(VX_NN("The last picks %s have %d line that is no game's number (line %d: \"%s\"): it stays as written and "
               "is passed over",
               "The last picks %s have %d lines that are no game's number (line %d: \"%s\"): they stay as written "
               "and are passed over"),
         bad.size(), {NativePath(file), std::to_string(bad.size()), std::to_string(number), QuotedLine(text)});
  }
  RecentPicksMemory.Seen = std::move(state);
}

// Under the list's lock: the file's state as it is now, with an unreadable
// file moved aside (`aside` says so) and a missing one as an empty list
// that begins with `header`. Nothing when it can be neither read nor moved.
std::optional<TListState> StateToChange(const std::string& file, const char* aside, const char* header) {
  TListState state = ReadListState(file);
  if (state.There && !state.Readable) {
    if (!SetUnreadableAside(file, aside)) return std::nullopt;
    state = {};
  }
  if (!state.There) state.Bytes = header;
  return state;
}

constexpr const char* NeverPickHeader = "# Games Vorlamix never picks, one Steam app id a line.\n";
constexpr const char* RecentPicksHeader = "# The games Vorlamix picked last, newest first (--no-repeat avoids them).\n";

} // namespace

void LoadNeverPick() {
  NeverPickMemory.Said.clear();
  const std::string file = NeverPickFile();
  TakeNeverPick(file, ReadListState(file));
}

void ToggleNeverPick(TAppId appId) {
  const bool out = !NeverPick.count(appId);
  const std::string file = NeverPickFile();
  if (!file.empty() && MakeFolders(UserConfigFolder())) {
    // Read, change, write as one step under the lock, and never without it:
    // what another running copy changed since this one read the list is
    // kept, and only this game's line changes.
    const TFileLock lock(file + ".lock");
    const auto state =
        // TRANSLATORS: the never-pick list is the player's own file of games never
        // to pick (never-pick.txt, %s; the "Never pick" button writes it).
        lock.Held() ? StateToChange(file, VX_N("The never-pick list %s could not be read: kept aside as %s; a new one is begun"),
                                    NeverPickHeader)
                    : std::nullopt;
    if (state) {
      // The player's lines stay as they are: only this game's line is
      // added or taken out. A file gone is an empty list: nothing to take out.
      TListText list(state->Bytes);
      if (!out) list.Remove(appId);
      else if (!IdSet(ParseIdFile(list.Text())).count(appId)) list.Append(appId);
      const std::string text = list.Text();
      if (!state->There && !out) return TakeNeverPick(file, {});
      if (ReplaceFile(file, text, 0644)) return TakeNeverPick(file, {true, true, text});
    }
  }
  // The window shows what the file holds, and says the change was not kept.
  // TRANSLATORS: the never-pick list is the player's own file of games never
  // to pick (never-pick.txt, %s; the "Never pick" button writes it).
  Say(VX_N("The never-pick list %s could not be changed: the game stays as the list has it"), {NativePath(file)});
  TakeNeverPick(file, ReadListState(file));
}

void LoadRecentPicks() {
  RecentPicksMemory.Said.clear();
  const std::string file = RecentPicksFile();
  TakeRecentPicks(file, ReadListState(file));
}

void RememberPick(TAppId appId) {
  const std::string file = RecentPicksFile();
  if (file.empty()) return;
  if (MakeFolders(UserConfigFolder())) {
    // Read, change, write under the lock, as the never-pick list does: picks
    // another running copy made meanwhile are kept.
    const TFileLock lock(file + ".lock");
    const auto state =
        // TRANSLATORS: "the last picks" is the file (last-picks.txt, %s) that
        // remembers the games picked lately, for --no-repeat: not an election.
        lock.Held() ? StateToChange(file, VX_N("The list of last picks %s could not be read: kept aside as %s; a new one is begun"),
                                    RecentPicksHeader)
                    : std::nullopt;
    if (state) {
      // The pick goes first; the player's other lines stay where they are.
      TListText list(state->Bytes);
      list.PutFirst(appId, RecentPicksKept);
      const std::string text = list.Text();
      if (ReplaceFile(file, text, 0644)) return TakeRecentPicks(file, {true, true, text});
    }
  }
  // TRANSLATORS: "the last picks" is the file (last-picks.txt, %s) that
  // remembers the games picked lately, for --no-repeat: not an election.
  Say(VX_N("The last picks %s could not be written: this pick is not remembered"), {NativePath(file)});
  TakeRecentPicks(file, ReadListState(file));
}

bool ReloadPlayerListsIfChanged() {
  bool changed = false;
  if (const std::string file = NeverPickFile(); !file.empty()) {
    if (TListState now = ReadListState(file); now != NeverPickMemory.Seen) {
      TakeNeverPick(file, std::move(now));
      changed = true;
    }
  }
  if (const std::string file = RecentPicksFile(); !file.empty()) {
    if (TListState now = ReadListState(file); now != RecentPicksMemory.Seen) {
      TakeRecentPicks(file, std::move(now));
      changed = true;
    }
  }
  return changed;
}

} // namespace vorlamix
