#include "games/Notices.h"
#include "games/Pick.h"

#include "games/Settings.h"
#include "games/StoreTags.h"

#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Translate.h"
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

std::atomic<bool> MentionDeckFilter = false;
TPickData PickData;

namespace {

constexpr int64_t SecondsPerMonth = int64_t{30} * 24 * 3600;

int64_t NowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

std::optional<TDeckFilter> ParseDeckFilter(std::string_view text) {
  const std::string word = WordKey(text);
  if (word == "verified") return TDeckFilter::Verified;
  if (word == "playable") return TDeckFilter::Playable;
  return std::nullopt;
}

std::optional<TControllerFilter> ParseControllerFilter(std::string_view text) {
  const std::string word = WordKey(text);
  if (word == "full") return TControllerFilter::Full;
  if (word == "partial") return TControllerFilter::Partial;
  return std::nullopt;
}

std::optional<TAchievementsFilter> ParseAchievementsFilter(std::string_view text) {
  const std::string word = WordKey(text);
  if (word == "unfinished") return TAchievementsFilter::Unfinished;
  if (word == "any") return TAchievementsFilter::Any;
  return std::nullopt;
}

std::optional<std::string> ParseLibraryFilter(std::string_view text) {
  if (WordKey(text) == LibrarySdWord && text.find_first_of("/\\") == std::string_view::npos) return LibrarySdWord;
  const std::string path = HomeExpanded(text);
  // A full path: "/..." or "D:\..." (a relative one would mean the folder
  // Vorlamix was started in, never a library's).
  if (path.starts_with('/') || path.starts_with('\\') || (path.size() > 2 && path[1] == ':')) return path;
  return std::nullopt;
}

std::optional<int> ParseMinReview(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0 || n > 100) return std::nullopt;
  return n;
}

namespace {

const TAppCommon* FactsOf(const TSteamApp& app) {
  if (app.NonSteam) return nullptr;
  const auto found = PickData.Facts.find(app.AppID);
  return found == PickData.Facts.end() ? nullptr : &found->second;
}

// Steam's achievement count of a Steam game, when it has one.
const TAchievementCount* AchievementsOf(const TSteamApp& app) {
  if (app.NonSteam) return nullptr;
  const auto found = PickData.Achievements.find(app.AppID);
  return found == PickData.Achievements.end() ? nullptr : &found->second;
}

// Whether --achievements leaves the game out: no count, no achievements, or
// all of them unlocked.
bool FailsAchievements(const TSteamApp& app, const TPickFilters& filters) {
  if (filters.Achievements != TAchievementsFilter::Unfinished) return false;
  const TAchievementCount* count = AchievementsOf(app);
  return !count || count->Total == 0 || count->AllUnlocked;
}

// Whether --library leaves the game out: a game in none of the libraries it
// takes, or in none at all (not installed, or added to Steam by the player).
bool FailsLibrary(const TSteamApp& app, const TPickFilters& filters) {
  if (filters.Library.empty()) return false;
  if (app.NonSteam) return true;
  const auto found = PickData.LibraryOf.find(app.AppID);
  return found == PickData.LibraryOf.end() || found->second >= PickData.Libraries.size() ||
         !PickData.Libraries[found->second].Chosen;
}

// Whether one filter leaves out a game Steam has data on.
bool Fails(const TAppCommon& facts, const TPickFilters& filters, TPickLeftOut which) {
  switch (which) {
  case TPickLeftOut::Deck:
    return (filters.Deck == TDeckFilter::Verified && facts.DeckCategory < 3) ||
           (filters.Deck == TDeckFilter::Playable && facts.DeckCategory < 2);
  case TPickLeftOut::Controller: {
    const std::string& pad = facts.ControllerSupport;
    return (filters.Controller == TControllerFilter::Full && pad != "full") ||
           (filters.Controller == TControllerFilter::Partial && pad != "full" && pad != "partial");
  }
  case TPickLeftOut::Genre:
    return !filters.Genres.empty() && std::none_of(filters.Genres.begin(), filters.Genres.end(), [&](int genre) {
      return std::find(facts.Genres.begin(), facts.Genres.end(), genre) != facts.Genres.end();
    });
  case TPickLeftOut::Tag:
    return !filters.Tags.empty() && std::none_of(filters.Tags.begin(), filters.Tags.end(), [&](int tag) {
      return std::find(facts.StoreTags.begin(), facts.StoreTags.end(), tag) != facts.StoreTags.end();
    });
  case TPickLeftOut::Review:
    return filters.MinReview >= 0 && facts.ReviewPercentage < filters.MinReview;
  case TPickLeftOut::Players:
    return !filters.Players.empty() &&
           (!facts.Categories || std::none_of(filters.Players.begin(), filters.Players.end(),
                                              [&](TPlayers who) { return PlayedBy(who, *facts.Categories); }));
  default:
    return false;
  }
}

constexpr TPickLeftOut FilterKinds[] = {TPickLeftOut::Deck, TPickLeftOut::Controller, TPickLeftOut::Genre, TPickLeftOut::Tag,
                                        TPickLeftOut::Review, TPickLeftOut::Players};

bool Narrows(const TPickFilters& filters, TPickLeftOut which) {
  switch (which) {
  case TPickLeftOut::Library: return !filters.Library.empty();
  case TPickLeftOut::Achievements: return filters.Achievements != TAchievementsFilter::Any;
  case TPickLeftOut::Deck: return filters.Deck != TDeckFilter::Any;
  case TPickLeftOut::Controller: return filters.Controller != TControllerFilter::Any;
  case TPickLeftOut::Genre: return !filters.Genres.empty();
  case TPickLeftOut::Tag: return !filters.Tags.empty();
  case TPickLeftOut::Review: return filters.MinReview >= 0;
  case TPickLeftOut::Players: return !filters.Players.empty();
  default: return false;
  }
}

// The kinds of play the players filter takes, as the window names them: in
// the line over the list, a row's reason and the notice of what leaves out
// the most. The setting's own words ("coop", "split-screen") are the file's.
const char* PlayersWord(TPlayers who) {
  switch (who) {
  // TRANSLATORS: a kind of play the players filter asks for, lower case in
  // a running line: "Picking from 9 of 60 · single-player", "not
  // single-player" (a row of the games list) and "the players filter
  // (single-player)". Games Steam calls Single-player.
  case TPlayers::Single: return VX_N("single-player");
  // TRANSLATORS: a kind of play the players filter asks for, as
  // "single-player": any game for more than one player.
  case TPlayers::Multi: return VX_N("multiplayer");
  // TRANSLATORS: a kind of play the players filter asks for, as
  // "single-player": games Steam calls Co-op, Online Co-op, LAN Co-op or
  // Split screen Co-op ("not co-op" on a row of the games list).
  case TPlayers::Coop: return VX_N("co-op");
  // TRANSLATORS: a kind of play the players filter asks for, as
  // "single-player": two or more players on one shared screen.
  case TPlayers::SplitScreen: return VX_N("split screen");
  // TRANSLATORS: a kind of play the players filter asks for, as
  // "single-player": played with others over the internet.
  case TPlayers::Online: return VX_N("online");
  // TRANSLATORS: a kind of play the players filter asks for, as
  // "single-player": Steam's Remote Play Together.
  case TPlayers::RemotePlay: return VX_N("Remote Play");
  }
  return "";
}

// What a filter narrows the pick to, in the log's English and the window's
// language both.
TPhrase FilterPhrase(const TPickFilters& filters, TPickLeftOut which) {
  switch (which) {
  case TPickLeftOut::Deck:
    // TRANSLATORS: the Deck filter, in the line over the list ("Picking
    // from 9 of 60 · Deck verified"): only games Steam rates Verified on the
    // Steam Deck.
    return filters.Deck == TDeckFilter::Verified ? TPhrase(VX_N("Deck verified"), {})
                                                 // TRANSLATORS: the Deck filter, as "Deck verified": games Steam
                                                 // rates Playable or Verified on the Steam Deck.
                                                 : TPhrase(VX_N("Deck playable"), {});
  case TPickLeftOut::Controller:
    // TRANSLATORS: the controller filter, in the line over the list: only
    // games with full controller support (a level of support, not a kind of
    // controller).
    return filters.Controller == TControllerFilter::Full ? TPhrase(VX_N("full controller"), {})
                                                         // TRANSLATORS: the controller filter, in the line over
                                                         // the list: games with any controller support, full or
                                                         // partial.
                                                         : TPhrase(VX_N("controller"), {});
  case TPickLeftOut::Genre: {
    std::vector<TPhrase> names;
    // An id without a name (a --genre Steam does not know) says nothing:
    // Tr("") would be the catalog's header.
    for (const int id : filters.Genres)
      if (*GenreLabel(id)) names.emplace_back(GenreLabel(id), std::vector<TPhrase>{});
    return EitherPhrase(std::move(names));
  }
  case TPickLeftOut::Tag: {
    // The store's names, in the window's language once they are known.
    std::vector<TPhrase> names;
    for (const int id : filters.Tags)
      if (const std::string english = StoreTagEnglishName(id); !english.empty())
        names.push_back(TPhrase::Given(english, StoreTagName(id)));
    return EitherPhrase(std::move(names));
  }
  case TPickLeftOut::Review:
    // TRANSLATORS: the review filter, in the line over the list: at least
    // this share of the game's Steam reviews positive ("reviews 80 %+").
    return TPhrase(VX_N("reviews %d %%+"), {TPhrase::Number(filters.MinReview)});
  case TPickLeftOut::Players: {
    std::vector<TPhrase> words;
    for (const TPlayers who : filters.Players) words.emplace_back(PlayersWord(who), std::vector<TPhrase>{});
    return EitherPhrase(std::move(words));
  }
  case TPickLeftOut::Library:
    // TRANSLATORS: the library filter, in the line over the list
    // ("Picking from 9 of 60 · on the SD card"): only games installed on
    // removable storage (the Steam Deck's SD card, a USB stick).
    if (filters.Library == LibrarySdWord) return TPhrase(VX_N("on the SD card"), {});
    // TRANSLATORS: the library filter, as "on the SD card": only games
    // installed in one Steam library folder (%s, its path).
    return TPhrase(VX_N("in %s"), {ShownPath(filters.Library)});
  case TPickLeftOut::Achievements:
    // TRANSLATORS: the achievements filter, in the line over the list
    // ("Picking from 9 of 60 · achievements left"): only games with Steam
    // achievements the player has not all unlocked yet.
    return TPhrase(VX_N("achievements left"), {});
  default: return {};
  }
}

std::string FilterWord(const TPickFilters& filters, TPickLeftOut which, TWords tr) {
  const TPhrase phrase = FilterPhrase(filters, which);
  return tr == AsWritten ? phrase.English() : phrase.Shown();
}

} // namespace

const char* DeckRatingWord(int category) {
  switch (category) {
  // TRANSLATORS: a Steam Deck compatibility rating, on the card ("Steam
  // Deck: Verified") and a row of the games list ("Deck: Verified"): use
  // the name Steam shows in your language.
  case 3: return VX_N("Verified");
  // TRANSLATORS: a Steam Deck compatibility rating, as "Verified": use the
  // name Steam shows in your language.
  case 2: return VX_N("Playable");
  // TRANSLATORS: a Steam Deck compatibility rating, as "Verified": use the
  // name Steam shows in your language.
  case 1: return VX_N("Unsupported");
  // TRANSLATORS: a Steam Deck compatibility rating, as "Verified": Steam
  // has not rated the game (use the name Steam shows in your language).
  default: return VX_N("Unknown");
  }
}

TPickLeftOut FilterLeavingOut(const TSteamApp& app, const TPickFilters& filters) {
  if (!filters.Active()) return TPickLeftOut::None;
  // appinfo's data is needed by its filters alone; Steam keeps achievement
  // counts apart from it.
  const bool factsNeeded = std::any_of(std::begin(FilterKinds), std::end(FilterKinds),
                                       [&](TPickLeftOut which) { return Narrows(filters, which); });
  const TAppCommon* facts = FactsOf(app);
  if (app.NonSteam || (!facts && factsNeeded)) return TPickLeftOut::NoData;
  if (facts)
    for (const TPickLeftOut which : FilterKinds)
      if (Fails(*facts, filters, which)) return which;
  if (FailsAchievements(app, filters)) return TPickLeftOut::Achievements;
  if (FailsLibrary(app, filters)) return TPickLeftOut::Library;
  return TPickLeftOut::None;
}

size_t ChooseLibraries(std::vector<TLibraryPlace>& libraries, std::string_view filter) {
  size_t chosen = 0;
  const bool sd = filter == LibrarySdWord;
  for (TLibraryPlace& place : libraries) {
    place.Chosen = filter.empty() || (sd ? place.Removable : SameFolder(place.Path, filter));
    chosen += place.Chosen;
  }
  return chosen;
}

bool LeftOutBy(const TSteamApp& app, const TPickFilters& filters, TPickLeftOut which) {
  if (!Narrows(filters, which)) return false;
  if (which == TPickLeftOut::Achievements) return FailsAchievements(app, filters);
  if (which == TPickLeftOut::Library) return FailsLibrary(app, filters);
  const TAppCommon* facts = FactsOf(app);
  return !facts || Fails(*facts, filters, which);
}

bool PassesFilters(const TSteamApp& app, const TPickFilters& filters) {
  return FilterLeavingOut(app, filters) == TPickLeftOut::None;
}

std::string LeftOutWord(const TSteamApp& app, const TPickFilters& filters) {
  // The reasons follow the game's name on a dimmed row of the games list,
  // after a "·": short.
  // TRANSLATORS: a game's status in the games list: it is on the
  // never-pick list (the player's own list of games never to pick), not
  // "it has never been picked". Use the words of the "Never pick" button.
  if (NeverPick.count(app.AppID)) return Tr("never picked");
  const TPickLeftOut why = FilterLeavingOut(app, filters);
  const TAppCommon* facts = FactsOf(app);
  switch (why) {
  case TPickLeftOut::None: return {};
  case TPickLeftOut::NoData:
    // TRANSLATORS: why a row of the games list is dimmed: a game the player
    // added to Steam, which keeps no data the filters could read.
    return app.NonSteam ? Tr("no Steam data")
                        // TRANSLATORS: why a row of the games list is dimmed: Steam's app
                        // data has nothing on the game, so no filter can pass it.
                        : Tr("not in Steam's app data");
  // TRANSLATORS: why a row of the games list is dimmed: the game's Steam
  // Deck rating (%s: "Unsupported"), below the Deck filter's.
  case TPickLeftOut::Deck: return Fill(Tr("Deck: %s"), {Tr(DeckRatingWord(facts->DeckCategory))});
  case TPickLeftOut::Controller:
    // TRANSLATORS: why a row of the games list is dimmed: the game has only
    // partial controller support (a level of support), below the filter's.
    return facts->ControllerSupport == "partial" ? Tr("partial controller")
                                                 // TRANSLATORS: why a row of the games list is dimmed.
                                                 : Tr("no controller support");
  // TRANSLATORS: why a row of the games list is dimmed: the game is none
  // of what the filter asks for (%s: "co-op", "Action or RPG").
  case TPickLeftOut::Genre: return Fill(Tr("not %s"), {FilterWord(filters, TPickLeftOut::Genre, Tr)});
  case TPickLeftOut::Tag:
    return facts->StoreTags.empty()
               // TRANSLATORS: why a row of the games list is dimmed: Steam's
               // data gives the game no store tags, and the tag filter is on.
               ? std::string(Tr("no store tags"))
               : Fill(Tr("not %s"), {FilterWord(filters, TPickLeftOut::Tag, Tr)});
  case TPickLeftOut::Review:
    // TRANSLATORS: why a row of the games list is dimmed: the game has no
    // Steam reviews, and the review filter is on.
    return facts->ReviewPercentage < 0 ? std::string(Tr("no reviews"))
                                       // TRANSLATORS: why a row of the games list is dimmed: the share
                                       // of positive Steam reviews, below the filter's ("reviews 62 %").
                                       : Fill(Tr("reviews %d %%"), {LocalNumber(facts->ReviewPercentage)});
  case TPickLeftOut::Players:
    return facts->Categories ? Fill(Tr("not %s"), {FilterWord(filters, TPickLeftOut::Players, Tr)})
                             // TRANSLATORS: why a row of the games list is dimmed: Steam's data
                             // does not say how the game is played, and the players filter is on.
                             : std::string(Tr("players unknown"));
  case TPickLeftOut::Achievements: {
    const TAchievementCount* count = AchievementsOf(app);
    // TRANSLATORS: why a row of the games list is dimmed: Steam keeps no
    // achievement count for the game, and the achievements filter is on.
    if (!count) return Tr("achievements unknown");
    // TRANSLATORS: why a row of the games list is dimmed: the game has no
    // Steam achievements, and the achievements filter is on.
    if (count->Total == 0) return Tr("no achievements");
    // TRANSLATORS: why a row of the games list is dimmed: the player has
    // unlocked all of the game's Steam achievements.
    return Tr("achievements done");
  }
  case TPickLeftOut::Library:
    // TRANSLATORS: why a row of the games list is dimmed: the game is not
    // installed on removable storage (the SD card), and the library filter
    // asks for it.
    if (filters.Library == LibrarySdWord) return Tr("not on the SD card");
    // TRANSLATORS: why a row of the games list is dimmed: the game is not
    // installed in the Steam library folder the library filter names.
    return Tr("not in that library");
  // TRANSLATORS: why a row of the games list is dimmed, when no filter
  // names itself.
  default: return Tr("filtered out");
  }
}

const char* AsWritten(const char* english) { return english; }

std::vector<std::string> FilterWords(const TPickSettings& settings, TWords tr) {
  std::vector<std::string> words;
  for (const TPickLeftOut which : {TPickLeftOut::Tag, TPickLeftOut::Players, TPickLeftOut::Controller, TPickLeftOut::Deck,
                                   TPickLeftOut::Genre, TPickLeftOut::Review, TPickLeftOut::Achievements, TPickLeftOut::Library})
    if (Narrows(settings.Filters, which)) words.push_back(FilterWord(settings.Filters, which, tr));
  if (!settings.Collection.empty()) {
    // TRANSLATORS: in the line over the games list: the pick is among the
    // games of one of the player's Steam collections (%s, its name).
    const TPhrase collection(VX_N("collection %s"), {settings.Collection});
    words.push_back(tr == AsWritten ? collection.English() : collection.Shown());
  }
  return words;
}

TPickCount CountPickable(const TPickSettings& settings) {
  TPickCount count;
  const int64_t now = NowUnix();
  for (const auto& app : GameList) {
    ++count.Listed;
    count.Pickable += PickWeight(*app, now, settings) > 0;
  }
  return count;
}

std::string PickingFromLine(const TPickSettings& settings, TWords tr) {
  TPickCount count;
  {
    const std::lock_guard guard(GameListLock);
    count = CountPickable(settings);
  }
  if (count.Listed == 0 || count.Pickable == count.Listed) return {};
  // Counts as the window's language writes them; the log's plain.
  // TRANSLATORS: the gold line over the games list and under the menu's
  // strip: how many games the pick is over, of how many are listed; what
  // narrows it follows, each after a "·" ("Picking from 9 of 60 · co-op").
  const TPhrase picking(VX_N("Picking from %d of %d"), {TPhrase::Number(count.Pickable), TPhrase::Number(count.Listed)});
  std::string line = tr == AsWritten ? picking.English() : picking.Shown();
  for (const std::string& word : FilterWords(settings, tr)) line += " \xC2\xB7 " + word;
  return line;
}

std::string PickedFromLine(const TPickSettings& settings, TWords tr) {
  TPickCount count;
  {
    const std::lock_guard guard(GameListLock);
    count = CountPickable(settings);
  }
  if (count.Listed == 0 || count.Pickable == count.Listed) return {};
  std::string words;
  for (const std::string& word : FilterWords(settings, tr)) words += (words.empty() ? "" : " \xC2\xB7 ") + word;
  const TPhrase picked =
      words.empty()
          // TRANSLATORS: a line of the game's card after a random pick: it
          // was one of %1$d games the pick could take, of %2$d listed (the
          // others left out by the never-pick list).
          ? TPhrase(VX_N("One of %1$d from %2$d"), {TPhrase::Number(count.Pickable), TPhrase::Number(count.Listed)})
          // TRANSLATORS: as "One of %1$d from %2$d", with what narrowed the
          // pick (%3$s, the words of the "Picking from" line, each after a
          // "·": "One of 48 from 1,032: Roguelike · co-op").
          : TPhrase(VX_N("One of %1$d from %2$d: %3$s"),
                    {TPhrase::Number(count.Pickable), TPhrase::Number(count.Listed), TPhrase(words)});
  return tr == AsWritten ? picked.English() : picked.Shown();
}

TPhrase MostLeavingOut(const TPickSettings& settings) {
  const int listed = static_cast<int>(GameList.size());
  TPhrase most;
  int mostOut = 0;
  const auto consider = [&](int out, TPhrase what) {
    if (out > mostOut) mostOut = out, most = std::move(what);
  };
  for (const TPickLeftOut which : {TPickLeftOut::Deck, TPickLeftOut::Controller, TPickLeftOut::Genre, TPickLeftOut::Tag,
                                   TPickLeftOut::Review, TPickLeftOut::Players, TPickLeftOut::Achievements,
                                   TPickLeftOut::Library}) {
    if (!Narrows(settings.Filters, which)) continue;
    const int out = static_cast<int>(std::count_if(GameList.begin(), GameList.end(), [&](const auto& app) {
      return LeftOutBy(*app, settings.Filters, which);
    }));
    // TRANSLATORS: the filter that leaves out the most games, in "No game
    // can be picked: %s": what it asks for in brackets ("the Deck filter
    // (Deck verified)"). The same for the four below.
    const char* name = which == TPickLeftOut::Deck         ? VX_N("the Deck filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the controller filter (full controller)").
                       : which == TPickLeftOut::Controller ? VX_N("the controller filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the genre filter (Action or RPG)").
                       : which == TPickLeftOut::Genre      ? VX_N("the genre filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the tag filter (Roguelike or Cozy)"):
                       // the filter on the store's tags.
                       : which == TPickLeftOut::Tag        ? VX_N("the tag filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the review filter (reviews 80 %+)").
                       : which == TPickLeftOut::Review     ? VX_N("the review filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the players filter (co-op)").
                       : which == TPickLeftOut::Players    ? VX_N("the players filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the achievements filter
                       // (achievements left)").
                       : which == TPickLeftOut::Achievements ? VX_N("the achievements filter (%s)")
                       // TRANSLATORS: as "the Deck filter (%s)" ("the library filter (on the SD card)").
                                                           : VX_N("the library filter (%s)");
    consider(out, TPhrase(name, {FilterPhrase(settings.Filters, which)}));
  }
  consider(static_cast<int>(std::count_if(GameList.begin(), GameList.end(),
                                          [](const auto& app) { return NeverPick.count(app->AppID) != 0; })),
           // TRANSLATORS: the player's own list of games never to pick (the
           // "Never pick" button adds to it), in "No game can be picked: %s".
           TPhrase(VX_N("the never-pick list"), {}));
  if (PickData.Collection)
    consider(static_cast<int>(std::count_if(GameList.begin(), GameList.end(),
                                            [](const auto& app) { return !PickData.Collection->count(app->AppID); })),
             // TRANSLATORS: a Steam collection of the player's (%s, its name), in
             // "No game can be picked: %s".
             TPhrase(VX_N("the collection %s"), {settings.Collection}));
  if (mostOut == 0) return {};
  // TRANSLATORS: %1$s is a filter or a list ("the players filter (co-op)"),
  // %2$d how many games it leaves out, %3$d how many are listed.
  return TPhrase(VX_N("%1$s leaves out %2$d of %3$d"), {most, TPhrase::Number(mostOut), TPhrase::Number(listed)});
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
  // What the player's files say when the pick is made holds, an edit made
  // while the menu or a card showed included.
  ReloadPlayerListsIfChanged();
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
      Say(TPhrase(VX_NN("The filters leave out %d non-Steam game: Steam keeps no data on them",
                        "The filters leave out %d non-Steam games: Steam keeps no data on them"),
                  nonSteam, {TPhrase::Number(static_cast<long long>(nonSteam))}));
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
      Say(TPhrase(VX_NN("The players filter leaves out %d Steam game whose categories Steam's app data does not give",
                        "The players filter leaves out %d Steam games whose categories Steam's app data does not give"),
                  unknown, {TPhrase::Number(static_cast<long long>(unknown))}));
    }
  }
  if (settings.Filters.Achievements != TAchievementsFilter::Any) {
    // Said once too: Steam games Steam keeps no achievement count for (no
    // counts file at all leaves out every one).
    static bool said = false;
    const auto unknown = static_cast<size_t>(std::count_if(GameList.begin(), GameList.end(), [](const auto& app) {
      return !app->NonSteam && !PickData.Achievements.count(app->AppID);
    }));
    if (unknown > 0 && !said) {
      said = true;
      // TRANSLATORS: a notice, once, when the achievements filter is on:
      // %d Steam games for which Steam's file of achievement counts has no
      // count (or there is no such file), which the filter leaves out.
      Say(TPhrase(VX_NN("The achievements filter leaves out %d Steam game Steam has no achievement count for",
                        "The achievements filter leaves out %d Steam games Steam has no achievement counts for"),
                  unknown, {TPhrase::Number(static_cast<long long>(unknown))}));
    }
  }
  if (total == 0 && !avoid.empty()) return nullptr; // the card says so itself
  if (total == 0) {
    // On screen as well: Start then does nothing else.
    const TPhrase most = MostLeavingOut(settings);
    // TRANSLATORS: the ticker and a notice when Start finds no game to pick.
    const TPhrase none = most.Empty() ? TPhrase(VX_N("No game can be picked"), {})
                                      // TRANSLATORS: as "No game can be picked", with what leaves
                                      // out the most ("the players filter (co-op) leaves out 51 of 60").
                                      : TPhrase(VX_N("No game can be picked: %s"), {most});
    Say(none);
    StatusText.Set(none.Shown());
    return nullptr;
  }
  int r = random.Range(1, total);
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r <= 0) return GameList[i];
  }
  return nullptr;
}

std::optional<TPrefer> ParsePrefer(std::string_view text) {
  const std::string word = WordKey(text);
  if (word == "uniform") return TPrefer::Uniform;
  if (word == "unplayed") return TPrefer::Unplayed;
  if (word == "stale") return TPrefer::Stale;
  return std::nullopt;
}

} // namespace vorlamix
