#pragma once
// Steam's app cache as the Steam folder holds it: the one file
// appcache/appinfo.vdf that clients wrote until November 2026, or the 256
// shards appcache/appinfo/appinfo_00.vdf to appinfo_ff.vdf written since.
// Either gives the same TAppCommon for an app.
//
// A shard, all numbers little-endian:
//   header, 44 bytes: magic 0x0756442A, universe, this shard's index, the
//     shard count, entries, index bytes, keys, key table bytes, data bytes,
//     CRC-32 of the index and key table together, CRC-32 of the header's
//     first 40 bytes;
//   index: per app its id, its record's offset in the data area and size, a
//     length n and n bytes of per-app facts (not read here);
//   key table: the shard's own keys, each NUL-terminated, in index order;
//   data area: per app the SHA-1 of its binary KeyValues, then those
//     KeyValues with keys as indices into this shard's key table.
#include "steamlib/AppInfo.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

inline constexpr uint32_t ShardMagic = 0x0756442A;
inline constexpr size_t ShardHeaderBytes = 44;

// How reading one shard ended.
enum class TShardState {
  Read,        // whole: its wanted apps are taken
  Torn,        // being written by Steam or cut short: a checksum or the file's size disagrees
  Damaged,     // its header or index lies (a count, size or offset past what is there)
  NewerFormat, // a magic of a later app cache format than this reader knows
};

// What the shards read so far have cost: the key-table bounds hold over all
// of them together, not only per shard, also while two threads read them.
struct TShardBudget {
  std::atomic<uint64_t> Keys{0};
  std::atomic<uint64_t> KeyBytes{0};
};

// Reads one shard's bytes, taking into `into` the apps of `wanted` that it
// describes (an app already there is kept). A shard that is not Read adds
// nothing; `why` says in words what was wrong.
TShardState ReadAppInfoShard(std::string_view bytes, const std::set<uint32_t>& wanted, TAppCommons* into,
                             std::string* why = nullptr, TShardBudget* budget = nullptr);

// "appinfo_00.vdf" to "appinfo_ff.vdf", lower-case hex only.
bool IsShardName(std::string_view name);

enum class TAppCacheForm { None, SingleFile, Shards };

// One shard that could not be used.
struct TShardTrouble {
  std::string Name; // "appinfo_3f.vdf"
  TShardState State = TShardState::Torn;
  std::string Why;
};

struct TAppCache {
  // The form read: where both are there, the newer (by the single file's last
  // change against the newest shard's); a tie goes to the shards.
  TAppCacheForm Form = TAppCacheForm::None;
  // Nothing when there is no app data at all: no cache, the single file not
  // readable, or not one shard read whole.
  std::optional<TAppCommons> Commons;
  bool OtherFormPassedOver = false; // the older form was there too
  int ShardsFound = 0;
  int ShardsRead = 0;
  std::string SingleFileTrouble;       // why the single file could not be read, when it was the one read
  std::vector<TShardTrouble> Troubles; // shards not used, in name order
};

// Reads the apps of `wanted` from the app cache under `steamPath`; only their
// records are decoded, the others are stepped over by the index. Shards are
// read by `threads` threads (1 or 2), the caller's and one of its own, each
// taking half.
TAppCache ReadAppCache(std::string_view steamPath, const std::set<uint32_t>& wanted, int threads = 2);

} // namespace vorlamix
