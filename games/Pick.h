#pragma once
// What the random pick may choose and how likely each game is: the player's
// never-pick list, one Steam collection, the filters, and a lean towards
// games not played (or not played for long). Without any of them every game is as likely as
// any other.
#include "games/PlayerLists.h"
#include "games/Players.h"
#include "platform/Translate.h"
#include "steamlib/AppId.h"
#include "steamlib/AppInfo.h"
#include "steamlib/SteamUser.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class TSteamApp;
class TRandom;

enum class TPrefer { Uniform, Unplayed, Stale };

// Filters on Steam's own data about each game (appinfo.vdf). Each admits the
// better grades too: playable admits verified, partial admits full.
enum class TDeckFilter { Any, Playable, Verified };
enum class TControllerFilter { Any, Partial, Full };
// On Steam's achievement counts (achievement_progress.json): unfinished
// takes games with achievements, not all of them unlocked.
enum class TAchievementsFilter { Any, Unfinished };
struct TPickFilters {
  TDeckFilter Deck = TDeckFilter::Any;
  TControllerFilter Controller = TControllerFilter::Any;
  std::vector<int> Genres; // Steam genre ids: a game with any of them passes (none: every game)
  // The store's tag ids: a game with any of them passes (none: every game).
  // Made from TagWords by ResolveTags once the window's language is known.
  std::vector<int> Tags;
  std::vector<std::string> TagWords; // as given: "Roguelike", "Überleben"
  int MinReview = -1;      // 0 to 100; -1: none
  std::vector<TPlayers> Players; // a game played in any of these ways passes (none: every game)
  TAchievementsFilter Achievements = TAchievementsFilter::Any;
  // Where a game is installed: "" any library; "sd" (LibrarySdWord) the
  // libraries on removable storage; else one library folder, as written.
  std::string Library;
  bool Active() const {
    return Deck != TDeckFilter::Any || Controller != TControllerFilter::Any || !Genres.empty() || MinReview >= 0 ||
           !Players.empty() || Achievements != TAchievementsFilter::Any || !Library.empty() || !Tags.empty();
  }
};

struct TPickSettings {
  TPrefer Prefer = TPrefer::Uniform;
  std::string Collection; // "" for all games
  TPickFilters Filters;
  bool NoRepeat = false; // --no-repeat: the last picks stay out while other games remain
  bool Confirm = false;  // --confirm: the chosen game waits on a card for Play, Pick another or Back
  // --not-installed: the games the player's Steam library shows and that are
  // not installed join the list and the pick (Start asks Steam to install one).
  bool NotInstalled = false;
};
// On a Steam Deck without --deck: the next scan's status line mentions the
// option, once (the flag is then cleared).
extern std::atomic<bool> MentionDeckFilter;

// One of Steam's library folders, as the scan found it.
struct TLibraryPlace {
  std::string Path;       // as libraryfolders.vdf writes it (the Steam folder's own first)
  bool Removable = false; // on an SD card or a USB stick (OnRemovableStorage)
  bool Chosen = false;    // the --library filter takes its games
};
// The word --library takes for the libraries on removable storage.
inline constexpr const char* LibrarySdWord = "sd";

// What the last scan learned of the player's data. The scan replaces it
// under GameListLock before any game joins the list.
struct TPickData {
  std::map<uint32_t, TPlayRecord> Plays;
  std::optional<std::set<uint32_t>> Collection; // the chosen collection's games, when it was found
  std::map<uint32_t, TAppCommon> Facts;         // appinfo's data on each Steam game listed, when it could be read
  TAchievementCounts Achievements;              // Steam's counts by app id (none without its file)
  std::vector<TLibraryPlace> Libraries;         // every library folder listed, with a game in it or not
  std::map<uint32_t, size_t> LibraryOf;         // an installed Steam game's place in Libraries
};
// Marks the libraries `filter` (--library's value) takes: every one for "",
// those on removable storage for "sd", else the one at that path. How many
// it takes.
size_t ChooseLibraries(std::vector<TLibraryPlace>& libraries, std::string_view filter);
extern TPickData PickData;

// Weights, shown in --help: unplayed prefers games never played 4 to 1;
// stale weighs each game 1 plus the months since it was last played, at most
// 24, never played counting as 24.
inline constexpr int UnplayedWeight = 4;
inline constexpr int MaxStaleMonths = 24;
// The game's weight in the pick (0: never picked) at `nowUnix` seconds.
int PickWeight(const TSteamApp& app, int64_t nowUnix, const TPickSettings& settings);
// Whether the filters admit the game. Games the player added to Steam, and
// games appinfo says nothing of, have no data: an active filter leaves them
// out, and so does the players filter a game appinfo gives no categories,
// and the achievements filter a game Steam has no achievement count for.
bool PassesFilters(const TSteamApp& app, const TPickFilters& filters);

// What leaves a game out of the pick.
enum class TPickLeftOut { None, NoData, Deck, Controller, Genre, Tag, Review, Players, Achievements, Library, NeverPick, Collection };
// The first filter that leaves the game out (NoData: Steam has none on it),
// or None. Under GameListLock (it reads PickData).
TPickLeftOut FilterLeavingOut(const TSteamApp& app, const TPickFilters& filters);
// Whether that one filter alone leaves the game out.
bool LeftOutBy(const TSteamApp& app, const TPickFilters& filters, TPickLeftOut which);
// Whether that filter is set at all.
bool Narrows(const TPickFilters& filters, TPickLeftOut which);
// What the last scan found of a Steam game in Steam's app data, and its
// achievement count: nothing for a game added to Steam by the player, or
// one Steam has none for. Under GameListLock.
const TAppCommon* FactsOf(const TSteamApp& app);
const TAchievementCount* AchievementsOf(const TSteamApp& app);
// Steam's Deck rating by its category: "Verified" (3), "Playable" (2),
// "Unsupported" (1), "Unknown".
const char* DeckRatingWord(int category);
// Why a dimmed row of the list is dimmed, in a word or two, in the window's
// language: "never picked", "partial controller", "not co-op", "Deck:
// Unsupported", "achievements done". Under GameListLock.
std::string LeftOutWord(const TSteamApp& app, const TPickFilters& filters);
// What the pick is narrowed by, each in a word or two: "split screen",
// "full controller", "Deck verified", "reviews 80 %+", "RPG or Indie",
// "achievements left".
// How a text is put: as written (the log's lines), or Tr (the window's).
using TWords = const char* (*)(const char* english);
const char* AsWritten(const char* english);
std::vector<std::string> FilterWords(const TPickSettings& settings, TWords tr = AsWritten);

// How many games the pick is over, of how many listed.
struct TPickCount {
  int Pickable = 0, Listed = 0;
};
// Under GameListLock.
TPickCount CountPickable(const TPickSettings& settings);
// "Picking from 9 of 60 · split screen · full controller", or "" when the
// pick is over every game listed. Takes GameListLock.
std::string PickingFromLine(const TPickSettings& settings, TWords tr = AsWritten);
// The card's line of what a random pick was made from: "One of 48 from
// 1,032: Roguelike · co-op · achievements left", in the words of the
// "Picking from" line; "" when the pick was over every game listed. Takes
// GameListLock.
std::string PickedFromLine(const TPickSettings& settings, TWords tr = AsWritten);
// When no game can be picked: the filter (or list) that leaves out the most,
// with how many: "the players filter (split screen) leaves out 51 of 60".
// Under GameListLock.
TPhrase MostLeavingOut(const TPickSettings& settings);

// Steam's genre ids by name ("RPG" -> 3), compared without case; the names
// --help lists. Nothing for a name not known here.
std::optional<int> GenreId(std::string_view name);
// Letters and digits alone, lower-cased: how every setting's words are
// compared ("Free to Play" is free-to-play, "Co-op" coop, "Split Screen"
// split-screen).
std::string WordKey(std::string_view word);
// "RPG" for 3, "Violent" for 73; "" for an id Steam gives no name.
std::string GenreName(int id);
// The same as the catalog has it (Tr it to show it): "" for an id Steam
// gives no name. Lives as long as the program.
const char* GenreLabel(int id);
// The words compared without case ("Verified" is "verified").
std::optional<TDeckFilter> ParseDeckFilter(std::string_view word);             // "verified", "playable"
std::optional<TControllerFilter> ParseControllerFilter(std::string_view word); // "full", "partial"
std::optional<TAchievementsFilter> ParseAchievementsFilter(std::string_view word); // "unfinished", "any"
// --library's value: "sd" (any case) or a folder's full path ("~/" taken as
// the home folder), as the filter keeps it; nothing for anything else.
std::optional<std::string> ParseLibraryFilter(std::string_view text);
// A whole number from 0 to 100.
std::optional<int> ParseMinReview(std::string_view text);
// The genre names known here, for --help and error lines: "Action, Strategy, ...".
std::string GenreNames();

// "unplayed" -> TPrefer::Unplayed, and so on, without case; nothing for
// other words.
std::optional<TPrefer> ParsePrefer(std::string_view word);

} // namespace vorlamix
