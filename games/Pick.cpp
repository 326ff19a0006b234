#include "games/Notices.h"
#include "games/Pick.h"

#include "games/Settings.h"

#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <functional>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace vorlamix {

TPickSettings PickSettings;
std::deque<TAppId> RecentPicks;
std::atomic<bool> MentionDeckFilter = false;
TPickData PickData;
std::set<TAppId> NeverPick;

namespace {

constexpr int64_t SecondsPerMonth = int64_t{30} * 24 * 3600;

std::string NeverPickFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/never-pick.txt";
}

int64_t NowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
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

TIdFile ParseIdFile(std::string_view text) {
  TIdFile parsed;
  text = WithoutByteOrderMark(text);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.starts_with('#')) continue;
    if (const auto id = StoredAppId(line)) parsed.Ids.push_back(*id);
    else parsed.BadLines.emplace_back(number, line);
  }
  return parsed;
}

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

// Steam's genre ids and their store names: every id appinfo.vdf carries that
// Steam names (the software genres 50 to 60 and the content descriptors 71
// to 74 among them). The first twelve are the game genres --genre lists.
constexpr std::pair<int, const char*> Genres[] = {
    {1, "Action"},      {2, "Strategy"},   {3, "RPG"},         {4, "Casual"},
    {9, "Racing"},      {18, "Sports"},    {23, "Indie"},      {25, "Adventure"},
    {28, "Simulation"}, {29, "Massively Multiplayer"}, {37, "Free to Play"}, {70, "Early Access"},
    {50, "Accounting"}, {51, "Animation & Modeling"}, {52, "Audio Production"}, {53, "Design & Illustration"},
    {54, "Education"}, {55, "Photo Editing"}, {56, "Software Training"}, {57, "Utilities"},
    {58, "Video Production"}, {59, "Web Publishing"}, {60, "Game Development"}, {71, "Sexual Content"},
    {72, "Nudity"}, {73, "Violent"}, {74, "Gore"}, {81, "Documentary"}, {84, "Tutorial"}};
constexpr size_t GameGenres = 12;

// Letters and digits alone, lower-cased: "Free to Play", "free-to-play" and
// "FREE_TO_PLAY" are one name.
std::string GenreKey(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') key.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

std::string GameCount(size_t n, std::string_view what) {
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

} // namespace

std::optional<int> GenreId(std::string_view name) {
  const std::string key = GenreKey(name);
  if (key == "mmo") return 29;
  for (const auto& [id, genre] : Genres)
    if (!key.empty() && GenreKey(genre) == key) return id;
  return std::nullopt;
}

std::string GenreName(int id) {
  for (const auto& [known, genre] : Genres)
    if (known == id) return genre;
  return {};
}

std::string GenreNames() {
  std::string names;
  for (size_t i = 0; i < GameGenres; ++i) names += (names.empty() ? "" : ", ") + std::string(Genres[i].second);
  return names;
}

std::optional<TDeckFilter> ParseDeckFilter(std::string_view text) {
  const std::string word = Lower(text);
  if (word == "verified") return TDeckFilter::Verified;
  if (word == "playable") return TDeckFilter::Playable;
  return std::nullopt;
}

std::optional<TControllerFilter> ParseControllerFilter(std::string_view text) {
  const std::string word = Lower(text);
  if (word == "full") return TControllerFilter::Full;
  if (word == "partial") return TControllerFilter::Partial;
  return std::nullopt;
}

std::optional<int> ParseMinReview(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0 || n > 100) return std::nullopt;
  return n;
}

bool PassesFilters(const TSteamApp& app, const TPickFilters& filters) {
  if (!filters.Active()) return true;
  if (app.NonSteam) return false;
  const auto found = PickData.Facts.find(app.AppID);
  if (found == PickData.Facts.end()) return false;
  const TAppCommon& facts = found->second;
  if (filters.Deck == TDeckFilter::Verified && facts.DeckCategory < 3) return false;
  if (filters.Deck == TDeckFilter::Playable && facts.DeckCategory < 2) return false;
  const std::string& pad = facts.ControllerSupport;
  if (filters.Controller == TControllerFilter::Full && pad != "full") return false;
  if (filters.Controller == TControllerFilter::Partial && pad != "full" && pad != "partial") return false;
  if (!filters.Genres.empty() && std::none_of(filters.Genres.begin(), filters.Genres.end(), [&](int genre) {
        return std::find(facts.Genres.begin(), facts.Genres.end(), genre) != facts.Genres.end();
      }))
    return false;
  if (filters.MinReview >= 0 && facts.ReviewPercentage < filters.MinReview) return false;
  if (!filters.Players.empty() &&
      (!facts.Categories || std::none_of(filters.Players.begin(), filters.Players.end(),
                                         [&](TPlayers who) { return PlayedBy(who, *facts.Categories); })))
    return false;
  return true;
}

int PickWeight(const TSteamApp& app, int64_t nowUnix, const TPickSettings& settings) {
  if (NeverPick.count(app.AppID)) return 0;
  if (!PassesFilters(app, settings.Filters)) return 0;
  if (PickData.Collection && !PickData.Collection->count(app.AppID)) return 0;
  const auto play = PickData.Plays.find(app.AppID);
  const bool played = play != PickData.Plays.end() && (play->second.LastPlayed > 0 || play->second.PlaytimeMinutes > 0);
  switch (settings.Prefer) {
  case TPrefer::Uniform:
    return 1;
  case TPrefer::Unplayed:
    return played ? 1 : UnplayedWeight;
  case TPrefer::Stale: {
    if (!played || play->second.LastPlayed <= 0) return 1 + MaxStaleMonths;
    const int64_t months = std::max<int64_t>(0, nowUnix - play->second.LastPlayed) / SecondsPerMonth;
    return 1 + static_cast<int>(std::min<int64_t>(months, MaxStaleMonths));
  }
  }
  return 1;
}

std::shared_ptr<TSteamApp> PickGame(TRandom& random, const TPickSettings& settings, const std::set<TAppId>& avoid) {
  const std::lock_guard guard(GameListLock);
  const int count = static_cast<int>(GameList.size());
  if (count == 0) return nullptr;
  const bool filtered = settings.Filters.Active();
  if (settings.Prefer == TPrefer::Uniform && NeverPick.empty() && !PickData.Collection && !filtered &&
      !settings.NoRepeat && avoid.empty()) {
    // Every game alike: a number from 1 to the count names the game.
    const int r = random.Range(1, count);
    for (const auto& app : GameList)
      if (app->AppNr == r) return app;
    return nullptr;
  }
  const int64_t now = NowUnix();
  std::vector<int> weights;
  int total = 0, fresh = 0;
  for (const auto& app : GameList) {
    weights.push_back(avoid.count(app->AppID) ? 0 : PickWeight(*app, now, settings));
    total += weights.back();
    if (!settings.NoRepeat || std::find(RecentPicks.begin(), RecentPicks.end(), app->AppID) == RecentPicks.end())
      fresh += weights.back();
  }
  // --no-repeat: the games picked last stay out while others remain.
  if (settings.NoRepeat && fresh > 0 && fresh < total) {
    for (size_t i = 0; i < weights.size(); ++i)
      if (std::find(RecentPicks.begin(), RecentPicks.end(), GameList[i]->AppID) != RecentPicks.end()) weights[i] = 0;
    total = fresh;
  }
  if (filtered) {
    // Said once: Steam keeps no Deck, controller, genre or review data on
    // games the player added to it.
    static bool said = false;
    const auto nonSteam = static_cast<size_t>(
        std::count_if(GameList.begin(), GameList.end(), [](const auto& app) { return app->NonSteam != 0; }));
    if (nonSteam > 0 && !said) {
      said = true;
      Say("The filters leave out " + GameCount(nonSteam, "non-Steam game") + ": Steam keeps no data on them");
    }
  }
  if (!settings.Filters.Players.empty()) {
    // Said once too: Steam games whose categories appinfo does not give.
    static bool said = false;
    const auto unknown = static_cast<size_t>(std::count_if(GameList.begin(), GameList.end(), [](const auto& app) {
      if (app->NonSteam) return false;
      const auto facts = PickData.Facts.find(app->AppID);
      return facts == PickData.Facts.end() || !facts->second.Categories;
    }));
    if (unknown > 0 && !said) {
      said = true;
      Say("The players filter leaves out " + GameCount(unknown, "Steam game") +
          " whose categories Steam's app data does not give");
    }
  }
  if (total == 0 && !avoid.empty()) return nullptr; // the card says so itself
  if (total == 0) {
    // On screen as well: Start then does nothing else.
    const std::string line = filtered ? "No game can be picked: the filters, the never-pick list or the collection leave none"
                                      : "No game can be picked: the never-pick list or the collection leaves none";
    Say(line);
    StatusText.Set(line);
    return nullptr;
  }
  int r = random.Range(1, total);
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r <= 0) return GameList[i];
  }
  return nullptr;
}

namespace {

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
std::optional<TListRead> ReadIdList(const std::string& file, const std::string& what,
                                    const std::function<bool(const TIdFile&)>& rewrite) {
  if (file.empty() || !PathExists(file)) return TListRead{};
  const TFileLock lock(file + ".lock");
  const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes);
  if (!bytes) {
    Say(what + " " + NativePath(file) + " cannot be read: not used");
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
      ReadIdList(file, "The never-pick list", [&](const TIdFile& parsed) { return WriteNeverPick(file, IdSet(parsed)); });
  if (!read) return;
  std::set<TAppId> ids = IdSet(read->Parsed);
  if (const auto& bad = read->Parsed.BadLines; !bad.empty()) {
    const auto& [number, text] = bad.front();
    Say("The never-pick list " + NativePath(file) + " has " + std::to_string(bad.size()) + " damaged line" +
          (bad.size() == 1 ? "" : "s") + " (line " + std::to_string(number) + ": \"" + QuotedLine(text) + "\")" +
          (read->Kept ? ": kept aside as " + NativePath(read->Aside) + "; " : "; ") + std::to_string(ids.size()) +
          " games stay on the list");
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
    std::set<TAppId> ids;
    if (const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes)) ids = IdSet(ParseIdFile({bytes->data(), bytes->size()}));
    else if (PathExists(file)) ids = NeverPick; // unreadable: this copy's list is the best there is
    if (out) ids.insert(appId);
    else ids.erase(appId);
    if (WriteNeverPick(file, ids)) {
      NeverPick = std::move(ids);
      return;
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
  const auto read = ReadIdList(file, "The last picks",
                               [&](const TIdFile& parsed) { return WriteRecentPicks(file, newest(parsed)); });
  if (!read) return;
  RecentPicks = newest(read->Parsed);
  if (!read->Parsed.BadLines.empty())
    Say("The last picks " + NativePath(file) + " were damaged" +
          (read->Kept ? ": kept aside as " + NativePath(read->Aside) : std::string()) + "; " +
          std::to_string(RecentPicks.size()) + " picks are remembered");
}

void RememberPick(TAppId appId) {
  const std::string file = RecentPicksFile();
  if (file.empty() || !MakeFolders(UserConfigFolder())) return;
  // Read, change, write under the lock, as the never-pick list does: picks
  // another running copy made meanwhile are kept.
  const TFileLock lock(file + ".lock");
  std::deque<TAppId> ids;
  if (const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes))
    for (const TAppId id : ParseIdFile({bytes->data(), bytes->size()}).Ids) ids.push_back(id);
  else ids = RecentPicks;
  std::erase(ids, appId);
  ids.push_front(appId);
  if (ids.size() > RecentPicksKept) ids.resize(RecentPicksKept);
  RecentPicks = ids;
  if (!WriteRecentPicks(file, ids))
    std::fprintf(stderr, "vorlamix: cannot keep the last picks in %s\n", NativePath(file).c_str());
}

std::optional<TPrefer> ParsePrefer(std::string_view text) {
  const std::string word = Lower(text);
  if (word == "uniform") return TPrefer::Uniform;
  if (word == "unplayed") return TPrefer::Unplayed;
  if (word == "stale") return TPrefer::Stale;
  return std::nullopt;
}

} // namespace vorlamix
