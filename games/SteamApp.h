#pragma once
// The installed games, each with its header image or a drawn title card,
// shown as a scrolling strip of banners and as a list of names.
#include "platform/Canvas.h"
#include "steamlib/AppId.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "games/Banner.h"
#include "platform/Image.h"

namespace vorlamix {

// A game's name is kept to this many bytes, cut between characters where the
// scan takes it: no screen shows more, and no later step pays for a name of
// megabytes from a damaged or hostile file.
constexpr size_t MaxNameBytes = 256;
std::string CutName(std::string_view name);

// Why a row of the list is dimmed: the player's never-pick list, or a filter.
enum class TListDim { None, NeverPick, Filtered };
// Their colours, also the legend's.
TRgb ListDimColour(TListDim dim);

struct TPickFilters;

class TSteamApp {
public:
  TAppId AppID = 0; // for a non-Steam game, its shortcut id
  std::string AppName;
  // Its English name where AppName is Steam's name for it in the player's
  // language; "" when there is no other. A search finds either.
  std::string OtherName;
  // Its size and where its picture lives; the pixels are made when it is seen.
  std::shared_ptr<const TBanner> AppHeaderImage;
  uint8_t AppActive = 0;
  int64_t PosX = 0;  // left edge within the strip, before scrolling
  int32_t AppNr = 0; // 1 for the first game found, counting up
  // A game the player added to Steam (a shortcut): Steam starts it by the
  // 64-bit GameId made from its shortcut id.
  uint8_t NonSteam = 0;
  // The banner is a drawn title card: no picture was found anywhere.
  uint8_t TitleCard = 0;
  // In the player's Steam library but not installed (--not-installed): Start
  // asks Steam to install it.
  uint8_t NotInstalled = 0;
  // When Steam last installed or updated it (the manifest's LastUpdated,
  // Unix seconds); 0 when unknown.
  int64_t LastUpdated = 0;

  // What steam://rungameid/ takes to start the game.
  uint64_t GameId() const;
  // The id in decimal, as Steam writes it.
  std::string IdText() const;

  // Fetches the game's header image (blocking, outside the lock) and adds the
  // record at the front of GameList only if an image came back. Always 0.
  static int Create(TAppId appId, const std::string& name);
  // Adds the record with a picture found already (nothing without one).
  static int Add(TAppId appId, const std::string& name, std::shared_ptr<const TBanner> banner,
                 bool nonSteam = false, bool titleCard = false, bool notInstalled = false, int64_t lastUpdated = 0,
                 const std::string& otherName = {});
  // The banner strip at y 100, each banner StripBannerHeight tall; moves it
  // 0.01 px left per banner, at most 2 px a frame (200 banners and more).
  // A banner whose pixels are still being made (StripBanners) is drawn as a
  // plain frame of its size in its title card's colour meanwhile; the ones
  // about to come in are asked for ahead. Games `filters` leave out (and the
  // never-pick list's) are dimmed.
  static int DrawHeaderImage(const TPickFilters& filters);
  // The names at x 10, y 110 + 20 a line, newest first, in the current font:
  // GameListRows of them from GameListTop on, the highlighted one in gold,
  // the ones the pick passes over dimmed (ListDimColour) with a mark saying why.
  static int DrawGameList(const TPickFilters& filters);
  // The same from rows taken before (TakeListRows).
  static void DrawGameList(const std::vector<std::shared_ptr<TSteamApp>>& rows, const TPickFilters& filters);
  // How wide row `row` of the list is drawn, its marks included: what a click
  // on it hits. 0 for no such row.
  static int ListRowWidth(int row, const TPickFilters& filters);
  // Whether any game of the list is drawn dimmed (the list's legend then shows).
  static bool AnyListRowDimmed(const TPickFilters& filters);
  // Empties GameList and puts the strip back at the left edge.
  static int DeleteGameList();
};

// A list row's bar, its highlight and what a click on the row hits: from
// x = ListBarLeft, ListBarWidth px wide (clear of the Back button).
inline constexpr int ListBarLeft = 6, ListBarWidth = 630;

// Every banner of the strip is as tall as a 460 x 215 header at 30 % of its
// size, its width following its aspect: a 920 x 430 header stands as a
// 460 x 215 one does, and one row stays even whatever the sizes.
inline constexpr float StripBannerHeight = 64.5f;
// The scale a banner is drawn at in the strip (0.3 for a 215 px tall one).
float StripScale(const TBanner& banner);
// A banner's place in the strip is at most this many times as wide as it is
// tall, and at least its reciprocal: a 4096 x 1 picture in a cache takes a
// wide banner's place, not 264,192 px of the strip. The picture is fitted
// inside its place, centred.
inline constexpr float MaxStripAspect = 4.0f;
// The width of the banner's place in the strip, in pixels.
float StripPlaceWidth(const TBanner& banner);

// GameList (newest first), StripOffset and StripWidth are changed by the scan
// thread while the main thread draws them: both hold GameListLock for that.
extern std::deque<std::shared_ptr<TSteamApp>> GameList;
// In pixels; a double, so the 0.01 px step per banner still moves it at the
// far end of the longest strip the slots allow (a float stops near -262,144).
extern double StripOffset;
extern int64_t StripWidth; // pixels; 64 bits, so no sum of widths overflows
extern std::mutex GameListLock;
// Counts the times GameList was emptied (under GameListLock): a place in the
// list means the same game only within one generation.
extern uint32_t GameListGeneration;

// The games list's view (main thread only): the first name shown, and the
// highlighted one (-1: none), as rows of the list (ListOrder.h: places in
// GameList unless the list is sorted by name). As many names as fit
// between the list's top and the Back button.
inline constexpr int GameListRows = 20;
extern int GameListTop;
extern int GameListHighlight;
// The game last started or chosen in this run (0: none yet): the list opens
// with it highlighted.
extern TAppId LastChosenApp;

// How far the running scan is: games whose picture has been looked for, of
// all it will look for (0 of 0 before it knows).
extern std::atomic<int> ScanGamesDone;
extern std::atomic<int> ScanGamesTotal;

// The store web API base in stream form: DefaultStoreBase or, for a local
// server, "http::127.0.0.1:8080".
inline constexpr const char* DefaultStoreBase = "https::store.steampowered.com";
extern std::string StoreBase;
// Steam's web API base in the same form: "https::api.steampowered.com".
extern std::string ApiBase;

// Header pictures are 460 x 215 to about 920 x 430; these caps stand well
// above that.
inline constexpr TImageLimits HeaderImageLimits{4096, int64_t{4096} * 1024};
// A header picture file is under 2 MB; a file or a download past this bound is
// not read, wherever it comes from.
inline constexpr size_t MaxPictureFileBytes = size_t{16} << 20;
// The size of a header picture within those limits, from its header alone;
// nothing for bytes that are no picture or one too large.
std::optional<TImageSize> ProbeHeaderImage(std::span<const char> bytes);
// The store header image of one game (`name` names its title card should the
// picture stop decoding), or null. Prints its progress lines.
std::shared_ptr<const TBanner> GetHeaderImage(TAppId appId, std::string_view name = {});
// The header picture's address in the app's appdetails answer, its query cut
// off, in stream form ("http::host/path", "https::host/path"); "" when the
// answer is no JSON, says "success": false or names no web address.
std::string HeaderImageAddress(std::string_view answer, TAppId appId);

class TRandom;
struct TPickSettings;
// A game drawn at random as `settings` say (never one of `avoid`, the games
// a --confirm card has shown this time), or null when none can be picked.
// With every game alike, a number from 1 to the number of games names the
// record whose AppNr it is.
std::shared_ptr<TSteamApp> PickGame(TRandom& random, const TPickSettings& settings, const std::set<TAppId>& avoid = {});

} // namespace vorlamix
