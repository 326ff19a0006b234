#include "steamlib/AppCache.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "steamlib/AppInfoDetail.h"
#include "steamlib/Checksums.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

namespace vorlamix {
namespace {

using namespace appinfo;

// An index record: app id, offset, size, n, then n bytes.
constexpr uint64_t IndexRecordMinBytes = 16;
// Steam's whole catalogue is some 300,000 apps, 80 bytes of index each: a
// shard's index past this is no real one.
constexpr uint64_t MaxIndexBytes = uint64_t{64} << 20;
// A shard past this is refused unread: Steam's whole cache is some 250 MB
// over 256 shards.
constexpr uint64_t MaxShardBytes = uint64_t{256} << 20;
// A record starts with the SHA-1 of its KeyValues.
constexpr uint32_t RecordShaBytes = 20;
// Records whose digests are made side by side (more than two gain nothing:
// the processor's SHA unit is then the bound).
constexpr size_t Lanes = 2;

struct THeader {
  uint32_t Magic, Universe, Shard, ShardCount, Entries, IndexBytes, Keys, KeyBytes, DataBytes, BodyCrc, HeaderCrc;
};

struct TWanted {
  uint32_t AppId, Offset, Size;
};

TShardState Fail(TShardState state, std::string& why, const char* text) {
  why = text;
  return state;
}

// A magic of a later shard format: the same family, a higher number.
bool IsNewerMagic(uint32_t magic) { return (magic >> 8) == (ShardMagic >> 8) && (magic & 0xFF) > (ShardMagic & 0xFF); }

uint32_t U32At(std::string_view bytes, size_t at) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

// Where a shard's bytes come from: memory, or its file a part at a time. A
// part stays valid until the next one asked for in the same slot (0: the
// header, then the index and key table; 1: the wanted records).
class TShardBytes {
public:
  virtual ~TShardBytes() = default;
  virtual uint64_t Size() const = 0;
  // `count` bytes from `offset`, within Size() (the caller checks); nothing
  // when they could not all be read.
  virtual std::optional<std::string_view> Part(int slot, uint64_t offset, size_t count) = 0;
};

class TMemoryShard final : public TShardBytes {
public:
  explicit TMemoryShard(std::string_view bytes) : Bytes(bytes) {}
  uint64_t Size() const override { return Bytes.size(); }
  std::optional<std::string_view> Part(int, uint64_t offset, size_t count) override {
    return Bytes.substr(size_t(offset), count);
  }

private:
  std::string_view Bytes;
};

// Only the parts a scan needs are read: the header, the index and key
// table, and the stretch of the data area that holds the wanted records.
// The buffers are the reading thread's, reused from shard to shard.
class TFileShard final : public TShardBytes {
public:
  TFileShard(TFileReader& file, TByteBuffer (&buffers)[2]) : File(file), Buffers(buffers) {}
  uint64_t Size() const override { return File.Size(); }
  std::optional<std::string_view> Part(int slot, uint64_t offset, size_t count) override {
    TByteBuffer& buffer = Buffers[slot];
    buffer.Resize(count);
    if (count > 0 && !File.Read(offset, buffer.Data(), count)) return std::nullopt;
    return std::string_view(buffer.Data(), count);
  }

private:
  TFileReader& File;
  TByteBuffer (&Buffers)[2];
};

// The apps asked for, as a sorted array: every index record of every shard
// is looked up in it, some fifty thousand a scan, and a search over one
// small array beats a walk down a tree's scattered nodes.
// Most records are not wanted (a library installs a tenth of what its
// owner's cache holds): a bit per id's low 16 bits turns those away before
// the search.
class TWantedIds {
public:
  explicit TWantedIds(const std::set<uint32_t>& ids) : Ids(ids.begin(), ids.end()), Maybe(FilterBits / 64, 0) {
    for (const uint32_t id : Ids) Maybe[(id % FilterBits) / 64] |= uint64_t{1} << (id % 64);
  }
  bool Has(uint32_t id) const {
    if ((Maybe[(id % FilterBits) / 64] >> (id % 64) & 1) == 0) return false;
    return std::binary_search(Ids.begin(), Ids.end(), id);
  }

private:
  static constexpr uint32_t FilterBits = 1 << 16; // 8 KiB
  std::vector<uint32_t> Ids;
  std::vector<uint64_t> Maybe;
};

// "0b": a shard's index as its file name writes it.
std::string ShardDigits(uint32_t index) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x", index);
  return text;
}

TShardState ReadShard(TShardBytes& file, const TWantedIds& wanted, TAppCommons& into, std::string& why,
                      TShardBudget& budget, std::optional<uint32_t> expectedIndex, TShardIdentity* identity) {
  why.clear();
  const uint64_t fileSize = file.Size();
  if (fileSize < ShardHeaderBytes) {
    // Four bytes are enough to tell a later format from a cut one.
    const auto start = file.Part(0, 0, size_t(fileSize));
    const uint32_t magic = start && start->size() >= 4 ? U32At(*start, 0) : ShardMagic;
    if (IsNewerMagic(magic)) {
      why = Hex(magic);
      return TShardState::NewerFormat;
    }
    return Fail(TShardState::Torn, why, "shorter than its header");
  }
  const auto head = file.Part(0, 0, ShardHeaderBytes);
  if (!head) return Fail(TShardState::Torn, why, "it cannot be read");
  uint32_t field[11];
  for (size_t i = 0; i < 11; ++i) field[i] = U32At(*head, 4 * i);
  const THeader h{field[0], field[1], field[2], field[3], field[4], field[5],
                  field[6], field[7], field[8], field[9], field[10]};
  if (h.Magic != ShardMagic) {
    if (IsNewerMagic(h.Magic)) {
      why = Hex(h.Magic);
      return TShardState::NewerFormat;
    }
    why = "not an app cache shard, " + Hex(h.Magic);
    return TShardState::Damaged;
  }
  // A header Steam is still writing, or a file it has not finished, shows
  // first as a checksum or a size that disagrees.
  if (Crc32(head->substr(0, 40)) != h.HeaderCrc)
    return Fail(TShardState::Torn, why, "its header's checksum does not match");
  if (uint64_t{ShardHeaderBytes} + h.IndexBytes + h.KeyBytes + h.DataBytes != fileSize)
    return Fail(TShardState::Torn, why, "its sizes do not add up to the file");

  // Which shard it is, against where it was found: a file renamed, or left
  // from another set, would give its apps to the wrong shard's place.
  if (h.ShardCount == 0 || h.ShardCount > MaxShardCount || h.Shard >= h.ShardCount) {
    why = "its header numbers it shard " + std::to_string(h.Shard) + " of " + std::to_string(h.ShardCount);
    return TShardState::Damaged;
  }
  if (expectedIndex && h.Shard != *expectedIndex) {
    why = "its header says it is shard " + ShardDigits(h.Shard);
    return TShardState::Damaged;
  }

  // A header whose checksum holds may still lie: each count against the
  // bytes it claims, and every bound, before anything is allocated for them.
  if (uint64_t{h.Entries} * IndexRecordMinBytes > h.IndexBytes)
    return Fail(TShardState::Damaged, why, "more entries than its index holds");
  if (h.Keys > h.KeyBytes) return Fail(TShardState::Damaged, why, "more keys than its key table holds");
  const uint64_t keysBefore = budget.Keys.fetch_add(h.Keys), keyBytesBefore = budget.KeyBytes.fetch_add(h.KeyBytes);
  if (h.IndexBytes > MaxIndexBytes || keyBytesBefore + h.KeyBytes > MaxStringTableBytes ||
      keysBefore + h.Keys > MaxStrings)
    return Fail(TShardState::Damaged, why, "larger than any app cache Steam writes");

  // Within the file, whose size the header's sizes add up to (checked above).
  const auto bodyRead = file.Part(0, ShardHeaderBytes, size_t{h.IndexBytes} + h.KeyBytes);
  if (!bodyRead) return Fail(TShardState::Torn, why, "it cannot be read");
  const std::string_view body = *bodyRead;
  if (Crc32(body) != h.BodyCrc) return Fail(TShardState::Torn, why, "its index's checksum does not match");

  binkv::TReader index(body.substr(0, h.IndexBytes));
  std::vector<TWanted> records;
  for (uint32_t i = 0; i < h.Entries; ++i) {
    uint32_t appId = 0, offset = 0, size = 0, factBytes = 0;
    if (!index.U32(&appId) || !index.U32(&offset) || !index.U32(&size) || !index.U32(&factBytes))
      return Fail(TShardState::Damaged, why, "an index record runs past the index");
    if (factBytes > index.Left()) return Fail(TShardState::Damaged, why, "an index record runs past the index");
    index.Skip(factBytes);
    if (size < RecordShaBytes || offset > h.DataBytes || size > h.DataBytes - offset)
      return Fail(TShardState::Damaged, why, "a record lies outside the data area");
    if (wanted.Has(appId)) records.push_back({appId, offset, size});
  }
  if (index.Left() != 0) return Fail(TShardState::Damaged, why, "its index is longer than its entries");

  TFormat format;
  format.IndexedKeys = true;
  format.Strings.reserve(h.Keys); // no more than the table's bytes, checked above
  binkv::TReader keys(body.substr(h.IndexBytes));
  for (uint32_t i = 0; i < h.Keys; ++i) {
    std::string_view key;
    if (!keys.CString(&key)) return Fail(TShardState::Damaged, why, "its key table is shorter than its keys");
    format.Strings.push_back(key);
  }
  if (keys.Left() != 0) return Fail(TShardState::Damaged, why, "its key table is longer than its keys");

  // Only the wanted records are read, each whole, checked against its SHA-1
  // and then walked; one that fails takes the shard's apps with it, so a
  // half-written shard gives nothing rather than a mix. The records are
  // checked two at a time, the pair's digests made side by side.
  uint64_t from = h.DataBytes, to = 0; // the stretch of the data area the wanted records take
  for (const TWanted& w : records) from = std::min<uint64_t>(from, w.Offset), to = std::max<uint64_t>(to, uint64_t{w.Offset} + w.Size);
  std::string_view data;
  if (!records.empty()) {
    const auto stretch = file.Part(1, ShardHeaderBytes + body.size() + from, size_t(to - from));
    if (!stretch) return Fail(TShardState::Torn, why, "it cannot be read");
    data = *stretch;
  }
  const auto keyValuesOf = [&](const TWanted& w) {
    return data.substr(w.Offset - from, w.Size).substr(RecordShaBytes); // within the data area, checked above
  };
  const auto shaOf = [&](const TWanted& w) { return data.data() + (w.Offset - from); };
  std::vector<std::pair<uint32_t, TAppCommon>> found;
  found.reserve(records.size());
  for (size_t i = 0; i < records.size(); i += Lanes) {
    const size_t n = std::min(Lanes, records.size() - i);
    std::array<TSha1, Lanes> sha;
    if (n == Lanes) {
      sha = Sha1Two(keyValuesOf(records[i]), keyValuesOf(records[i + 1]));
    } else {
      for (size_t k = 0; k < n; ++k) sha[k] = Sha1(keyValuesOf(records[i + k]));
    }
    for (size_t k = 0; k < n; ++k) {
      const TWanted& w = records[i + k];
      if (std::memcmp(sha[k].data(), shaOf(w), sha[k].size()) != 0)
        return Fail(TShardState::Torn, why, "a record's checksum does not match");
      binkv::TReader entry(keyValuesOf(w));
      TAppCommon common;
      if (WalkEntry(entry, format, &common) == TWalk::Damaged)
        return Fail(TShardState::Damaged, why, "a record's KeyValues are damaged");
      // Offsets swapped in the index (and its checksum made again) would
      // give each app the other's record: each record says whose it is.
      if (common.AppId != w.AppId)
        return Fail(TShardState::Damaged, why, "a record describes another app than its index entry");
      if (!common.Type.empty() || !common.Name.empty()) found.emplace_back(w.AppId, std::move(common));
    }
  }
  for (auto& [id, common] : found) into.try_emplace(id, std::move(common));
  if (identity) *identity = {h.Universe, h.Shard, h.ShardCount};
  return TShardState::Read;
}

} // namespace

TShardState ReadAppInfoShard(std::string_view bytes, const std::set<uint32_t>& wanted, TAppCommons* into,
                             std::string* why, TShardBudget* budget, std::optional<uint32_t> expectedIndex,
                             TShardIdentity* identity) {
  std::string ignored;
  TShardBudget own;
  TAppCommons mine;
  TMemoryShard source(bytes);
  return ReadShard(source, TWantedIds(wanted), into ? *into : mine, why ? *why : ignored, budget ? *budget : own,
                   expectedIndex, identity);
}

bool IsShardName(std::string_view name) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return name.size() == 14 && name.substr(0, 8) == "appinfo_" && hex(name[8]) && hex(name[9]) &&
         name.substr(10) == ".vdf";
}

namespace {

// One shard's reading, kept apart until the shards have said which set they
// are: a shard of another set gives nothing.
struct TShardResult {
  TShardState State = TShardState::Damaged;
  std::string Why;
  TShardIdentity Identity;
  TAppCommons Commons;
};

// Joins a thread still running when the scope ends, however it ends.
struct TJoinAtEnd {
  std::thread& Thread;
  ~TJoinAtEnd() {
    if (Thread.joinable()) Thread.join();
  }
};

// Reads the shards `names` (sorted) of `folder` into `cache`: Commons,
// Whole, ShardCount, ShardsRead, Troubles, OutOfMemory.
void ReadShards(const std::string& folder, const std::vector<std::string>& names, const TWantedIds& wanted, int threads,
                TAppCache& cache) {
  // Each shard in three reads (header; index and key table; the stretch of
  // the wanted records) into buffers its reader reuses. Two threads share
  // the work when asked to, each writing its own shards' results; the
  // budget is the one thing they share. Memory that runs out ends the
  // thread's reading, never the program.
  TShardBudget budget;
  std::vector<TShardResult> results(names.size());
  bool outOfMemory[2] = {false, false};
  const auto readPart = [&](size_t from, size_t to, bool& noMemory) {
    try {
      TByteBuffer buffers[2];
      for (size_t i = from; i < to; ++i) {
        const std::string& name = names[i];
        TShardResult& result = results[i];
        // A small buffer: the header comes through it, the larger parts
        // straight into their own buffers.
        TFileReader file(folder + "\\" + name, size_t{4} << 10);
        if (!file.Open()) {
          // Gone or replaced since it was listed: Steam is at work on it.
          result.State = TShardState::Torn;
          result.Why = "it cannot be read";
        } else if (file.Size() > MaxShardBytes) {
          result.Why = "larger than any app cache Steam writes";
        } else {
          const uint32_t index = uint32_t(std::stoul(name.substr(8, 2), nullptr, 16)); // a shard name, checked
          TFileShard source(file, buffers);
          result.State = ReadShard(source, wanted, result.Commons, result.Why, budget, index, &result.Identity);
        }
      }
    } catch (const std::exception&) {
      noMemory = true;
    }
  };
  // A few shards are not worth a thread.
  size_t half = threads > 1 && names.size() >= 16 ? names.size() / 2 : names.size();
  std::thread helper;
  const TJoinAtEnd joinHelper{helper};
  if (half < names.size()) {
    try {
      helper = std::thread(readPart, half, names.size(), std::ref(outOfMemory[1]));
    } catch (const std::exception&) {
      half = names.size(); // no thread to be had: this one reads them all
    }
  }
  readPart(0, half, outOfMemory[0]);
  if (helper.joinable()) helper.join();
  if (outOfMemory[0] || outOfMemory[1]) {
    cache.OutOfMemory = true;
    return;
  }

  // The set is the universe and shard count that most shards read whole
  // say (a tie to the first by name); a shard that says another is of
  // another set, and damaged here.
  std::vector<std::pair<TShardIdentity, int>> votes;
  for (const TShardResult& result : results) {
    if (result.State != TShardState::Read) continue;
    const TShardIdentity set{result.Identity.Universe, 0, result.Identity.Count};
    const auto vote = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == set; });
    if (vote == votes.end()) votes.emplace_back(set, 1);
    else ++vote->second;
  }
  const auto winner = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  const TShardIdentity set = winner == votes.end() ? TShardIdentity{0, 0, MaxShardCount} : winner->first;
  cache.ShardCount = static_cast<int>(set.Count);

  // An app in two shards is taken from the first by name, as one reader would.
  TAppCommons commons;
  std::vector<bool> present(set.Count, false);
  for (size_t i = 0; i < names.size(); ++i) {
    TShardResult& result = results[i];
    const uint32_t index = uint32_t(std::stoul(names[i].substr(8, 2), nullptr, 16));
    if (index < set.Count) present[index] = true;
    if (result.State == TShardState::Read &&
        (result.Identity.Universe != set.Universe || result.Identity.Count != set.Count)) {
      result.State = TShardState::Damaged;
      result.Why = "its header says universe " + std::to_string(result.Identity.Universe) + " of " +
                   std::to_string(result.Identity.Count) + " shards, the others' universe " +
                   std::to_string(set.Universe) + " of " + std::to_string(set.Count);
    }
    if (result.State == TShardState::Read) {
      ++cache.ShardsRead;
      commons.merge(result.Commons); // nodes moved over, not made again; a key already there stays
    } else {
      cache.Troubles.push_back({names[i], result.State, std::move(result.Why)});
    }
  }
  // A shard of the set that is not there is one Steam has not written yet.
  for (uint32_t index = 0; index < set.Count; ++index)
    if (!present[index]) cache.Troubles.push_back({"appinfo_" + ShardDigits(index) + ".vdf", TShardState::Torn, "it is missing"});
  std::sort(cache.Troubles.begin(), cache.Troubles.end(),
            [](const TShardTrouble& a, const TShardTrouble& b) { return a.Name < b.Name; });
  cache.Whole = cache.Troubles.empty() && cache.ShardsRead == cache.ShardCount;
  if (cache.ShardsRead > 0) cache.Commons = std::move(commons);
}

TAppCache ReadAppCacheOf(std::string_view steamPath, const std::set<uint32_t>& wanted, int threads) {
  TAppCache cache;
  const std::string single = std::string(steamPath) + "\\appcache\\appinfo.vdf";
  const std::string folder = std::string(steamPath) + "\\appcache\\appinfo";
  const std::optional<TFileInfo> singleInfo = FileInfo(single);

  // The shards' times matter only against a single file: without one, none
  // is asked for (a look at each of 256 files costs what reading a few does).
  std::vector<std::string> shards;
  int64_t newestShard = 0;
  if (const auto listing = ReadDir(folder))
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
      if (!IsShardName(name)) continue;
      if (!singleInfo) {
        shards.push_back(name);
      } else if (const auto info = FileInfo(folder + "\\" + name)) {
        shards.push_back(name);
        newestShard = std::max(newestShard, info->ModifiedUnixSeconds);
      }
    }
  std::sort(shards.begin(), shards.end());
  cache.ShardsFound = static_cast<int>(shards.size());
  const bool singleThere = singleInfo || PathExists(single);
  if (shards.empty() && !singleThere) return cache;
  const bool shardsNewer = !shards.empty() && (!singleInfo || newestShard >= singleInfo->ModifiedUnixSeconds);

  const TWantedIds wantedIds(wanted);
  const auto readForm = [&](TAppCacheForm form) {
    TAppCache read;
    read.Form = form;
    read.ShardsFound = cache.ShardsFound;
    if (form == TAppCacheForm::SingleFile) {
      read.Commons = ReadAppCommonFile(single, wanted, &read.SingleFileTrouble);
      if (!read.Commons && read.SingleFileTrouble.empty()) read.SingleFileTrouble = "it cannot be opened";
      read.Whole = read.Commons.has_value();
    } else {
      ReadShards(folder, shards, wantedIds, threads, read);
    }
    return read;
  };
  const TAppCacheForm newerForm = shardsNewer ? TAppCacheForm::Shards : TAppCacheForm::SingleFile;
  const bool olderThere = shardsNewer ? singleThere : !shards.empty();
  TAppCache newer = readForm(newerForm);
  newer.OtherFormPassedOver = olderThere;
  if (newer.Commons || newer.OutOfMemory || !olderThere) return newer;

  // The newer form gave nothing: the older, when it is whole, is better than
  // no app data at all (its apps may lack what Steam changed since).
  TAppCache older = readForm(shardsNewer ? TAppCacheForm::SingleFile : TAppCacheForm::Shards);
  if (!older.Commons || !older.Whole) {
    newer.OutOfMemory = older.OutOfMemory;
    return newer;
  }
  older.OlderFormTaken = true;
  // What the newer form lacked, for the log.
  if (shardsNewer) {
    older.ShardCount = newer.ShardCount;
    older.ShardsRead = newer.ShardsRead;
    older.Troubles = std::move(newer.Troubles);
  } else {
    older.SingleFileTrouble = std::move(newer.SingleFileTrouble);
  }
  return older;
}

} // namespace

TAppCache ReadAppCache(std::string_view steamPath, const std::set<uint32_t>& wanted, int threads) {
  try {
    return ReadAppCacheOf(steamPath, wanted, threads);
  } catch (const std::exception&) {
    // Memory ran out on this thread (the helper's reading catches its own).
    TAppCache none;
    none.OutOfMemory = true;
    return none;
  }
}

} // namespace vorlamix
