/*
 * Draws one game at random from GameList, weighted by the player's lists, filters and play
 * records, and words the reasons when games are left out. PickGame asks PickWeight for a number
 * per game, where 0 keeps the game out; CountPickable uses the same weights, but knows nothing of
 * recent picks or games to avoid. Fails and Narrows decide for each filter kind, and the texts for
 * the list, the status line and the log build on them. PickGame and PickingFromLine take
 * GameListLock themselves, while the helpers they call lock nothing.
 */
#include "games/Notices.h"
#include "games/Pick.h"

#include "games/Settings.h"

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

// Steam's genre ids and their store names: every id appinfo.vdf carries that
// Steam names (the software genres 50 to 60 and the content descriptors 71
// to 74 among them). The first twelve are the game genres --genre lists.
constexpr std::pair<int, const char*> Genres[] = {
    {1, VX_N("Action")},      {2, VX_N("Strategy")},   {3, VX_N("RPG")},         {4, VX_N("Casual")},
    {9, VX_N("Racing")},      {18, VX_N("Sports")},    {23, VX_N("Indie")},      {25, VX_N("Adventure")},
    {28, VX_N("Simulation")}, {29, VX_N("Massively Multiplayer")}, {37, VX_N("Free to Play")}, {70, VX_N("Early Access")},
    {50, "Accounting"}, {51, "Animation & Modeling"}, {52, "Audio Production"}, {53, "Design & Illustration"},
    {54, "Education"}, {55, "Photo Editing"}, {56, "Software Training"}, {57, "Utilities"},
    {58, "Video Production"}, {59, "Web Publishing"}, {60, "Game Development"}, {71, "Sexual Content"},
    {72, "Nudity"}, {73, "Violent"}, {74, "Gore"}, {81, "Documentary"}, {84, "Tutorial"}};
// GenreNames reads this many entries from the front of the table. A game genre added there has to
// raise the count too, or the last of the block, Early Access, drops out of the list.
constexpr size_t GameGenres = 12;

} // namespace

// Letters and digits alone, lower-cased: "Free to Play", "free-to-play" and
// "FREE_TO_PLAY" are one name.
std::string WordKey(std::string_view name) {
  // The ranges are plain ASCII, whatever the locale. Other bytes are dropped, so a name written
  // wholly in another script gives an empty key, which callers must not take for a match.
  std::string key;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') key.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

// Searches the whole table, not just the game genres: "Violent" gives 73 although GenreNames does
// not list it. A name without a letter or digit gives nothing.
std::optional<int> GenreId(std::string_view name) {
  const std::string key = WordKey(name);
  // The short form needs its own test, since the table's name for 29 has the key
  // "massivelymultiplayer".
  if (key == "mmo") return 29;
  for (const auto& [id, genre] : Genres)
    if (!key.empty() && WordKey(genre) == key) return id;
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

std::optional<int> ParseMinReview(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must fill the whole text, so "80%" and "80 " are refused, and one too large for an
  // int comes back as an error. "-1" parses but fails the range, so nobody can type the value that
  // stands for no minimum.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0 || n > 100) return std::nullopt;
  return n;
}

namespace {

// Null means there is nothing to judge the game by, either because it is not Steam's or because
// Facts has no entry. The pointer leads into PickData.Facts, so use it only while GameListLock
// keeps the scan from replacing the map.
const TAppCommon* FactsOf(const TSteamApp& app) {
  if (app.NonSteam) return nullptr;
  const auto found = PickData.Facts.find(app.AppID);
  return found == PickData.Facts.end() ? nullptr : &found->second;
}

// Whether one filter leaves out a game Steam has data on.
bool Fails(const TAppCommon& facts, const TPickFilters& filters, TPickLeftOut which) {
  switch (which) {
  case TPickLeftOut::Deck:
    // Categories grow with the rating: 2 passes Playable (2 < 2 is false) but fails Verified (2 <
    // 3). Category 1 and anything lower fail both.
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
  case TPickLeftOut::Review:
    // A negative percentage means no reviews, so even a minimum of 0 leaves such a game out: -1 <
    // 0.
    return filters.MinReview >= 0 && facts.ReviewPercentage < filters.MinReview;
  case TPickLeftOut::Players:
    // Missing categories count as a failure, since nothing shows that the game is played in any of
    // the wanted ways.
    return !filters.Players.empty() &&
           (!facts.Categories || std::none_of(filters.Players.begin(), filters.Players.end(),
                                              [&](TPlayers who) { return PlayedBy(who, *facts.Categories); }));
  default:
    return false;
  }
}

// The order matters twice: FilterLeavingOut reports the first kind that fails, and MostLeavingOut
// names the earlier kind when two leave out equally many. A new filter needs an entry here, a case
// in Fails, Narrows, FilterWord and LeftOutWord, and a term in TPickFilters::Active.
constexpr TPickLeftOut FilterKinds[] = {TPickLeftOut::Deck, TPickLeftOut::Controller, TPickLeftOut::Genre, TPickLeftOut::Review,
                                    TPickLeftOut::Players};

bool Narrows(const TPickFilters& filters, TPickLeftOut which) {
  switch (which) {
  case TPickLeftOut::Deck: return filters.Deck != TDeckFilter::Any;
  case TPickLeftOut::Controller: return filters.Controller != TControllerFilter::Any;
  case TPickLeftOut::Genre: return !filters.Genres.empty();
  case TPickLeftOut::Review: return filters.MinReview >= 0;
  case TPickLeftOut::Players: return !filters.Players.empty();
  default: return false;
  }
}

std::string PlayersWord(TPlayers who) {
  switch (who) {
  case TPlayers::Single: return "single-player";
  case TPlayers::Multi: return "multiplayer";
  case TPlayers::Coop: return "co-op";
  case TPlayers::SplitScreen: return "split screen";
  case TPlayers::Online: return "online";
  case TPlayers::RemotePlay: return "Remote Play";
  }
  return {};
}

// "a or b or c".
std::string Either(const std::vector<std::string>& words, TWords tr) {
  std::string text;
  // Each step wraps the text so far: "a" becomes "a or b", then "a or b or c". A single word comes
  // back as it is, and no words give "".
  for (const std::string& word : words) text = text.empty() ? word : Fill(tr("%s or %s"), {text, word});
  return text;
}

std::string FilterWord(const TPickFilters& filters, TPickLeftOut which, TWords tr) {
  switch (which) {
  case TPickLeftOut::Deck: return filters.Deck == TDeckFilter::Verified ? tr("Deck verified") : tr("Deck playable");
  case TPickLeftOut::Controller:
    return filters.Controller == TControllerFilter::Full ? tr("full controller") : tr("controller");
  case TPickLeftOut::Genre: {
    std::vector<std::string> names;
    // AsWritten returns the very pointer it is given, here into a temporary string. That string
    // lives to the end of this statement, by which time push_back has made its own copy, so do not
    // keep the pointer from tr in a variable.
    for (const int id : filters.Genres) names.push_back(tr(GenreName(id).c_str()));
    return Either(names, tr);
  }
  case TPickLeftOut::Review: return Fill(tr("reviews %d %%+"), {std::to_string(filters.MinReview)});
  case TPickLeftOut::Players: {
    // The words of the setting, as the player wrote them.
    std::vector<std::string> words;
    for (const TPlayers who : filters.Players) words.push_back(PlayersWord(who));
    return Either(words, tr);
  }
  default: return {};
  }
}

} // namespace

const char* DeckRatingWord(int category) {
  switch (category) {
  case 3: return VX_N("Verified");
  case 2: return VX_N("Playable");
  case 1: return VX_N("Unsupported");
  default: return VX_N("Unknown");
  }
}

TPickLeftOut FilterLeavingOut(const TSteamApp& app, const TPickFilters& filters) {
  // Tested before the facts, so that games without Steam data stay in the pick while no filter is
  // set.
  if (!filters.Active()) return TPickLeftOut::None;
  const TAppCommon* facts = FactsOf(app);
  if (!facts) return TPickLeftOut::NoData;
  for (const TPickLeftOut which : FilterKinds)
    if (Fails(*facts, filters, which)) return which;
  return TPickLeftOut::None;
}

// Judges one filter without regard to the others, unlike FilterLeavingOut, which stops at the
// first. A game that fails two filters is therefore counted under both, and one without data under
// every filter that is set.
bool LeftOutBy(const TSteamApp& app, const TPickFilters& filters, TPickLeftOut which) {
  if (!Narrows(filters, which)) return false;
  const TAppCommon* facts = FactsOf(app);
  return !facts || Fails(*facts, filters, which);
}

bool PassesFilters(const TSteamApp& app, const TPickFilters& filters) {
  return FilterLeavingOut(app, filters) == TPickLeftOut::None;
}

std::string LeftOutWord(const TSteamApp& app, const TPickFilters& filters) {
  if (NeverPick.count(app.AppID)) return Tr("never picked");
  const TPickLeftOut why = FilterLeavingOut(app, filters);
  const TAppCommon* facts = FactsOf(app);
  // The facts can be null only under None and NoData, and neither of these cases reads them. A new
  // case placed here may rely on them only if its reason comes from Fails.
  switch (why) {
  case TPickLeftOut::None: return {};
  case TPickLeftOut::NoData: return app.NonSteam ? Tr("no Steam data") : Tr("not in Steam's app data");
  case TPickLeftOut::Deck: return Fill(Tr("Deck: %s"), {Tr(DeckRatingWord(facts->DeckCategory))});
  case TPickLeftOut::Controller:
    // A game with full support fails neither setting of this filter, so what is left is partial
    // support under a Full filter, or none.
    return facts->ControllerSupport == "partial" ? Tr("partial controller") : Tr("no controller support");
  case TPickLeftOut::Genre: return Fill(Tr("not %s"), {FilterWord(filters, TPickLeftOut::Genre, Tr)});
  case TPickLeftOut::Review:
    return facts->ReviewPercentage < 0 ? std::string(Tr("no reviews"))
                                       : Fill(Tr("reviews %d %%"), {std::to_string(facts->ReviewPercentage)});
  case TPickLeftOut::Players:
    return facts->Categories ? Fill(Tr("not %s"), {FilterWord(filters, TPickLeftOut::Players, Tr)})
                             : std::string(Tr("players unknown"));
  default: return Tr("filtered out");
  }
}

const char* AsWritten(const char* english) { return english; }

std::vector<std::string> FilterWords(const TPickSettings& settings, TWords tr) {
  std::vector<std::string> words;
  // This order is only for reading and differs from FilterKinds: the ways of playing come first,
  // the genres and reviews last.
  for (const TPickLeftOut which : {TPickLeftOut::Players, TPickLeftOut::Controller, TPickLeftOut::Deck, TPickLeftOut::Genre, TPickLeftOut::Review})
    if (Narrows(settings.Filters, which)) words.push_back(FilterWord(settings.Filters, which, tr));
  if (!settings.Collection.empty()) words.push_back(Fill(tr("collection %s"), {settings.Collection}));
  return words;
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

std::string PickingFromLine(const TPickSettings& settings, TWords tr) {
  TPickCount count;
  {
    // The lock covers the count alone; the text is put together from the settings after it is
    // released.
    const std::lock_guard guard(GameListLock);
    count = CountPickable(settings);
  }
  if (count.Listed == 0 || count.Pickable == count.Listed) return {};
  // Counts as the window's language writes them; the log's plain.
  const auto number = [&](int n) { return tr == AsWritten ? std::to_string(n) : LocalNumber(n); };
  std::string line = Fill(tr("Picking from %d of %d"), {number(count.Pickable), number(count.Listed)});
  // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the escape,
  // which would otherwise swallow a following hex digit.
  for (const std::string& word : FilterWords(settings, tr)) line += " \xC2\xB7 " + word;
  return line;
}

// Counts for each filter, the never-pick list and the collection how many games it leaves out by
// itself, and names the largest. The counts overlap, so they can add up to more than the list
// holds.
TPhrase MostLeavingOut(const TPickSettings& settings) {
  const int listed = static_cast<int>(GameList.size());
  TPhrase most;
  int mostOut = 0;
  const auto consider = [&](int out, TPhrase what) {
    // Only a larger count replaces the phrase, so on a tie the one considered first stays, and a
    // count of 0 never gets in.
    if (out > mostOut) mostOut = out, most = std::move(what);
  };
  for (const TPickLeftOut which : FilterKinds) {
    if (!Narrows(settings.Filters, which)) continue;
    const int out = static_cast<int>(std::count_if(GameList.begin(), GameList.end(), [&](const auto& app) {
      return LeftOutBy(*app, settings.Filters, which);
    }));
    const char* name = which == TPickLeftOut::Deck         ? VX_N("the Deck filter (%s)")
                       : which == TPickLeftOut::Controller ? VX_N("the controller filter (%s)")
                       : which == TPickLeftOut::Genre      ? VX_N("the genre filter (%s)")
                       : which == TPickLeftOut::Review     ? VX_N("the review filter (%s)")
                                                           : VX_N("the players filter (%s)");
    consider(out, TPhrase(name, {TPhrase::Given(FilterWord(settings.Filters, which, AsWritten),
                                                FilterWord(settings.Filters, which, Tr))}));
  }
  consider(static_cast<int>(std::count_if(GameList.begin(), GameList.end(),
                                          [](const auto& app) { return NeverPick.count(app->AppID) != 0; })),
           TPhrase(VX_N("the never-pick list"), {}));
  // No set means no restriction, while a set that is present but empty leaves out every game.
  // PickWeight makes the same distinction.
  if (PickData.Collection)
    consider(static_cast<int>(std::count_if(GameList.begin(), GameList.end(),
                                            [](const auto& app) { return !PickData.Collection->count(app->AppID); })),
             TPhrase(VX_N("the collection %s"), {settings.Collection}));
  if (mostOut == 0) return {};
  return TPhrase(VX_N("%1$s leaves out %2$d of %3$d"), {most, TPhrase::Number(mostOut), TPhrase::Number(listed)});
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

std::shared_ptr<TSteamApp> PickGame(TRandom& random, const TPickSettings& settings, const std::set<TAppId>& avoid) {
  // What the player's files say when the pick is made holds, an edit made
  // while the menu or a card showed included.
  ReloadPlayerListsIfChanged();
  const std::lock_guard guard(GameListLock);
  const int count = static_cast<int>(GameList.size());
  if (count == 0) return nullptr;
  const bool filtered = settings.Filters.Active();
  // This short way looks at no weights, so it holds only while nothing can exclude or favour a
  // game. Any new setting that changes PickWeight or the draw must be added to the condition, or
  // it would be ignored here.
  if (settings.Prefer == TPrefer::Uniform && NeverPick.empty() && !PickData.Collection && !filtered &&
      !settings.NoRepeat && avoid.empty()) {
    // Every game alike: a number from 1 to the count names the game.
    const int r = random.Range(1, count);
    for (const auto& app : GameList)
      if (app->AppNr == r) return app;
    return nullptr;
  }
  const int64_t now = NowUnix();
  // Kept in step with GameList: weights[i] belongs to GameList[i], which holds because the lock
  // stays taken until the return.
  std::vector<int> weights;
  int total = 0, fresh = 0;
  for (const auto& app : GameList) {
    // Games to avoid get 0 outright and stay out even when no others remain, unlike the recent
    // picks below.
    weights.push_back(avoid.count(app->AppID) ? 0 : PickWeight(*app, now, settings));
    total += weights.back();
    // The sum without the recent picks; when repeats are allowed it simply equals the total.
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
    // The flag is set only when there was something to say, so a later scan that brings in such
    // games still gets its message.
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
      // These are already counted in the message above.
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
  if (total == 0 && !avoid.empty()) return nullptr; // the card says so itself
  if (total == 0) {
    // On screen as well: Start then does nothing else.
    const TPhrase most = MostLeavingOut(settings);
    const TPhrase none = most.Empty() ? TPhrase(VX_N("No game can be picked"), {})
                                      : TPhrase(VX_N("No game can be picked: %s"), {most});
    Say(none);
    StatusText.Set(none.Shown());
    return nullptr;
  }
  // Walks the weights until the number drawn is used up. With 1, 0, 4 and a total of 5, r = 1
  // takes the first game and 2 to 5 the third. A weight of 0 can never win, because r is still
  // above 0 when the walk reaches it and does not change there.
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
