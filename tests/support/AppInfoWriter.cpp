#include "tests/support/AppInfoWriter.h"

#include "steamlib/Checksums.h"

#include <cstdio>
#include <map>

namespace vorlamix::test {
namespace {

void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
void U64(std::string& out, uint64_t v) {
  U32(out, uint32_t(v));
  U32(out, uint32_t(v >> 32));
}

class TKeys {
public:
  explicit TKeys(bool indexed) : Indexed(indexed) {}
  void Key(std::string& out, const std::string& key) {
    if (!Indexed) {
      out += key;
      out.push_back('\0');
      return;
    }
    auto [it, added] = Index.try_emplace(key, uint32_t(Order.size()));
    if (added) Order.push_back(key);
    U32(out, it->second);
  }
  size_t Count() const { return Order.size(); }
  std::string Table() const {
    std::string out;
    U32(out, uint32_t(Order.size()));
    for (const auto& key : Order) out += key + '\0';
    return out;
  }

private:
  bool Indexed;
  std::map<std::string, uint32_t> Index;
  std::vector<std::string> Order;
};

// One app's binary KeyValues: its root list, ended.
std::string KeyValues(const TAppInfoEntry& app, TKeys& keys) {
  std::string kv;
  auto section = [&](const std::string& k) { kv.push_back(0x00), keys.Key(kv, k); };
  auto string = [&](const std::string& k, const std::string& v) { kv.push_back(0x01), keys.Key(kv, k), kv += v + '\0'; };
  section("appinfo");
  kv.push_back(0x02), keys.Key(kv, "appid"), U32(kv, app.AppId);
  section("common");
  string("name", app.Name.empty() ? "App " + std::to_string(app.AppId) : app.Name);
  kv.push_back(0x03), keys.Key(kv, "ratio"), U32(kv, 0x3f800000);
  kv.push_back(0x07), keys.Key(kv, "size"), U64(kv, 123456789);
  kv.push_back(0x0A), keys.Key(kv, "delta"), U64(kv, uint64_t(-5));
  string("type", app.Type);
  auto number = [&](const std::string& k, int v) {
    if (app.NumbersAsText) string(k, std::to_string(v));
    else kv.push_back(0x02), keys.Key(kv, k), U32(kv, uint32_t(v));
  };
  if (!app.ControllerSupport.empty()) string("controller_support", app.ControllerSupport);
  if (app.ReviewPercentage) number("review_percentage", *app.ReviewPercentage);
  if (app.DeckCategory) {
    section("steam_deck_compatibility");
    number("category", *app.DeckCategory);
    string("steamos_compatibility", "2");
    kv.push_back(0x08);
  }
  if (!app.Genres.empty()) {
    section("genres");
    for (size_t i = 0; i < app.Genres.size(); ++i) number(std::to_string(i), app.Genres[i]);
    kv.push_back(0x08);
  }
  if (!app.StoreTags.empty()) {
    section("store_tags");
    for (size_t i = 0; i < app.StoreTags.size(); ++i) number(std::to_string(i), app.StoreTags[i]);
    kv.push_back(0x08);
  }
  if (app.Categories) {
    section("category");
    for (const int id : *app.Categories) number("category_" + std::to_string(id), 1);
    kv.push_back(0x08);
  }
  if (!app.LocalizedNames.empty()) {
    section("name_localized");
    for (const auto& [language, name] : app.LocalizedNames) string(language, name);
    kv.push_back(0x08);
  }
  if (app.UnknownTypeAfterType) kv.push_back(0x0C), keys.Key(kv, "future"), kv += std::string(7, '\x5A');
  kv.push_back(0x08);
  section("extended");
  string("blob", std::string(app.Padding, 'x'));
  kv.push_back(0x08);
  kv.push_back(0x08); // appinfo
  kv.push_back(0x08); // the entry's root
  return kv;
}

} // namespace

std::string AppInfoFile(uint32_t magic, const std::vector<TAppInfoEntry>& apps) {
  TKeys keys(magic == 0x07564429);
  std::string entries;
  for (const TAppInfoEntry& app : apps) {
    const std::string kv = KeyValues(app, keys);
    std::string head;
    U32(head, 2);                 // info state
    U32(head, 1700000000);        // last updated
    U64(head, 0);                 // PICS token
    head += std::string(20, 's'); // SHA-1
    U32(head, 99);                // change number
    if (magic != 0x07564427) head += std::string(20, 'b');
    U32(entries, app.AppId);
    U32(entries, uint32_t(head.size() + kv.size()));
    entries += head + kv;
  }
  U32(entries, 0);
  std::string file;
  U32(file, magic);
  U32(file, 1);
  if (magic == 0x07564429) {
    U64(file, 16 + entries.size());
    file += entries + keys.Table();
  } else {
    file += entries;
  }
  return file;
}

} // namespace vorlamix::test

namespace vorlamix::test {
namespace {

std::string U32s(std::initializer_list<uint32_t> values) {
  std::string out;
  for (const uint32_t v : values) U32(out, v);
  return out;
}

} // namespace

std::string AppInfoShard(uint32_t index, const std::vector<TAppInfoEntry>& apps, const TShardLayout& layout) {
  TKeys keys(true);
  std::string indexBytes, data;
  for (size_t i = 0; i < apps.size(); ++i) {
    const std::string kv = KeyValues(apps[i], keys);
    const TSha1 sha = Sha1(kv);
    const uint32_t factBytes = layout.FactBytes.empty() ? 64 : layout.FactBytes[i % layout.FactBytes.size()];
    indexBytes += U32s({apps[i].AppId, uint32_t(data.size()), uint32_t(sha.size() + kv.size()), factBytes});
    indexBytes += std::string(factBytes, char(0x40 + i % 16));
    data += std::string(sha.begin(), sha.end()) + kv;
  }
  std::string table = keys.Table().substr(4); // the count stands in the header
  std::string header = U32s({layout.Magic, 1, index, 256, uint32_t(apps.size()), uint32_t(indexBytes.size()),
                             uint32_t(keys.Count()), uint32_t(table.size()), uint32_t(data.size()),
                             Crc32(indexBytes + table)});
  U32(header, Crc32(header));
  return header + indexBytes + table + data;
}

std::map<std::string, std::string> AppInfoShards(const std::vector<TAppInfoEntry>& apps, const TShardLayout& layout) {
  std::map<uint32_t, std::vector<TAppInfoEntry>> byShard;
  for (const TAppInfoEntry& app : apps) byShard[layout.ShardOf ? layout.ShardOf(app.AppId) : app.AppId % 256].push_back(app);
  std::map<std::string, std::string> files;
  for (uint32_t shard = 0; shard < 256; ++shard) {
    char name[32];
    std::snprintf(name, sizeof name, "appinfo_%02x.vdf", shard);
    files[name] = AppInfoShard(shard, byShard[shard], layout);
  }
  return files;
}

void ResealShard(std::string& shard) {
  const auto field = [&](int i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t(uint8_t(shard[size_t(4 * i + b)])) << (8 * b);
    return v;
  };
  const uint64_t body = uint64_t(field(5)) + field(7);
  const uint32_t crc = 44 + body <= shard.size() ? Crc32(std::string_view(shard).substr(44, body)) : 0;
  for (int b = 0; b < 4; ++b) shard[size_t(36 + b)] = char(crc >> (8 * b));
  const uint32_t head = Crc32(std::string_view(shard).substr(0, 40));
  for (int b = 0; b < 4; ++b) shard[size_t(40 + b)] = char(head >> (8 * b));
}

} // namespace vorlamix::test
