#include "steamlib/AppCache.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "steamlib/AppInfoDetail.h"
#include "steamlib/Checksums.h"

#include <algorithm>
#include <array>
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

TShardState ReadShard(TShardBytes& file, const TWantedIds& wanted, TAppCommons& into, std::string& why,
                      TShardBudget& budget) {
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
      if (!common.Type.empty() || !common.Name.empty()) found.emplace_back(w.AppId, std::move(common));
    }
  }
  for (auto& [id, common] : found) into.try_emplace(id, std::move(common));
  return TShardState::Read;
}

} // namespace

TShardState ReadAppInfoShard(std::string_view bytes, const std::set<uint32_t>& wanted, TAppCommons* into,
                             std::string* why, TShardBudget* budget) {
  std::string ignored;
  TShardBudget own;
  TAppCommons mine;
  TMemoryShard source(bytes);
  return ReadShard(source, TWantedIds(wanted), into ? *into : mine, why ? *why : ignored, budget ? *budget : own);
}

bool IsShardName(std::string_view name) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return name.size() == 14 && name.substr(0, 8) == "appinfo_" && hex(name[8]) && hex(name[9]) &&
         name.substr(10) == ".vdf";
}

TAppCache ReadAppCache(std::string_view steamPath, const std::set<uint32_t>& wanted, int threads) {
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

  if (!shards.empty() && (!singleInfo || newestShard >= singleInfo->ModifiedUnixSeconds)) {
    cache.Form = TAppCacheForm::Shards;
    cache.OtherFormPassedOver = singleInfo.has_value();
  } else if (singleInfo || PathExists(single)) {
    cache.Form = TAppCacheForm::SingleFile;
    cache.OtherFormPassedOver = !shards.empty();
  } else {
    return cache;
  }

  if (cache.Form == TAppCacheForm::SingleFile) {
    cache.Commons = ReadAppCommonFile(single, wanted, &cache.SingleFileTrouble);
    if (!cache.Commons && cache.SingleFileTrouble.empty()) cache.SingleFileTrouble = "it cannot be opened";
    return cache;
  }

  // Each shard in three reads (header; index and key table; the stretch of
  // the wanted records) into buffers its reader reuses. Two threads share
  // the work when asked to, each with its own results; the budget is the
  // one thing they share.
  struct TPart {
    TAppCommons Commons;
    std::vector<TShardTrouble> Troubles;
    int Read = 0;
  };
  TShardBudget budget;
  const TWantedIds wantedIds(wanted);
  const auto readPart = [&](size_t from, size_t to, TPart& part) {
    TByteBuffer buffers[2];
    for (size_t i = from; i < to; ++i) {
      const std::string& name = shards[i];
      std::string why;
      TShardState state = TShardState::Damaged;
      // A small buffer: the header comes through it, the larger parts
      // straight into their own buffers.
      TFileReader file(folder + "\\" + name, size_t{4} << 10);
      if (!file.Open()) {
        // Gone or replaced since it was listed: Steam is at work on it.
        state = TShardState::Torn;
        why = "it cannot be read";
      } else if (file.Size() > MaxShardBytes) {
        why = "larger than any app cache Steam writes";
      } else {
        TFileShard source(file, buffers);
        state = ReadShard(source, wantedIds, part.Commons, why, budget);
      }
      if (state == TShardState::Read) ++part.Read;
      else part.Troubles.push_back({name, state, why});
    }
  };
  TPart first, second;
  // A few shards are not worth a thread.
  size_t half = threads > 1 && shards.size() >= 16 ? shards.size() / 2 : shards.size();
  std::thread helper;
  if (half < shards.size()) {
    try {
      helper = std::thread(readPart, half, shards.size(), std::ref(second));
    } catch (const std::system_error&) {
      half = shards.size(); // no thread to be had: this one reads them all
    }
  }
  readPart(0, half, first);
  if (helper.joinable()) helper.join();
  // An app in two shards is taken from the first by name, as one reader would.
  TAppCommons commons = std::move(first.Commons);
  commons.merge(second.Commons); // nodes moved over, not made again; a key already there stays

  cache.ShardsRead = first.Read + second.Read;
  cache.Troubles = std::move(first.Troubles);
  cache.Troubles.insert(cache.Troubles.end(), second.Troubles.begin(), second.Troubles.end());
  if (cache.ShardsRead > 0) cache.Commons = std::move(commons);
  return cache;
}

} // namespace vorlamix
