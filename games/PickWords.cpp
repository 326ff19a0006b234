#include "games/Pick.h"

#include "games/SteamApp.h"
#include "games/StoreTags.h"
#include "platform/FileSys.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorlamix {

namespace {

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

namespace {

// How many games the pick is over, when that is fewer than all those
// listed. Takes GameListLock.
std::optional<TPickCount> NarrowedCount(const TPickSettings& settings) {
  const std::lock_guard guard(GameListLock);
  const TPickCount count = CountPickable(settings);
  if (count.Listed == 0 || count.Pickable == count.Listed) return std::nullopt;
  return count;
}

} // namespace

std::string PickingFromLine(const TPickSettings& settings, TWords tr) {
  const std::optional<TPickCount> narrowed = NarrowedCount(settings);
  if (!narrowed) return {};
  const TPickCount count = *narrowed;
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
  const std::optional<TPickCount> narrowed = NarrowedCount(settings);
  if (!narrowed) return {};
  const TPickCount count = *narrowed;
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

} // namespace vorlamix
