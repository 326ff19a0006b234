#include "games/Pick.h"

#include "games/Notices.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Translate.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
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
  // The number must fill the whole text, so "80%" and "80 " are refused, and one too large for an
  // int comes back as an error. "-1" parses but fails the range, so nobody can type the value that
  // stands for no minimum.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0 || n > 100) return std::nullopt;
  return n;
}

// Null means there is nothing to judge the game by, either because it is not Steam's or because
// Facts has no entry. The pointer leads into PickData.Facts, so use it only while GameListLock
// keeps the scan from replacing the map.
const TAppCommon* FactsOf(const TSteamApp& app) {
  if (app.NonSteam) return nullptr;
  const auto found = PickData.Facts.find(app.AppID);
  return found == PickData.Facts.end() ? nullptr : &found->second;
}

const TAchievementCount* AchievementsOf(const TSteamApp& app) {
  if (app.NonSteam) return nullptr;
  const auto found = PickData.Achievements.find(app.AppID);
  return found == PickData.Achievements.end() ? nullptr : &found->second;
}

namespace {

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

} // namespace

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

TPickCount CountPickable(const TPickSettings& settings) {
  TPickCount count;
  const int64_t now = NowUnix();
  for (const auto& app : GameList) {
    ++count.Listed;
    // The comparison adds 0 or 1, so a game weighing 4 still counts as one game.
    count.Pickable += PickWeight(*app, now, settings) > 0;
  }
  return count;
}

// Exclusions come first and give 0; a game that gets past them weighs at least 1, so a preference
// alone can never remove a game.
int PickWeight(const TSteamApp& app, int64_t nowUnix, const TPickSettings& settings) {
  if (NeverPick.count(app.AppID)) return 0;
  if (!PassesFilters(app, settings.Filters)) return 0;
  if (PickData.Collection && !PickData.Collection->count(app.AppID)) return 0;
  const auto play = PickData.Plays.find(app.AppID);
  // Either sign of play is enough, since a record may hold minutes without a date or a date
  // without minutes.
  const bool played = play != PickData.Plays.end() && (play->second.LastPlayed > 0 || play->second.PlaytimeMinutes > 0);
  switch (settings.Prefer) {
  case TPrefer::Uniform:
    return 1;
  case TPrefer::Unplayed:
    return played ? 1 : UnplayedWeight;
  case TPrefer::Stale: {
    // Minutes without a date say nothing of how long ago it was, so such a game gets the top
    // weight of 25, like one never played.
    if (!played || play->second.LastPlayed <= 0) return 1 + MaxStaleMonths;
    // A date in the future counts as 0 months. Months are 30 days, rounded down: 100 days make 3
    // and a weight of 4, while 800 days make 26, are capped at 24 and weigh 25.
    const int64_t months = std::max<int64_t>(0, nowUnix - play->second.LastPlayed) / SecondsPerMonth;
    return 1 + static_cast<int>(std::min<int64_t>(months, MaxStaleMonths));
  }
  }
  return 1;
}

namespace {

// Said once each, when a pick is made: the games a filter leaves out only
// because Steam keeps no data on them for it. Under GameListLock.
void SayWhatTheFiltersCannotKnow(const TPickSettings& settings) {
  if (settings.Filters.Active()) {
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
}

} // namespace

std::shared_ptr<TSteamApp> PickGame(TRandom& random, const TPickSettings& settings, const std::set<TAppId>& avoid) {
  // What the player's files say when the pick is made holds, an edit made
  // while the menu or a card showed included.
  ReloadPlayerListsIfChanged();
  const std::lock_guard guard(GameListLock);
  const int count = static_cast<int>(GameList.size());
  if (count == 0) return nullptr;
  if (settings.Prefer == TPrefer::Uniform && NeverPick.empty() && !PickData.Collection && !settings.Filters.Active() &&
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
  SayWhatTheFiltersCannotKnow(settings);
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
