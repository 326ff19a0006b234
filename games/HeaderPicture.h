#pragma once
// Where a game's header picture comes from, in one place: Steam's own
// picture cache, then ours, then the store (several games at a time over a
// few kept-open connections, polite to a store that throttles).
#include "steamlib/AppId.h"
#include "games/PictureCache.h"
#include "platform/Image.h"
#include "steamlib/LibraryCache.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class TBanner;
class THttpClient;
struct THttpAnswer;

struct TStoreSettings {
  int Connections = 6;          // store requests at a time
  int FirstBackoffSeconds = 30; // the first pause after a 429 without Retry-After; doubles each time
  int MaxWaitSeconds = 120;     // pauses in all before the store is given up for the scan
  int MaxThrottled = 30;        // 429 answers before the store is given up for the scan
  int MaxUnreachable = 3;       // failed connections before the store is given up for the scan
  bool Offline = false;         // never ask the store
};
// Set at start-up (and by tests) before a scan runs.
extern TStoreSettings StoreSettings;

// Whether and when the store may be asked, shared by one scan's fetches.
class TStoreGate {
public:
  // `onStatus` is given plain-words news for the status line.
  explicit TStoreGate(std::function<void(const std::string&)> onStatus = nullptr) : OnStatus(std::move(onStatus)) {}
  // False once the store is given up for this scan; otherwise waits out a
  // pause the store asked for, then true.
  bool MayAsk();
  // The store answered 429 (too many requests), with its Retry-After in
  // seconds (-1 without one). A pause lasts at least a second, whatever the
  // store says, and the pauses and the 429s of one scan are both bounded.
  void Throttled(long retryAfterSeconds);
  // The store answered 403: asked no more this scan.
  void Refused();
  // No answer came (no connection, a time-out).
  void Unreachable(const std::string& error);
  // What went wrong with the store in plain words, "" when nothing did.
  // What kept pictures from the store, in English (a text marked for the
  // catalog); "" when nothing did.
  const char* Trouble() const;
  // The network's own reason when the store could not be reached, or "".
  std::string UnreachableError() const;
  // A picture host ("host:port") gave no answer; after MaxUnreachable such
  // failures it is asked no more in this scan.
  void PictureHostFailed(const std::string& host);
  bool PictureHostGivenUp(const std::string& host) const;

private:
  mutable std::mutex Lock;
  std::chrono::steady_clock::time_point PausedUntil{};
  int WaitedSeconds = 0;
  int NextBackoff = 0;
  int ThrottledCount = 0;
  int Failures = 0;
  bool GivenUp = false;
  const char* Reason = nullptr;
  std::string NetworkError;
  std::map<std::string, int> PictureHostFailures;
  std::function<void(const std::string&)> OnStatus;
  // The ticker's line, in the player's language.
  void Say(const char* pattern, std::initializer_list<std::string_view> values);
};

// A GET of a stream address ("http::host/path", "https::host/path"); any
// other address gets no answer, so nothing from the network can name a
// local or an embedded file.
THttpAnswer GetAddress(THttpClient& client, const std::string& address, size_t maxBytes);

struct TStoreFetch {
  std::optional<TImageSize> Size; // the picture's, from its header; nothing without a picture
  std::vector<char> Bytes;        // the picture, for our cache
  bool StoreGivenUp = false;      // the store was not asked, or stopped answering
};
// The store path: appdetails, then the picture it names, with the three
// progress lines in `lines`. With a gate, 429 waits and asks again and 403
// gives the store up.
TStoreFetch FetchFromStore(TAppId appId, THttpClient& client, TStoreGate* gate, std::vector<std::string>& lines);

struct TPicture {
  std::shared_ptr<const TBanner> Banner; // null without a picture
  std::vector<std::string> Lines;        // progress lines, printed when the game joins the list
  bool FromOurCache = false;             // its bytes are read from our picture cache when drawn
};
// One game's picture, from the first place that has it. At this point a
// picture only proves what it is by its header; its pixels are made when it
// is drawn. `name` is for the title card it gets should it stop decoding.
// `listed` names what Steam's picture cache holds (nothing: look at all).
TPicture FindHeaderPicture(std::string_view steamPath, TAppId appId, std::string_view name, THttpClient& client,
                           TStoreGate& gate, const TPictureCache& cache, const TPictureNames* listed = nullptr);

struct TGameToFetch {
  TAppId AppId = 0; // a shortcut's 32-bit id for a non-Steam game
  std::string Name;
  // The English name where Name is the one Steam shows in the player's
  // language; "" when they are the same. Found by a search too.
  std::string OtherName;
  // Added to Steam by the player: its picture is the player's grid picture
  // alone (the store and the picture caches know nothing of it).
  bool NonSteam = false;
  // Joins the list with a title card when no picture is found; else a game
  // without a picture is left out.
  bool TitleCardAllowed = false;
  // In the library, not installed (--not-installed).
  bool NotInstalled = false;
  int64_t LastUpdated = 0; // the manifest's, Unix seconds
};
// What went wrong with the store during one run of CreateGames, and what
// joined the list.
struct TStoreReport {
  const char* Trouble = ""; // in plain words for the status line (English, marked for the catalog), "" when nothing did
  std::string NetworkError; // the network's reason when the store could not be reached
  int Listed = 0;           // games that joined the list
  int NonSteam = 0;         // of them, games added to Steam by the player
  int TitleCards = 0;       // of them, games shown with a title card
  int NotInstalled = 0;     // of them, games not installed
};
// Finds every game's picture, several at a time, and adds the records to
// GameList one by one in the order given, as Create would one after another.
// `steamPath` is the installation whose picture cache is read and `account`
// its userdata folder whose grid pictures non-Steam games take; `onStatus`
// gets news for the status line.
TStoreReport CreateGames(const std::vector<TGameToFetch>& games, std::string_view steamPath, std::string_view account,
                        const std::function<void(const std::string&)>& onStatus);

} // namespace vorlamix
