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
//
// Every field that says which data is where is checked: the shards of one
// set share their universe and shard count, each shard's index is the one
// its file name gives, and each record's appinfo/appid is the id of the
// index entry that points at it. A shard of the set that is missing costs
// its apps as a torn one does.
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
// File names give a shard's index in two hex digits: no set is larger.
inline constexpr uint32_t MaxShardCount = 256;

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

// Which set a shard's header says it belongs to, and its place in it.
struct TShardIdentity {
  uint32_t Universe = 0;
  uint32_t Index = 0;
  uint32_t Count = 0;
  bool operator==(const TShardIdentity&) const = default;
};

// Reads one shard's bytes, taking into `into` the apps of `wanted` that it
// describes (an app already there is kept). A shard that is not Read adds
// nothing; `why` says in words what was wrong. `expectedIndex`: the index
// its file name gives (none: not checked); `identity`, when given, gets what
// its header says of its set (for a shard Read; the caller checks that the
// shards of one set agree).
TShardState ReadAppInfoShard(std::string_view bytes, const std::set<uint32_t>& wanted, TAppCommons* into,
                             std::string* why = nullptr, TShardBudget* budget = nullptr,
                             std::optional<uint32_t> expectedIndex = std::nullopt, TShardIdentity* identity = nullptr);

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
  // change against the newest shard's); a tie goes to the shards. When the
  // newer gives no app data at all and the older is whole, the older.
  TAppCacheForm Form = TAppCacheForm::None;
  // Nothing when there is no app data at all: no cache, the single file not
  // readable, or not one shard read whole.
  std::optional<TAppCommons> Commons;
  // Every app the cache holds was there to be looked up: the single file
  // read, or every shard of the set read whole. An app missing from a cache
  // that is not whole may be in a shard not read: its data is unknown.
  bool Whole = false;
  bool OtherFormPassedOver = false; // the older form was there too, and was whole or not looked at
  // The newer form gave nothing, and the older (Form), whole, was read instead.
  bool OlderFormTaken = false;
  // Memory ran out while reading: no app data, whatever the files hold.
  bool OutOfMemory = false;
  int ShardsFound = 0; // files named as shards
  int ShardCount = 0;  // shards in the set, as their headers say (MaxShardCount when none says)
  int ShardsRead = 0;
  std::string SingleFileTrouble;       // why the single file could not be read, when it was read
  std::vector<TShardTrouble> Troubles; // shards not used, the missing ones too, in name order
};

// Reads the apps of `wanted` from the app cache under `steamPath`; only their
// records are decoded, the others are stepped over by the index. Shards are
// read by `threads` threads (1 or 2), the caller's and one of its own, each
// taking half. Never throws: memory running out in either thread ends the
// reading with OutOfMemory.
TAppCache ReadAppCache(std::string_view steamPath, const std::set<uint32_t>& wanted, int threads = 2);

} // namespace vorlamix
