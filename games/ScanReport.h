#pragma once
// What a library scan says of what it found: a summary in the log, and in
// the window whatever changes what the player gets (the app cache unread or
// half-written, the store's trouble, the ticker's count).
#include <map>
#include <string>

namespace vorlamix {

struct TAppCache;
struct TStoreReport;

// Why installed apps were left out, for the scan's summary line.
struct TLeftOut {
  std::map<std::string, int> Types; // not a game or demo, by appinfo's type
  int Tools = 0;                    // by their toolmanifest.vdf
  int Downloading = 0;              // not fully installed
  int Hidden = 0;                   // hidden by the player in Steam
  int Unknown = 0;                  // no data: the shard that would hold it was not read
  int Total() const;
  // "Left out 5 of 40 installed apps: 3 not games (Tool 2, DLC 1); ...".
  std::string Line(int installed) const;
};

// Non-Steam games passed over by the scan, for its summary line.
struct TShortcutsLeftOut {
  int Hidden = 0; // hidden in Steam
  int Own = 0;    // shortcuts to Vorlamix itself
};

// Takes the last scan's app cache notices away, before this scan reads it:
// none outlives the state it was about.
void WithdrawAppCacheNotices();
// What reading Steam's app cache found, said: which form was read (a log
// line), and whatever leaves apps without their data (in the window too).
// Shards Steam is writing are named in the log alone: what they cost the
// player is said once the scan knows it, by SayScanSummary.
void SayAppCache(const TAppCache& cache);
// The scan's summary lines once the games have joined: what was left out
// and why (installed apps left unknown by a half-written app cache in the
// window too), and what the list holds beyond Steam's own games.
void SayScanSummary(const TLeftOut& leftOut, int installed, const TAppCache& cache, const TStoreReport& store,
                    const TShortcutsLeftOut& shortcuts);
// The ticker at the window's foot, in the player's language: the games
// Steam's manifests name, and what kept the list from being whole (said in
// the window too).
std::string ScanTicker(int manifests, const TStoreReport& store);

} // namespace vorlamix
