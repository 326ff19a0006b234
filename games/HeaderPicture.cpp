#include "games/HeaderPicture.h"

#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Image.h"
#include "platform/Translate.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "steamlib/LibraryCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <optional>
#include <set>
#include <thread>

namespace vorlamix {

TStoreSettings StoreSettings;

bool TStoreGate::MayAsk() {
  std::unique_lock guard(Lock);
  if (GivenUp) return false;
  const auto until = PausedUntil;
  // Sleeps without the lock, so other workers can still report to the gate. One of them may have
  // given up meanwhile, so GivenUp is read again afterwards.
  guard.unlock();
  std::this_thread::sleep_until(until);
  guard.lock();
  return !GivenUp;
}

void TStoreGate::Throttled(long retryAfterSeconds) {
  const std::lock_guard guard(Lock);
  if (GivenUp) return;
  const auto now = std::chrono::steady_clock::now();
  if (PausedUntil > now) return; // another fetch met the same limit: one pause serves all
  if (NextBackoff == 0) NextBackoff = StoreSettings.FirstBackoffSeconds;
  const int pause =
      std::max(1, retryAfterSeconds >= 0 ? static_cast<int>(std::min<long>(retryAfterSeconds, 3600)) : NextBackoff);
  if (retryAfterSeconds < 0) NextBackoff *= 2;
  if (WaitedSeconds + pause > StoreSettings.MaxWaitSeconds || ++ThrottledCount > StoreSettings.MaxThrottled) {
    GivenUp = true;
    // TRANSLATORS: in the ticker and "Pictures: %s": a scan is one reading
    // of Steam's games (at start or by Refresh), not a search.
    Reason = VX_N("the Steam store is busy (too many requests): no more pictures from it in this scan");
    return;
  }
  WaitedSeconds += pause;
  PausedUntil = now + std::chrono::seconds(pause);
  // TRANSLATORS: the ticker: the store asked us to wait; %d is seconds
  // ("s" the unit).
  Say(VX_N("The Steam store is busy: asking again in %d s"), {LocalNumber(pause)});
}

// Throttled and Refused call this with Lock held, on a worker's thread: other workers at the gate
// wait until OnStatus returns.
void TStoreGate::Say(const char* pattern, std::initializer_list<std::string_view> values) {
  if (OnStatus) OnStatus(Fill(Tr(pattern), values));
}

// One refusal is enough to give up, where throttling and failed connections have limits.
void TStoreGate::Refused() {
  const std::lock_guard guard(Lock);
  if (GivenUp) return;
  GivenUp = true;
  // TRANSLATORS: as "the Steam store is busy ...": a scan is one reading of
  // Steam's games (at start or by Refresh).
  Reason = VX_N("the Steam store refused further requests: no more pictures from it in this scan");
  // TRANSLATORS: the ticker: the store will answer no more requests for
  // pictures.
  Say(VX_N("The Steam store refused further requests"), {});
}

// Keeps the first error for the report. Failures add up over the scan, as FetchFromStore reports
// no success to the gate: with a limit of 3, the third gives up even if answers came between.
void TStoreGate::Unreachable(const std::string& error) {
  const std::lock_guard guard(Lock);
  if (NetworkError.empty()) NetworkError = error;
  if (GivenUp || ++Failures < StoreSettings.MaxUnreachable) return;
  GivenUp = true;
  Reason = VX_N("the Steam store could not be reached");
}

// The reason for giving up goes before single failures; "" means there was neither. The texts are
// literals, so the pointer stays good after the lock is released.
const char* TStoreGate::Trouble() const {
  const std::lock_guard guard(Lock);
  if (Reason) return Reason;
  return NetworkError.empty() ? "" : VX_N("the Steam store could not always be reached");
}

void TStoreGate::PictureHostFailed(const std::string& host) {
  const std::lock_guard guard(Lock);
  ++PictureHostFailures[host];
}

// Looks with find, so asking about a host never adds it to the map.
bool TStoreGate::PictureHostGivenUp(const std::string& host) const {
  const std::lock_guard guard(Lock);
  const auto failures = PictureHostFailures.find(host);
  return failures != PictureHostFailures.end() && failures->second >= StoreSettings.MaxUnreachable;
}

std::string TStoreGate::UnreachableError() const {
  const std::lock_guard guard(Lock);
  return NetworkError;
}

// Runs on a worker, so it prints nothing: its lines go back in the picture, and CreateGames prints
// them in the games' order.
TPicture FindHeaderPicture(std::string_view steamPath, TAppId appId, std::string_view name, THttpClient& client,
                           TStoreGate& gate, const TPictureCache& cache, const TPictureNames* listed) {
  TPicture picture;
  const std::string id = std::to_string(appId);
  // Marks the picture as read from our cache, so CreateGames can name it to Trim. The loader has
  // its own copy of `cache`, as it runs long after this call.
  const auto fromOurCache = [&](TImageSize size) {
    picture.FromOurCache = true;
    return TBanner::FromFile(appId, std::string(name), size,
                             [cache, appId]() -> std::optional<std::vector<char>> {
                               auto cached = cache.Load(appId);
                               if (!cached) return std::nullopt;
                               return std::move(cached->Bytes);
                             });
  };

  // 1. Steam's own cache: no request at all.
  if (const auto bytes = ReadSteamHeaderPicture(steamPath, appId, MaxPictureFileBytes, listed)) {
    // Bytes that are no usable picture are passed over, and the next source gets its turn.
    if (const auto size = ProbeHeaderImage(*bytes)) {
      // The path is copied because the view may be gone when the strip draws. The loader also goes
      // without `listed`, which belongs to CreateGames and ends with it.
      picture.Banner = TBanner::FromFile(appId, std::string(name), *size,
                                         [path = std::string(steamPath), appId] {
                                           return ReadSteamHeaderPicture(path, appId, MaxPictureFileBytes);
                                         });
      picture.Lines.push_back("Header image from Steam's picture cache (" + id + ")");
      return picture;
    }
  }

  // 2. Ours, while it is fresh.
  const std::optional<TCachedPicture> cached = cache.Load(appId);
  // Probed even when no longer fresh: step 4 falls back on it.
  const std::optional<TImageSize> cachedSize = cached ? ProbeHeaderImage(cached->Bytes) : std::nullopt;
  if (cachedSize && cached->Fresh) {
    picture.Banner = fromOurCache(*cachedSize);
    picture.Lines.push_back("Header image from the picture cache (" + id + ")");
    return picture;
  }

  // 3. The store, unless it is not to be asked; what it sends is kept, and
  // read back from our cache when drawn (from memory when it could not be
  // kept).
  bool answered = false; // the store path ran and said how it failed
  // Offline is tested first, as MayAsk may sleep through a pause.
  if (!StoreSettings.Offline && gate.MayAsk()) {
    TStoreFetch fetch = FetchFromStore(appId, client, &gate, picture.Lines);
    if (fetch.Size) {
      if (cache.Store(appId, fetch.Bytes)) picture.Banner = fromOurCache(*fetch.Size);
      else picture.Banner = TBanner::FromBytes(appId, std::string(name), *fetch.Size,
                                               std::move(fetch.Bytes));
      return picture;
    }
    // A fetch that gave up on the store returns before adding any line, so the reason is left to
    // the end of this function.
    answered = !fetch.StoreGivenUp;
  }

  // 4. An old picture is better than none, whatever kept the store from
  // renewing it: offline, throttled, "success": false, a missing picture or
  // a picture host that is down.
  if (cachedSize) {
    picture.Banner = fromOurCache(*cachedSize);
    picture.Lines.push_back("Header image from the picture cache, not renewed (" + id + ")");
    return picture;
  }
  if (!answered)
    picture.Lines.push_back("No header image for " + id +
                            (StoreSettings.Offline ? " (offline)" : " (the Steam store is not asked again in this scan)"));
  return picture;
}

namespace {

// A non-Steam game's picture: the player's own grid picture, or none.
TPicture FindGridPicture(std::string_view steamPath, std::string_view account, TAppId id,
                         std::string_view name) {
  // Asks neither the store nor our cache. A picture that is missing or does not probe leaves
  // Banner null, and CreateGames decides about a title card.
  TPicture picture;
  if (const auto bytes = ReadGridPicture(steamPath, account, id, MaxPictureFileBytes)) {
    if (const auto size = ProbeHeaderImage(*bytes)) {
      picture.Banner = TBanner::FromFile(id, std::string(name), *size,
                                         [path = std::string(steamPath), user = std::string(account), id] {
                                           return ReadGridPicture(path, user, id, MaxPictureFileBytes);
                                         },
                                         "Non-Steam game");
      picture.Lines.push_back("Header image from Steam's grid pictures (" + std::to_string(id) + ")");
    }
  }
  return picture;
}

} // namespace

TStoreReport CreateGames(const std::vector<TGameToFetch>& games, std::string_view steamPath, std::string_view account,
                        const std::function<void(const std::string&)>& onStatus) {
  ScanGamesTotal = static_cast<int>(games.size());
  const TPictureCache cache(UserCacheFolder());
  TStoreGate gate(onStatus);
  // Listed once: a game without a picture there then costs no look at all.
  const std::optional<TPictureNames> listed = ListSteamPictureCache(steamPath);
  // Finished pictures wait in their game's slot until every game before it
  // has joined the list, so records join in the order given.
  std::vector<std::optional<TPicture>> slots(games.size());
  std::mutex lock;
  std::condition_variable filled;
  std::atomic<size_t> next{0};
  const size_t workers = std::min<size_t>(static_cast<size_t>(std::max(1, StoreSettings.Connections)), games.size());
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      THttpClient client; // one kept-open connection per worker
      for (size_t i; (i = next++) < games.size();) {
        TPicture picture;
        try {
          picture = games[i].NonSteam ? FindGridPicture(steamPath, account, games[i].AppId, games[i].Name)
                                      : FindHeaderPicture(steamPath, games[i].AppId, games[i].Name, client, gate, cache,
                                                          listed ? &*listed : nullptr);
        } catch (const std::exception& error) { // out of memory, say: this game goes without a picture
          picture = TPicture{};
          picture.Lines.push_back("No header image for " + std::to_string(games[i].AppId) + " (" + error.what() + ")");
        }
        const std::lock_guard guard(lock);
        slots[i] = std::move(picture);
        filled.notify_all();
      }
    });
  }
  TStoreReport report;
  std::set<TAppId> inOurCache; // pictures the strip reads from our cache
  for (size_t i = 0; i < games.size(); ++i) {
    const TGameToFetch& game = games[i];
    TPicture picture;
    {
      std::unique_lock guard(lock);
      filled.wait(guard, [&] { return slots[i].has_value(); });
      picture = std::move(*slots[i]);
      slots[i].reset();
    }
    const bool titleCard = !picture.Banner && game.TitleCardAllowed;
    if (titleCard) {
      const auto id = game.AppId;
      picture.Banner = TBanner::TitleCard(id, game.Name,
                                          // TRANSLATORS: the small line under the game's name on the
                                          // banner drawn for a game the player added to Steam.
                                          game.NonSteam ? Tr("Non-Steam game")
                                                        // TRANSLATORS: as "Non-Steam game": under the name of
                                                        // a game no picture was found for.
                                                        : Tr("No picture"));
      picture.Lines.push_back("Title card for " + std::to_string(id) + " (no picture found)");
    }
    for (const std::string& line : picture.Lines) Print(line);
    if (picture.Banner) {
      ++report.Listed;
      report.NonSteam += game.NonSteam;
      report.TitleCards += titleCard;
      report.NotInstalled += game.NotInstalled;
    }
    if (picture.FromOurCache) inOurCache.insert(game.AppId);
    TSteamApp::Add(game.AppId, game.Name, std::move(picture.Banner), game.NonSteam, titleCard, game.NotInstalled,
                   game.LastUpdated, game.OtherName);
    ++ScanGamesDone;
  }
  for (std::thread& t : pool) t.join();
  cache.Trim(TPictureCache::MaxBytes, inOurCache);
  report.Trouble = gate.Trouble();
  report.NetworkError = gate.UnreachableError();
  return report;
}

} // namespace vorlamix
