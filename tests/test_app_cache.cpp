// Steam's app cache in both forms: the single appinfo.vdf and the 256 shards
// Steam has written since November 2026. The same data reads the same either
// way; a shard Steam is writing, one that lies and one of a later format each
// cost their own apps only, and say so.
#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "steamlib/AppCache.h"
#include "steamlib/Checksums.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/Children.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace vorlamix {
namespace {

std::string Hex(const TSha1& digest) {
  std::string text;
  char two[3];
  for (const uint8_t b : digest) std::snprintf(two, sizeof two, "%02x", b), text += two;
  return text;
}

TEST(Checksums, MatchTheirPublishedValues) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u) << "a running value across pieces";
  const struct {
    std::string Text, Digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the length no longer fits the first padded block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Sha1(c.Text)), c.Digest) << c.Text.size() << " bytes";
    EXPECT_EQ(Hex(Sha1(c.Text, false)), c.Digest) << c.Text.size() << " bytes, without the processor's extensions";
  }
  // Every length around the folding's 16- and 64-byte steps, from every
  // running value's kind, both ways alike.
  std::string bytes;
  for (int n = 0; n < 300; ++n, bytes.push_back(char(n * 131 + (n >> 3))))
    for (const uint32_t running : {0u, 0xFFFFFFFFu, 0x12345678u})
      ASSERT_EQ(Crc32(bytes, running), Crc32(bytes, running, false)) << n << " bytes from " << running;
  EXPECT_EQ(Crc32(std::string(1000000, 'a')), 0xDC25BFBCu);
  EXPECT_EQ(Crc32(std::string(1000000, 'a'), 0, false), 0xDC25BFBCu);
  // Every length around the block and padding edges, both ways alike.
  std::string text;
  for (int n = 0; n < 300; ++n, text.push_back(char(n * 7)))
    ASSERT_EQ(Hex(Sha1(text)), Hex(Sha1(text, false))) << n << " bytes";
  // Two messages side by side: each as it is alone, whichever is longer.
  for (size_t n = 0; n <= text.size(); n += 13) {
    const std::string_view a = std::string_view(text).substr(0, n), b = std::string_view(text).substr(n / 3);
    const auto both = Sha1Two(a, b);
    ASSERT_EQ(Hex(both[0]), Hex(Sha1(a, false))) << n;
    ASSERT_EQ(Hex(both[1]), Hex(Sha1(b, false))) << n;
  }
}

TEST(AppCacheShard, NamesAreTwoLowerCaseHexDigits) {
  for (const char* name : {"appinfo_00.vdf", "appinfo_ff.vdf", "appinfo_3a.vdf"}) EXPECT_TRUE(IsShardName(name)) << name;
  for (const char* name : {"appinfo_FF.vdf", "appinfo_0.vdf", "appinfo_100.vdf", "appinfo_0g.vdf", "appinfo_00.vdf.tmp",
                           "appinfo.vdf", "packageinfo_00.vdf", "appinfo_00.VDF"})
    EXPECT_FALSE(IsShardName(name)) << name;
}

// Shards written by a writer of their own (the fuzz target's seeds, made
// with Python's zlib and hashlib), so the layout is not only this reader's
// and this writer's shared idea of it.
TEST(AppCacheShard, ShardsWrittenElsewhereRead) {
  const std::string seeds = VX_FIXTURES "/../fuzz/seeds/appinfo_shard/";
  TAppCommons found;
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "two_apps.vdf"), {10, 266, 30}, &found), TShardState::Read);
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "three_no_facts.vdf"), {10, 266, 30}, &found),
            TShardState::Read);
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "empty.vdf"), {10, 266, 30}, &found), TShardState::Read);
  ASSERT_EQ(found.size(), 3u);
  const TAppCommon ten = found.at(10);
  EXPECT_EQ(ten.Name, "Ten");
  EXPECT_EQ(ten.Type, "Game");
  EXPECT_EQ(ten.DeckCategory, 3);
  EXPECT_EQ(ten.Genres, (std::vector<int>{1}));
  EXPECT_EQ(ten.Categories, (std::vector<int>{9}));
  EXPECT_EQ(found.at(266).Type, "Tool");
  EXPECT_EQ(found.at(30).Name, "Thirty");
  // The same writer's lies: two records' offsets swapped (checksums made
  // again), and a header of another universe, which the shard alone cannot
  // tell but says to the reader of its set.
  TAppCommons none;
  std::string why;
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "records_swapped.vdf"), {10, 266}, &none, &why),
            TShardState::Damaged);
  EXPECT_EQ(why, "a record describes another app than its index entry");
  EXPECT_TRUE(none.empty());
  TShardIdentity identity;
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "other_universe.vdf"), {10}, &none, &why, nullptr, 10, &identity),
            TShardState::Read);
  EXPECT_EQ(identity, (TShardIdentity{.Universe = 2, .Index = 10, .Count = 256}));
  EXPECT_EQ(ReadAppInfoShard(test::ReadWholeFile(seeds + "two_apps.vdf"), {10}, &none, &why, nullptr, 11),
            TShardState::Damaged)
      << "a shard read where shard 0x0b belongs";
  EXPECT_EQ(why, "its header says it is shard 0a");
}

uint32_t Field(const std::string& shard, int i) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= uint32_t(uint8_t(shard[size_t(4 * i + b)])) << (8 * b);
  return v;
}
void SetField(std::string& shard, int i, uint32_t v) {
  for (int b = 0; b < 4; ++b) shard[size_t(4 * i + b)] = char(v >> (8 * b));
}

// Header fields, as 32-bit words: 4 entries, 5 index bytes, 6 keys, 7 key
// table bytes, 8 data bytes. Index record 0 follows at word 11: its id,
// offset, size and n.
enum { Entries = 4, IndexBytes = 5, Keys = 6, KeyBytes = 7, DataBytes = 8 };

// Where the data area, and so the first record's SHA-1, starts.
size_t DataAt(const std::string& shard) { return 44 + size_t{Field(shard, IndexBytes)} + Field(shard, KeyBytes); }

// Apps with every value the reader takes, in both number forms, an unknown
// value type, padding and names in other scripts.
std::vector<test::TAppInfoEntry> Described() {
  std::vector<test::TAppInfoEntry> apps;
  for (uint32_t i = 0; i < 40; ++i) {
    test::TAppInfoEntry app{.AppId = 10 + i * 37, .Type = i % 7 == 3 ? "Tool" : i % 5 == 1 ? "Demo" : "Game"};
    app.Name = i % 3 == 0 ? "Игра " + std::to_string(i) : i % 3 == 1 ? "ゲーム" + std::to_string(i) : "";
    app.Padding = i * 11;
    if (i % 2) app.DeckCategory = int(i % 4);
    if (i % 3) app.ControllerSupport = i % 2 ? "full" : "Partial";
    if (i % 4 != 2) app.Genres = {int(1 + i % 5), 23};
    if (i % 3 != 1) app.StoreTags = {1716, int(492 + i), 3871};
    if (i % 5) app.ReviewPercentage = int(i * 2);
    if (i % 6 != 5) app.Categories = std::vector<int>(i % 3, 0);
    if (app.Categories)
      for (size_t k = 0; k < app.Categories->size(); ++k) (*app.Categories)[k] = int(k * 7 + 2);
    app.NumbersAsText = i % 4 == 0;
    app.UnknownTypeAfterType = i == 9;
    apps.push_back(app);
  }
  return apps;
}

void WriteShards(const test::TTempDir& root, const std::string& steam,
                 const std::map<std::string, std::string>& shards) {
  for (const auto& [name, bytes] : shards) root.Write(steam + "/appcache/appinfo/" + name, bytes);
}

// One description written once as the single file and once as shards, in
// several layouts, reads as the same data for every app.
TEST(AppCache, TheSameDataReadsTheSameFromTheSingleFileAndFromShards) {
  const test::TTempDir root;
  const std::vector<test::TAppInfoEntry> apps = Described();
  std::set<uint32_t> wanted;
  for (const auto& app : apps) wanted.insert(app.AppId);
  wanted.insert(999999); // in neither

  root.Write("Single/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, apps));
  const TAppCache single = ReadAppCache(root / "Single", wanted);
  ASSERT_EQ(single.Form, TAppCacheForm::SingleFile);
  ASSERT_TRUE(single.Commons);
  ASSERT_EQ(single.Commons->size(), apps.size());
  EXPECT_EQ(single.Commons->at(10).Name, "Игра 0");
  EXPECT_EQ(single.Commons->at(10 + 37).Genres, (std::vector<int>{2, 23}));
  EXPECT_EQ(single.Commons->at(10).StoreTags, (std::vector<int>{1716, 492, 3871})) << "most voted first, as written";
  EXPECT_TRUE(single.Commons->at(10 + 37).StoreTags.empty());

  const struct {
    const char* What;
    test::TShardLayout Layout;
  } layouts[] = {
      {"by id, 64 bytes of facts", {}},
      {"five shards, facts of 0, 100 and 7 bytes", {.FactBytes = {0, 100, 7}, .ShardOf = [](uint32_t id) { return id % 5; }}},
      {"all in shard ff", {.FactBytes = {1}, .ShardOf = [](uint32_t) { return 255u; }}},
  };
  for (const auto& layout : layouts) {
    const std::string steam = std::string("Shards ") + layout.What;
    WriteShards(root, steam, test::AppInfoShards(apps, layout.Layout));
    const TAppCache sharded = ReadAppCache(root / steam, wanted);
    EXPECT_EQ(sharded.Form, TAppCacheForm::Shards) << layout.What;
    EXPECT_EQ(sharded.ShardsFound, 256) << layout.What;
    EXPECT_EQ(sharded.ShardsRead, 256) << layout.What;
    EXPECT_TRUE(sharded.Troubles.empty()) << layout.What;
    ASSERT_TRUE(sharded.Commons) << layout.What;
    EXPECT_EQ(*sharded.Commons, *single.Commons) << layout.What;
  }
}

// Only what is asked for is read: a wanted app comes back, the others never
// join, and an unwanted record's damage is never seen.
TEST(AppCacheShard, OnlyTheWantedRecordsAreDecoded) {
  std::string shard = test::AppInfoShard(7, {{.AppId = 7, .Type = "Game"}, {.AppId = 263, .Type = "DLC"}});
  TAppCommons found;
  ASSERT_EQ(ReadAppInfoShard(shard, {263}, &found), TShardState::Read);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.at(263).Type, "DLC");
  // The first record's SHA-1 starts the data area: spoil it.
  found.clear();
  std::string spoiled = shard;
  spoiled[DataAt(spoiled)] ^= 1;
  EXPECT_EQ(ReadAppInfoShard(spoiled, {263}, &found), TShardState::Read) << "app 7 was not asked for";
  EXPECT_EQ(ReadAppInfoShard(spoiled, {7, 263}, &found), TShardState::Torn);
  EXPECT_EQ(ReadAppInfoShard(test::AppInfoShard(3, {}), {3}, &found), TShardState::Read) << "an empty shard";
}


const char* const OneAppUnknown = "1 of your installed apps has no Steam data yet, so it is not offered as a game: Steam "
                                  "is writing its app cache\n";

// The shard of the scan tests below, and the faults each reading sees.
std::string GoodShard() {
  return test::AppInfoShard(10, {{.AppId = 10, .Type = "Game", .Name = "Ten"}, {.AppId = 266, .Type = "Game"}},
                            {.FactBytes = {64, 3}});
}

struct TFault {
  const char* What;
  std::function<void(std::string&)> Spoil;
  TShardState State;
  const char* Why;
};

const std::vector<TFault>& Faults() {
  static const std::vector<TFault> faults = {
      {"cut short", [](std::string& s) { s.resize(s.size() - 5); }, TShardState::Torn,
       "its sizes do not add up to the file"},
      {"shorter than its header", [](std::string& s) { s.resize(30); }, TShardState::Torn, "shorter than its header"},
      {"still growing", [](std::string& s) { s += std::string(9, '\0'); }, TShardState::Torn,
       "its sizes do not add up to the file"},
      {"the header's CRC wrong", [](std::string& s) { s[40] ^= 1; }, TShardState::Torn,
       "its header's checksum does not match"},
      {"the index changed under its CRC", [](std::string& s) { s[44 + 16 + 5] ^= 1; }, TShardState::Torn,
       "its index's checksum does not match"},
      {"a record's KeyValues changed under its SHA-1", [](std::string& s) { s[DataAt(s) + 20 + 5] ^= 0x10; },
       TShardState::Torn,
       "a record's checksum does not match"},
      {"a newer format", [](std::string& s) { SetField(s, 0, 0x0756442B); }, TShardState::NewerFormat, "0x0756442B"},
      {"a newer format, short", [](std::string& s) { s = "\x2B\x44\x56\x07"; }, TShardState::NewerFormat,
       "0x0756442B"},
      {"not a shard", [](std::string& s) { SetField(s, 0, 0x12345678); }, TShardState::Damaged,
       "not an app cache shard, 0x12345678"},
      // Lies: each field changed and both checksums made to match it.
      {"entries past the index",
       [](std::string& s) { SetField(s, Entries, 1000), test::ResealShard(s); }, TShardState::Damaged,
       "more entries than its index holds"},
      {"one entry more than written",
       [](std::string& s) { SetField(s, Entries, Field(s, Entries) + 1), test::ResealShard(s); }, TShardState::Damaged,
       "an index record runs past the index"},
      {"one entry fewer",
       [](std::string& s) { SetField(s, Entries, Field(s, Entries) - 1), test::ResealShard(s); }, TShardState::Damaged,
       "its index is longer than its entries"},
      {"more keys than bytes", [](std::string& s) { SetField(s, Keys, 1u << 30), test::ResealShard(s); },
       TShardState::Damaged, "more keys than its key table holds"},
      {"one key more", [](std::string& s) { SetField(s, Keys, Field(s, Keys) + 1), test::ResealShard(s); },
       TShardState::Damaged, "its key table is shorter than its keys"},
      {"index bytes taken from the key table",
       [](std::string& s) {
         SetField(s, IndexBytes, Field(s, IndexBytes) + 4), SetField(s, KeyBytes, Field(s, KeyBytes) - 4);
         test::ResealShard(s);
       },
       TShardState::Damaged, "its index is longer than its entries"},
      {"a record's offset past the data",
       [](std::string& s) { SetField(s, 11 + 1, Field(s, DataBytes)), test::ResealShard(s); }, TShardState::Damaged,
       "a record lies outside the data area"},
      {"a record's size past the data",
       [](std::string& s) { SetField(s, 11 + 2, 0xFFFFFFF0u), test::ResealShard(s); }, TShardState::Damaged,
       "a record lies outside the data area"},
      // Records 0 and 1 (at word 11, and after record 0's 64 bytes of facts)
      // swapped in the index: each entry points at the other app's record.
      {"two records' offsets and sizes swapped",
       [](std::string& s) {
         const int second = 11 + 4 + 64 / 4;
         const uint32_t offset = Field(s, 11 + 1), size = Field(s, 11 + 2);
         SetField(s, 11 + 1, Field(s, second + 1)), SetField(s, 11 + 2, Field(s, second + 2));
         SetField(s, second + 1, offset), SetField(s, second + 2, size);
         test::ResealShard(s);
       },
       TShardState::Damaged, "a record describes another app than its index entry"},
      {"facts past the index",
       [](std::string& s) { SetField(s, 11 + 3, 0x00FFFFFF), test::ResealShard(s); }, TShardState::Damaged,
       "an index record runs past the index"},
  };
  return faults;
}

TEST(AppCacheShard, EachFaultOrLieHasItsStateAndTakesNothing) {
  const std::string good = GoodShard();
  TAppCommons found;
  ASSERT_EQ(ReadAppInfoShard(good, {10, 266}, &found), TShardState::Read);
  ASSERT_EQ(found.size(), 2u);
  for (const TFault& fault : Faults()) {
    std::string shard = good;
    fault.Spoil(shard);
    TAppCommons taken;
    std::string why;
    EXPECT_EQ(ReadAppInfoShard(shard, {10, 266}, &taken, &why), fault.State) << fault.What << ": " << why;
    EXPECT_EQ(why, fault.Why) << fault.What;
    EXPECT_TRUE(taken.empty()) << fault.What << ": nothing of a shard not read whole";
  }
}

// A key index past the shard's own table, in a record whose SHA-1 holds.
TEST(AppCacheShard, AKeyIndexPastItsOwnTableRefusesTheShard) {
  // Shard A uses fewer keys than shard B: B's record read with A's table
  // would point past it, and so does any index past the table.
  std::string shard = test::AppInfoShard(1, {{.AppId = 1, .Type = "Game"}});
  const size_t dataAt = DataAt(shard);
  // The record's first key is "appinfo", index 0, after the section byte.
  std::string kv = shard.substr(dataAt + 20);
  ASSERT_EQ(kv[0], '\0');
  kv[1] = char(0xFF), kv[2] = char(0xFF);
  const TSha1 sha = Sha1(kv);
  shard = shard.substr(0, dataAt) + std::string(sha.begin(), sha.end()) + kv;
  TAppCommons found;
  std::string why;
  EXPECT_EQ(ReadAppInfoShard(shard, {1}, &found, &why), TShardState::Damaged);
  EXPECT_EQ(why, "a record's KeyValues are damaged");
  EXPECT_TRUE(found.empty());
}

// The bounds hold over all shards together: a shard of three million keys
// is within them alone, the second such one passes them and is refused.
TEST(AppCacheShard, TheKeyTableBoundHoldsOverAllShards) {
  constexpr uint32_t keys = 3u << 20; // empty keys, a byte each
  std::string shard = test::AppInfoShard(0, {});
  SetField(shard, Keys, keys), SetField(shard, KeyBytes, keys);
  shard += std::string(keys, '\0');
  test::ResealShard(shard);
  TShardBudget spent;
  std::string why;
  EXPECT_EQ(ReadAppInfoShard(shard, {1}, nullptr, &why, &spent), TShardState::Read) << why;
  EXPECT_EQ(ReadAppInfoShard(shard, {1}, nullptr, &why, &spent), TShardState::Damaged);
  EXPECT_EQ(why, "larger than any app cache Steam writes");
  EXPECT_EQ(ReadAppInfoShard(shard, {1}, nullptr, &why), TShardState::Read) << "each reading has its own budget";
}

// A Steam folder with three games installed, 10 and 30 games and 20 a tool,
// each in a shard of its own (0x0a, 0x14, 0x1e).
class AppCacheScan : public ::testing::Test {
protected:
  void SetUp() override {
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    ClearNotices();
    StoreBase = Store.Base();
    StoreSettings = TStoreSettings{};
    Store.SetDefaultImage(460);
    SteamPath = Root / "Steam";
    for (const int id : {10, 20, 30})
      Root.Write("Steam/steamapps/appmanifest_" + std::to_string(id) + ".acf",
                 test::Manifest(std::to_string(id), "Game " + std::to_string(id)));
    std::filesystem::remove_all(UserCacheFolder());
  }
  void TearDown() override {
    StoreSettings = TStoreSettings{};
    std::filesystem::remove_all(UserCacheFolder());
    ClearNotices();
  }
  static std::vector<test::TAppInfoEntry> Apps(const std::string& prefix) {
    return {{.AppId = 10, .Type = "Game", .Name = prefix + "Ten"},
            {.AppId = 20, .Type = "Tool", .Name = prefix + "Twenty"},
            {.AppId = 30, .Type = "Game", .Name = prefix + "Thirty"}};
  }
  // Writes the shards, `spoil` applied to each by name first.
  void WriteShards(const std::function<void(const std::string&, std::string&)>& spoil = {}, int64_t age = 0) {
    for (auto [name, bytes] : test::AppInfoShards(Apps(""))) {
      if (spoil) spoil(name, bytes);
      Age(Root.Write("Steam/appcache/appinfo/" + name, bytes), age);
    }
  }
  void WriteSingle(int64_t age = 0) { Age(Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, Apps("Old "))), age); }
  static void Age(const std::string& path, int64_t seconds) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
  }
  static void Pin(const std::string& path) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type(std::chrono::seconds(1700000000)));
  }
  std::string RunScan() {
    ScanFinished = 0;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }
  // Each app the scan has data on, as "id name".
  static std::vector<std::string> Known() {
    const std::lock_guard guard(GameListLock);
    std::vector<std::string> known;
    for (const auto& [id, common] : PickData.Facts) known.push_back(std::to_string(id) + " " + common.Name);
    return known;
  }
  static std::string Said() {
    std::string said;
    for (const TNotice& notice : Notices()) said += notice.Text + "\n";
    return said;
  }

  test::TTempDir Root;
  test::TFakeStore Store;
};

TEST_F(AppCacheScan, TheNewerFormIsReadAndTheOtherPassedOver) {
  const struct {
    const char* What;
    int64_t ShardsAge, SingleAge; // seconds; -1: not written
    std::vector<std::string> Known;
    const char* Line;
  } cases[] = {
      {"shards alone", 0, -1, {"10 Ten", "30 Thirty"}, "App data read from appcache/appinfo: 256 of 256 shards\r\n"},
      {"the single file alone", -1, 0, {"10 Old Ten", "30 Old Thirty"}, "App data read from appcache/appinfo.vdf\r\n"},
      {"shards newer", 100, 5000, {"10 Ten", "30 Thirty"},
       "App data read from appcache/appinfo: 256 of 256 shards; appinfo.vdf is older and was passed over\r\n"},
      {"the single file newer", 5000, 100, {"10 Old Ten", "30 Old Thirty"},
       "App data read from appcache/appinfo.vdf; the shards in appcache/appinfo are older and were passed over\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    if (c.ShardsAge >= 0) WriteShards({}, c.ShardsAge);
    if (c.SingleAge >= 0) WriteSingle(c.SingleAge);
    const std::string printed = RunScan();
    EXPECT_EQ(Known(), c.Known) << c.What;
    EXPECT_NE(printed.find(c.Line), std::string::npos) << c.What << "\n" << printed;
    EXPECT_NE(printed.find("Left out 1 of 3 installed apps: 1 not games (Tool 1)"), std::string::npos) << c.What;
    EXPECT_EQ(Said(), "") << c.What;
  }
}

TEST_F(AppCacheScan, ATieGoesToTheShards) {
  WriteShards();
  WriteSingle();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root / "Steam/appcache"))
    if (entry.is_regular_file()) Pin(entry.path().string());
  RunScan();
  EXPECT_EQ(Known(), (std::vector<std::string>{"10 Ten", "30 Thirty"}));
}

// The cache is read while the manifests are, for the apps their file names
// name; a manifest renamed by hand is still asked about, after.
TEST_F(AppCacheScan, AManifestNotNamedForItsAppStillGetsItsData) {
  for (const bool shards : {true, false}) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    if (shards) WriteShards();
    else WriteSingle();
    std::filesystem::rename(Root / "Steam/steamapps/appmanifest_30.acf", Root / "Steam/steamapps/appmanifest_copy.acf");
    std::filesystem::rename(Root / "Steam/steamapps/appmanifest_20.acf", Root / "Steam/steamapps/appmanifest_99.acf");
    const std::string printed = RunScan();
    const std::string prefix = shards ? "" : "Old ";
    EXPECT_EQ(Known(), (std::vector<std::string>{"10 " + prefix + "Ten", "30 " + prefix + "Thirty"})) << shards;
    EXPECT_NE(printed.find("Left out 1 of 3 installed apps: 1 not games (Tool 1)"), std::string::npos)
        << shards << "\n" << printed;
    std::filesystem::rename(Root / "Steam/steamapps/appmanifest_copy.acf", Root / "Steam/steamapps/appmanifest_30.acf");
    std::filesystem::rename(Root / "Steam/steamapps/appmanifest_99.acf", Root / "Steam/steamapps/appmanifest_20.acf");
  }
}

// One spoiled shard costs its own app only, and one line says which.
TEST_F(AppCacheScan, ATornOrLyingShardCostsItsOwnAppsAndIsSaid) {
  for (const TFault& fault : Faults()) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    ClearNotices();
    WriteShards([&](const std::string& name, std::string& bytes) {
      if (name != "appinfo_0a.vdf") return;
      // The same fault on this shard's own bytes.
      const std::string good = GoodShard();
      bytes = good;
      fault.Spoil(bytes);
    });
    const std::string printed = RunScan();
    EXPECT_EQ(Known(), (std::vector<std::string>{"30 Thirty"})) << fault.What;
    std::string line;
    // A shard being written is said by what it costs: game 10's data.
    if (fault.State == TShardState::Torn)
      line = OneAppUnknown;
    else if (fault.State == TShardState::Damaged)
      line = std::string("Steam's app cache: appinfo_0a.vdf is damaged (") + fault.Why +
             "); the apps in it are unknown until Steam writes it again and Refresh reads it\n";
    else
      line = std::string("Steam's app cache is in a newer format than this Vorlamix reads (appinfo_0a.vdf, ") +
             fault.Why + "): the apps in those shards are taken as unknown\n";
    EXPECT_EQ(Said(), line) << fault.What;
    EXPECT_NE(printed.find("App data read from appcache/appinfo: 255 of 256 shards"), std::string::npos)
        << fault.What << "\n" << printed;
  }
}

TEST_F(AppCacheScan, SeveralTornShardsAreOneLine) {
  WriteShards([](const std::string& name, std::string& bytes) {
    if (name < "appinfo_f0.vdf") return;
    bytes.resize(bytes.size() - 1);
  });
  const std::string printed = RunScan();
  EXPECT_EQ(Known(), (std::vector<std::string>{"10 Ten", "30 Thirty"}));
  // None of the player's apps is in them: the log names them, the window
  // has nothing to say.
  EXPECT_NE(printed.find("Steam's app cache: appinfo_f0.vdf, appinfo_f1.vdf, appinfo_f2.vdf, appinfo_f3.vdf and 12 more "
                         "are being written or cut short; the apps in them are unknown"),
            std::string::npos)
      << printed;
  EXPECT_EQ(Said(), "");
}

// Names as Steam shows them in the player's language, from either form; the
// English name stays for a search, and an app without one keeps its own.
TEST_F(AppCacheScan, TheNameInThePlayersLanguageIsShownAndTheEnglishOneKept) {
  const std::vector<test::TAppInfoEntry> apps = {
      {.AppId = 10, .Type = "Game", .Name = "Ten", .LocalizedNames = {{"russian", "Десять"}, {"schinese", "十"}}},
      {.AppId = 20, .Type = "Tool", .Name = "Twenty"},
      {.AppId = 30, .Type = "Game", .Name = "Thirty", .LocalizedNames = {{"german", "Dreißig"}}}};
  SetLocalizedNameLanguage("schinese");
  for (const bool shards : {true, false}) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    if (shards) {
      for (const auto& [name, bytes] : test::AppInfoShards(apps)) Root.Write("Steam/appcache/appinfo/" + name, bytes);
    } else {
      Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, apps));
    }
    RunScan();
    std::map<uint32_t, std::pair<std::string, std::string>> names;
    {
      const std::lock_guard guard(GameListLock);
      for (const auto& app : GameList) names[app->AppID] = {app->AppName, app->OtherName};
    }
    EXPECT_EQ(names[10], (std::pair<std::string, std::string>{"十", "Game 10"})) << shards << ": the manifest's name is the English one";
    EXPECT_EQ(names[30], (std::pair<std::string, std::string>{"Game 30", ""})) << shards << ": no name in Chinese";
  }
  SetLocalizedNameLanguage("");
  RunScan();
  const std::lock_guard guard(GameListLock);
  for (const auto& app : GameList) EXPECT_EQ(app->OtherName, "") << app->AppName;
}

TEST_F(AppCacheScan, NoAppDataAtAllIsSaidOnceWithWhatItCosts) {
  const struct {
    const char* What;
    std::function<void()> Lay;
    std::string Said;
  } cases[] = {
      {"nothing there", [] {},
       "Steam's app data is missing (no appcache/appinfo.vdf, no shards in appcache/appinfo): the filters (deck, "
       "controller, genre, reviews, players) have no data to go by, games not installed cannot be found, the card "
       "shows no genres, reviews or Deck rating, and games without a picture are left out\n"},
      {"only files that are no shards",
       [this] {
         Root.Write("Steam/appcache/appinfo/appinfo_00.vdf.tmp", "x");
         Root.Write("Steam/appcache/appinfo/appinfo_FF.vdf", GoodShard());
       },
       "Steam's app data is missing (no appcache/appinfo.vdf, no shards in appcache/appinfo): the filters (deck, "
       "controller, genre, reviews, players) have no data to go by, games not installed cannot be found, the card "
       "shows no genres, reviews or Deck rating, and games without a picture are left out\n"},
      {"every shard of a newer format",
       [this] { WriteShards([](const std::string&, std::string& bytes) { SetField(bytes, 0, 0x0756442B); }); },
       "Steam's app cache is in a newer format than this Vorlamix reads (appinfo_00.vdf, 0x0756442B): the apps in "
       "those shards are taken as unknown\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    ClearNotices();
    c.Lay();
    RunScan();
    EXPECT_TRUE(Known().empty()) << c.What;
    EXPECT_EQ(Said(), c.Said) << c.What;
    RunScan();
    EXPECT_EQ(Notices().size(), 1u) << c.What << ": said once, however many scans";
  }
}

// The ids of the games listed, in id order.
std::vector<TAppId> Listed() {
  const std::lock_guard guard(GameListLock);
  std::vector<TAppId> ids;
  for (const auto& app : GameList) ids.push_back(app->AppID);
  std::sort(ids.begin(), ids.end());
  return ids;
}


// The shards are one set as their headers say, each where its name puts it:
// one missing, one renamed, one of another universe or another count each
// cost their apps, and an app whose data is unknown is never listed as a
// game on a guess. Steam's redistributables (228980, a Config, no tool
// manifest) stand in shard 0x74.
TEST_F(AppCacheScan, TheShardsAreOneSetInEveryFieldTheirHeadersSay) {
  Root.Write("Steam/steamapps/appmanifest_228980.acf", test::Manifest("228980", "Steamworks Common Redistributables"));
  std::vector<test::TAppInfoEntry> apps = Apps("");
  apps.push_back({.AppId = 228980, .Type = "Config", .Name = "Steamworks Common Redistributables"});
  const std::string damaged = "Steam's app cache: appinfo_0a.vdf is damaged (";
  const std::string unknownUntil = "); the apps in it are unknown until Steam writes it again and Refresh reads it\n";
  const struct {
    const char* What;
    std::function<void(std::map<std::string, std::string>&)> Spoil;
    const char* Line;
    std::vector<TAppId> Listed;
    std::string Said;
  } cases[] = {
      {"whole", [](auto&) {}, "256 of 256 shards", {10, 30}, ""},
      {"appinfo_74.vdf missing", [](auto& shards) { shards.erase("appinfo_74.vdf"); }, "255 of 256 shards", {10, 30},
       OneAppUnknown},
      {"appinfo_0a.vdf holding shard 0x0b's bytes, 0x0b missing",
       [](auto& shards) { shards["appinfo_0a.vdf"] = shards["appinfo_0b.vdf"], shards.erase("appinfo_0b.vdf"); },
       "254 of 256 shards", {30}, damaged + "its header says it is shard 0b" + unknownUntil + OneAppUnknown},
      {"appinfo_0a.vdf of another universe",
       [](auto& shards) { SetField(shards["appinfo_0a.vdf"], 1, 2), test::ResealShard(shards["appinfo_0a.vdf"]); },
       "255 of 256 shards", {30},
       damaged + "its header says universe 2 of 256 shards, the others' universe 1 of 256" + unknownUntil},
      {"appinfo_0a.vdf of a set of 128",
       [](auto& shards) { SetField(shards["appinfo_0a.vdf"], 3, 128), test::ResealShard(shards["appinfo_0a.vdf"]); },
       "255 of 256 shards", {30},
       damaged + "its header says universe 1 of 128 shards, the others' universe 1 of 256" + unknownUntil},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    ClearNotices();
    std::map<std::string, std::string> shards = test::AppInfoShards(apps);
    c.Spoil(shards);
    for (const auto& [name, bytes] : shards) Root.Write("Steam/appcache/appinfo/" + name, bytes);
    const std::string printed = RunScan();
    EXPECT_NE(printed.find(std::string("App data read from appcache/appinfo: ") + c.Line + "\r\n"), std::string::npos)
        << c.What << "\n" << printed;
    EXPECT_EQ(Listed(), c.Listed) << c.What;
    EXPECT_EQ(Said(), c.Said) << c.What;
  }
  std::filesystem::remove(Root / "Steam/steamapps/appmanifest_228980.acf");
}

// A shard Steam is writing is said by what it costs, and the notice goes
// with the Refresh that finds the shard whole.
TEST_F(AppCacheScan, ATornShardIsSaidByWhatItCostsUntilARefreshReadsItWhole) {
  WriteShards([](const std::string& name, std::string& bytes) {
    if (name == "appinfo_0a.vdf" || name == "appinfo_1e.vdf") bytes.resize(bytes.size() - 3);
  });
  const std::string printed = RunScan();
  EXPECT_EQ(Listed(), std::vector<TAppId>{}) << "10 and 30 are unknown, 20 a tool";
  EXPECT_EQ(Said(), "2 of your installed apps have no Steam data yet, so they are not offered as games: Steam is "
                    "writing its app cache\n");
  EXPECT_NE(printed.find("appinfo_0a.vdf and appinfo_1e.vdf are being written or cut short"), std::string::npos)
      << "the files are named in the log\n" << printed;
  WriteShards();
  RunScan();
  EXPECT_EQ(Listed(), (std::vector<TAppId>{10, 30}));
  EXPECT_EQ(Said(), "") << "no notice about a cache that is whole again";
}

// When the newer form gives no app data at all, the older one, whole, is
// read and the notice says so; an older one not whole is not taken.
TEST_F(AppCacheScan, WhenTheNewerFormGivesNothingTheOlderWholeOneIsRead) {
  const auto tear = [](const std::string&, std::string& bytes) { bytes.resize(bytes.size() - 1); };
  const struct {
    const char* What;
    std::function<void()> Lay;
    std::vector<std::string> Known;
    std::string Said;
  } cases[] = {
      {"every shard torn, appinfo.vdf older", [&] { WriteShards(tear, 100), WriteSingle(5000); },
       {"10 Old Ten", "30 Old Thirty"},
       "Steam's newer app cache (appcache/appinfo) could not be read; the older one (appcache/appinfo.vdf) was read "
       "instead, and what Steam changed since is missing from it\n"},
      {"appinfo.vdf newer and damaged, the shards older",
       [&] {
         WriteShards({}, 5000);
         Age(Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, Apps("Old ")).substr(0, 100)), 100);
       },
       {"10 Ten", "30 Thirty"},
       "Steam's newer app cache (appcache/appinfo.vdf) could not be read; the older one (appcache/appinfo) was read "
       "instead, and what Steam changed since is missing from it\n"},
      {"appinfo.vdf newer and damaged, the older shards not whole",
       [&] {
         WriteShards([](const std::string& name, std::string& bytes) {
           if (name == "appinfo_0a.vdf") bytes.resize(bytes.size() - 1);
         }, 5000);
         Age(Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, Apps("Old ")).substr(0, 100)), 100);
       },
       {}, "Steam's appinfo.vdf could not be read (damaged): tools and other apps are told from games by their tool "
           "manifests alone, and games without a picture are left out\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Root / "Steam/appcache");
    ClearNotices();
    c.Lay();
    RunScan();
    EXPECT_EQ(Known(), c.Known) << c.What;
    EXPECT_EQ(Said(), c.Said) << c.What;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_SANITIZED 1
#endif
#endif

// Memory running out in a reading thread ends that thread's reading, never
// the program: the scan goes on without app data and says so. A shard whose
// one wanted record claims 200 MB (its sizes add up to a sparse file of
// that size) is read in a child process whose address space cannot hold it.
TEST_F(AppCacheScan, MemoryRunningOutWhileReadingEndsTheReadingNotTheProgram) {
#ifdef VX_SANITIZED
  GTEST_SKIP() << "the sanitizers' allocators reserve their address space up front and end the program on failure";
#else
  WriteShards();
  constexpr uint32_t recordBytes = 200u << 20;
  std::string index;
  for (const uint32_t v : {10u, 0u, recordBytes, 0u}) index.append(reinterpret_cast<const char*>(&v), 4); // little-endian hosts
  std::string header;
  for (const uint32_t v : {0x0756442Au, 1u, 255u, 256u, 1u, 16u, 0u, 0u, recordBytes, Crc32(index)})
    header.append(reinterpret_cast<const char*>(&v), 4);
  const uint32_t headerCrc = Crc32(header);
  header.append(reinterpret_cast<const char*>(&headerCrc), 4);
  const std::string big = Root.Write("Steam/appcache/appinfo/appinfo_ff.vdf", header + index);
  std::filesystem::resize_file(big, 44 + 16 + uint64_t{recordBytes});
  StoreSettings.Offline = true;
  const std::vector<int> codes = test::RunInChildren({0, 1}, [this](int which) {
    // Room for what the process holds now and a little more, never 200 MB.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    if (pages == 0) return 10;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{120} << 20);
    const rlimit room{limit, limit};
    if (setrlimit(RLIMIT_AS, &room) != 0) return 11;
    if (which == 1) {
      // Two threads, the big shard in the helper's half.
      const TAppCache cache = ReadAppCache(SteamPath, {10, 30}, 2);
      return !cache.Commons ? 0 : 12;
    }
    RunScan();
    if (ScanFinished.load() != 1) return 13;
    return Said().find("There was not enough memory to read Steam's app cache") != std::string::npos ? 0 : 14;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "-1: the child ended by a signal";
#endif
}

} // namespace
} // namespace vorlamix
