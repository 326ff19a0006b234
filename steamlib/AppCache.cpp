#include "steamlib/AppCache.h"

#include "platform/FileSys.h"
#include "steamlib/AppInfoDetail.h"
#include "steamlib/Checksums.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vorlamix {
namespace {

using namespace appinfo;

// An index record: app id, offset, size, n, then n bytes.
constexpr uint64_t IndexRecordMinBytes = 16;
// Steam's whole catalogue is some 300,000 apps, 80 bytes of index each: an
// index past this, in one shard or all of them, is no real one.
constexpr uint64_t MaxIndexBytes = uint64_t{64} << 20;
// A record starts with the SHA-1 of its KeyValues.
constexpr uint32_t RecordShaBytes = 20;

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

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

TShardState ReadShard(TSource& source, const std::set<uint32_t>& wanted, TAppCommons& into, std::string& why,
                      TShardBudget& budget) {
  why.clear();
  uint8_t head[ShardHeaderBytes];
  if (!source.Read(0, head, sizeof head)) {
    // Four bytes are enough to tell a later format from a cut one.
    uint32_t magic = 0;
    if (source.U32(0, &magic) && magic != ShardMagic && (magic >> 8) == (ShardMagic >> 8) && (magic & 0xFF) > 0x2A) {
      why = Hex(magic);
      return TShardState::NewerFormat;
    }
    return Fail(TShardState::Torn, why, "shorter than its header");
  }
  uint32_t field[11];
  for (size_t i = 0; i < 11; ++i)
    field[i] = head[4 * i] | head[4 * i + 1] << 8 | head[4 * i + 2] << 16 | uint32_t(head[4 * i + 3]) << 24;
  const THeader h{field[0], field[1], field[2], field[3], field[4], field[5],
                  field[6], field[7], field[8], field[9], field[10]};
  if (h.Magic != ShardMagic) {
    if ((h.Magic >> 8) == (ShardMagic >> 8) && (h.Magic & 0xFF) > 0x2A) {
      why = Hex(h.Magic);
      return TShardState::NewerFormat;
    }
    why = "not an app cache shard, " + Hex(h.Magic);
    return TShardState::Damaged;
  }
  // A header Steam is still writing, or a file it has not finished, shows
  // first as a checksum or a size that disagrees.
  if (Crc32({reinterpret_cast<const char*>(head), 40}) != h.HeaderCrc)
    return Fail(TShardState::Torn, why, "its header's checksum does not match");
  if (uint64_t{ShardHeaderBytes} + h.IndexBytes + h.KeyBytes + h.DataBytes != source.Size())
    return Fail(TShardState::Torn, why, "its sizes do not add up to the file");

  // A header whose checksum holds may still lie: each count against the
  // bytes it claims, and every bound, before anything is allocated for them.
  if (uint64_t{h.Entries} * IndexRecordMinBytes > h.IndexBytes)
    return Fail(TShardState::Damaged, why, "more entries than its index holds");
  if (h.Keys > h.KeyBytes) return Fail(TShardState::Damaged, why, "more keys than its key table holds");
  if (h.IndexBytes > MaxIndexBytes || budget.KeyBytes + h.KeyBytes > MaxStringTableBytes ||
      budget.Keys + h.Keys > MaxStrings)
    return Fail(TShardState::Damaged, why, "larger than any app cache Steam writes");
  budget.KeyBytes += h.KeyBytes;
  budget.Keys += h.Keys;

  std::vector<char> body(size_t{h.IndexBytes} + h.KeyBytes); // within the file, checked above
  if (!source.Read(ShardHeaderBytes, body.data(), body.size()))
    return Fail(TShardState::Torn, why, "shorter than its header says");
  if (Crc32({body.data(), body.size()}) != h.BodyCrc)
    return Fail(TShardState::Torn, why, "its index's checksum does not match");

  binkv::TReader index(std::string_view(body.data(), h.IndexBytes));
  std::vector<TWanted> records;
  for (uint32_t i = 0; i < h.Entries; ++i) {
    uint32_t appId = 0, offset = 0, size = 0, factBytes = 0;
    if (!index.U32(&appId) || !index.U32(&offset) || !index.U32(&size) || !index.U32(&factBytes))
      return Fail(TShardState::Damaged, why, "an index record runs past the index");
    if (factBytes > index.Left()) return Fail(TShardState::Damaged, why, "an index record runs past the index");
    index.Skip(factBytes);
    if (size < RecordShaBytes || offset > h.DataBytes || size > h.DataBytes - offset)
      return Fail(TShardState::Damaged, why, "a record lies outside the data area");
    if (wanted.count(appId)) records.push_back({appId, offset, size});
  }
  if (index.Left() != 0) return Fail(TShardState::Damaged, why, "its index is longer than its entries");

  TFormat format;
  format.IndexedKeys = true;
  format.Strings.reserve(h.Keys); // no more than the table's bytes, checked above
  binkv::TReader keys(std::string_view(body.data() + h.IndexBytes, h.KeyBytes));
  for (uint32_t i = 0; i < h.Keys; ++i) {
    std::string_view key;
    if (!keys.CString(&key)) return Fail(TShardState::Damaged, why, "its key table is shorter than its keys");
    format.Strings.push_back(key);
  }
  if (keys.Left() != 0) return Fail(TShardState::Damaged, why, "its key table is longer than its keys");

  // Only the wanted records are read, each whole, checked against its SHA-1
  // and then walked; one that fails takes the shard's apps with it, so a
  // half-written shard gives nothing rather than a mix.
  TAppCommons found;
  std::vector<char> record;
  const uint64_t dataAt = uint64_t{ShardHeaderBytes} + h.IndexBytes + h.KeyBytes;
  for (const TWanted& w : records) {
    record.resize(w.Size); // within the data area, checked above
    if (!source.Read(dataAt + w.Offset, record.data(), record.size()))
      return Fail(TShardState::Torn, why, "shorter than its header says");
    const std::string_view keyValues(record.data() + RecordShaBytes, record.size() - RecordShaBytes);
    const TSha1 sha = Sha1(keyValues);
    if (std::memcmp(sha.data(), record.data(), sha.size()) != 0)
      return Fail(TShardState::Torn, why, "a record's checksum does not match");
    binkv::TReader entry(keyValues);
    TAppCommon common;
    if (WalkEntry(entry, format, &common) == TWalk::Damaged)
      return Fail(TShardState::Damaged, why, "a record's KeyValues are damaged");
    if (!common.Type.empty() || !common.Name.empty()) found.try_emplace(w.AppId, std::move(common));
  }
  for (auto& [id, common] : found) into.try_emplace(id, std::move(common));
  return TShardState::Read;
}

} // namespace

TShardState ReadAppInfoShard(std::string_view bytes, const std::set<uint32_t>& wanted, TAppCommons* into,
                             std::string* why, TShardBudget* budget) {
  std::string ignored;
  TShardBudget own;
  TMemorySource source(bytes);
  TAppCommons mine;
  return ReadShard(source, wanted, into ? *into : mine, why ? *why : ignored, budget ? *budget : own);
}

bool IsShardName(std::string_view name) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  return name.size() == 14 && name.substr(0, 8) == "appinfo_" && hex(name[8]) && hex(name[9]) &&
         name.substr(10) == ".vdf";
}

TAppCache ReadAppCache(std::string_view steamPath, const std::set<uint32_t>& wanted) {
  TAppCache cache;
  const std::string single = std::string(steamPath) + "\\appcache\\appinfo.vdf";
  const std::string folder = std::string(steamPath) + "\\appcache\\appinfo";
  const std::optional<TFileInfo> singleInfo = FileInfo(single);

  std::vector<std::string> shards;
  int64_t newestShard = 0;
  if (const auto listing = ReadDir(folder))
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile())
      if (IsShardName(name))
        if (const auto info = FileInfo(folder + "\\" + name)) {
          shards.push_back(name);
          newestShard = std::max(newestShard, info->ModifiedUnixSeconds);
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

  TAppCommons commons;
  TShardBudget budget;
  for (const std::string& name : shards) {
    std::string why;
    TShardState state = TShardState::Torn;
    // Shards are small (some hundreds of KiB): a small buffer serves the
    // header, the index and the few records wanted.
    TFileReader file(folder + "\\" + name, size_t{64} << 10);
    if (!file.Open()) {
      why = "it cannot be opened";
    } else {
      TFileSource source(file);
      state = ReadShard(source, wanted, commons, why, budget);
    }
    if (state == TShardState::Read) ++cache.ShardsRead;
    else cache.Troubles.push_back({name, state, why});
  }
  if (cache.ShardsRead > 0) cache.Commons = std::move(commons);
  return cache;
}

} // namespace vorlamix
