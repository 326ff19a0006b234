// Where pictures come from and which apps are games: Steam's picture cache,
// our own cache, appinfo.vdf, tool manifests, install state, and a store
// that throttles or refuses.
#include "assets/Assets.h"
#include "tests/support/TestSettings.h"
#include "games/HeaderPicture.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "steamlib/AppInfo.h"
#include "steamlib/LibraryCache.h"
#include "tests/support/Decoded.h"
#include "tests/support/AppInfoWriter.h"
#include "tests/support/Children.h"
#include "tests/support/ShortcutsWriter.h"
#include "tests/support/FakeSteam.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace vorlamix {
namespace {

using test::Manifest;

// The numbers the readable kinds of appinfo.vdf begin with. The lowest byte comes first in the
// file, which is why tests below make an unknown format by changing byte 0.
constexpr uint32_t Formats[] = {0x07564427, 0x07564428, 0x07564429};

// Cuts the answer down to id and type so a test can compare the whole map at once: an entry too
// many fails just as a missing one does.
std::map<uint32_t, std::string> Types(const TAppCommons& commons) {
  std::map<uint32_t, std::string> types;
  for (const auto& [id, common] : commons) types[id] = common.Type;
  return types;
}

TEST(AppInfo, TypesOfTheWantedAppsInEveryFormat) {
  for (const uint32_t magic : Formats) {
    const std::string file =
        test::AppInfoFile(magic, {{10, "Game"}, {20, "Tool", 5000}, {30, "game"}, {40, "DLC"}, {50, "Demo"}});
    // A wanted id the file does not describe is simply absent from the map; it does not turn the
    // whole answer into none.
    const auto commons = ReadAppCommon(file, {10, 20, 40, 50, 99});
    ASSERT_TRUE(commons) << std::hex << magic;
    EXPECT_EQ(Types(*commons), (std::map<uint32_t, std::string>{{10, "Game"}, {20, "Tool"}, {40, "DLC"}, {50, "Demo"}}))
        << std::hex << magic << ": 30 is not wanted, 99 not described";
    EXPECT_EQ(commons->at(40).Name, "App 40");
  }
  // Types come in differing case, as "Game" and "game" in the file above, so the comparison
  // ignores it. An empty type is not playable.
  EXPECT_TRUE(IsPlayableType("GAME"));
  EXPECT_TRUE(IsPlayableType("demo"));
  EXPECT_TRUE(IsPlayableType("Beta")) << "playtests are played like games";
  EXPECT_FALSE(IsPlayableType("Tool"));
  EXPECT_FALSE(IsPlayableType(""));
}

TEST(AppInfo, DamagedFilesGiveNoAnswerAndNeverReadPastTheirEnd) {
  const std::string good = test::AppInfoFile(0x07564429, {{10, "Game"}, {20, "Tool"}});
  struct TCase {
    std::string why, bytes;
  };
  // The next three start from a well-formed file and overwrite one number each, so that number
  // alone is the reason for refusal.
  std::string badIndex = good;
  badIndex[good.size() - 6] = '\x7f'; // the string table's count grows past its strings
  std::string hugeSize = test::AppInfoFile(0x07564428, {{10, "Game"}});
  // Read lowest byte first, these four make 0x7FFFFFFF: the first entry claims 2147483647 bytes in
  // a file that holds two small fields' worth, and stepping over it by that size would land far
  // outside.
  hugeSize[12] = '\xff', hugeSize[13] = '\xff', hugeSize[14] = '\xff', hugeSize[15] = '\x7f';
  std::string badTable = good;
  // With its three lowest bytes at 0xFF the offset is at least 16777215, well beyond the end of a
  // file of two small entries.
  badTable[8] = '\xff', badTable[9] = '\xff', badTable[10] = '\xff'; // the table's offset points past the end
  const TCase cases[] = {
      {"empty", ""},
      {"unknown magic", "\x26\x44\x56\x07\x01\x00\x00\x00\x00\x00\x00\x00"},
      {"a string table whose count is a lie", badIndex},
      {"an entry larger than the file", hugeSize},
      {"a string table past the end", badTable},
  };
  for (const TCase& c : cases) EXPECT_FALSE(ReadAppCommon(c.bytes, {10, 20})) << c.why;
  // Every cut of a good file: an answer or none, never a crash (ASan runs this).
  for (const uint32_t magic : Formats) {
    const std::string file = test::AppInfoFile(magic, {{10, "Game"}, {20, "Tool"}});
    // The lengths run from 0 to one byte short of the whole, so each field is cut through at some
    // step.
    for (size_t cut = 0; cut < file.size(); ++cut) (void)ReadAppCommon(std::string_view(file).substr(0, cut), {10, 20});
  }
}

// A value of a type this reader does not know costs the rest of its own
// entry, not the file; a file of an unknown format says so.
TEST(AppInfo, AnUnknownValueTypeSkipsItsEntryOnlyAndAnUnknownFormatSaysWhy) {
  for (const uint32_t magic : Formats) {
    test::TAppInfoEntry future{10, "Game"};
    // The unknown value comes after the type, so the type already read still stands and 10 stays
    // in the answer as Game. 20 and 30 behind it are reached because an entry's size says where
    // the next one begins.
    future.UnknownTypeAfterType = true;
    const std::string file = test::AppInfoFile(magic, {future, {20, "Tool"}, {30, "Demo"}});
    // Filled beforehand to show that a successful read clears the reason, so a caller may use one
    // string for several reads.
    std::string why = "not cleared";
    const auto commons = ReadAppCommon(file, {10, 20, 30}, &why);
    ASSERT_TRUE(commons) << std::hex << magic;
    EXPECT_EQ(Types(*commons), (std::map<uint32_t, std::string>{{10, "Game"}, {20, "Tool"}, {30, "Demo"}})) << std::hex << magic;
    EXPECT_EQ(why, "");
  }
  std::string next = test::AppInfoFile(0x07564429, {{10, "Game"}});
  // Byte 0 is the lowest of the number, so this turns 0x07564429 into 0x0756442A, which the
  // message then names.
  next[0] = '\x2A';
  std::string why;
  EXPECT_FALSE(ReadAppCommon(next, {10}, &why));
  EXPECT_EQ(why, "a format not known here, 0x0756442A");
}

// The file is read in pieces, the entries not asked about stepped over by
// their size: the same answer as from the bytes in memory, wanted entries
// lying across the reader's pieces included.
TEST(AppInfo, TheFileReadInPiecesGivesWhatItsBytesGive) {
  std::vector<test::TAppInfoEntry> apps;
  // The third value differs for each id, from 90007 for 1 to 90280 for 40. Ids that divide by
  // three are tools, 21 among them, which the check on its type relies on.
  for (uint32_t id = 1; id <= 40; ++id) apps.push_back({id, id % 3 ? "Game" : "Tool", 90000 + 7 * id});
  for (const uint32_t magic : Formats) {
    const test::TTempDir dir;
    const std::string bytes = test::AppInfoFile(magic, apps);
    const std::string file = dir.Write("appinfo.vdf", bytes);
    // Nine ids, but 99 lies beyond the 40 written, hence the eight entries expected.
    const std::set<uint32_t> wanted = {2, 3, 5, 8, 13, 21, 34, 40, 99};
    const auto fromFile = ReadAppCommonFile(file, wanted), fromBytes = ReadAppCommon(bytes, wanted);
    ASSERT_TRUE(fromFile) << std::hex << magic;
    EXPECT_EQ(*fromFile, *fromBytes) << std::hex << magic;
    EXPECT_EQ(fromFile->size(), 8u);
    EXPECT_EQ(fromFile->at(21).Type, "Tool");
    // Cut anywhere, the file gives no answer or the right one.
    for (const size_t cut : {size_t{20}, bytes.size() / 2, bytes.size() - 3}) {
      // Each cut loses something the reader needs: 20 bytes hold little more than the head, half
      // the file is without wanted entries such as 34 and 40, and even the last three bytes count.
      // The same path is written again, so each round reads the shortened file.
      dir.Write("appinfo.vdf", bytes.substr(0, cut));
      std::string why;
      EXPECT_FALSE(ReadAppCommonFile(file, wanted, &why)) << cut;
      EXPECT_EQ(why, "damaged");
    }
  }
  std::string why = "not cleared";
  // No file and a damaged file both give no answer; the reason tells them apart. It is empty here,
  // so a caller has nothing to report for a file that was never there.
  EXPECT_FALSE(ReadAppCommonFile("/nonexistent/appinfo.vdf", {1}, &why));
  EXPECT_EQ(why, "") << "a missing file is no fault";
}

TEST(FileReader, ReadsAnyRangeAcrossItsBufferAndNothingPastTheEnd) {
  const test::TTempDir dir;
  std::string bytes(10000, '\0');
  // The multiplier 7 is odd, so i * 7 goes through all 256 byte values and then repeats; adding i
  // / 256 shifts each block of 256 by one more. A read from the wrong block therefore gives other
  // bytes instead of passing by chance.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 256);
  const std::string file = dir.Write("f", bytes);
  // The buffer of 64 bytes is small beside the ranges below: 60+10 crosses its edge, 5+64 is as
  // long as the buffer but starts inside it, 100+5000 is many times larger, and 3+0 asks for
  // nothing and must still succeed.
  TFileReader reader(file, 64);
  ASSERT_TRUE(reader.Open());
  EXPECT_EQ(reader.Size(), 10000u);
  for (const auto& [offset, count] : std::vector<std::pair<size_t, size_t>>{
           {0, 10}, {60, 10}, {5, 64}, {9990, 10}, {100, 5000}, {3, 0}, {0, 10000}}) {
    // Filled with question marks so that bytes Read did not write show up in the comparison.
    std::string got(count, '?');
    ASSERT_TRUE(reader.Read(offset, got.data(), count)) << offset << "+" << count;
    EXPECT_EQ(got, bytes.substr(offset, count)) << offset << "+" << count;
  }
  char one = 0;
  std::string tail(6, '?');
  // 9995 + 6 is 10001 against a size of 10000: a range is read whole or refused, never shortened
  // to what is there.
  EXPECT_FALSE(reader.Read(9995, tail.data(), 6)) << "one byte past the end";
  // The offset is the largest 64-bit number, and adding the count of 1 wraps round to 0. A bounds
  // check that adds the two would take this range for one inside the file.
  EXPECT_FALSE(reader.Read(~uint64_t{0}, &one, 1));
  // The constructor takes any path; it is Open that reports a missing file or a folder.
  EXPECT_FALSE(TFileReader(dir / "missing").Open());
  EXPECT_FALSE(TFileReader(dir.Path().string()).Open()) << "a folder is no file";
}

// Runs the real scan against a Steam folder in a temporary place, a fake store over HTTP and an
// empty picture cache. A test first plants manifests, pictures and the store's answers, then calls
// RunScan, then reads the outcome from the globals GameList and StatusText, from the printed text
// and from the store's request count.
class Pictures : public ::testing::Test {
protected:
  // Root and Store are members, so they exist before SetUp runs, and their path and address can be
  // handed to the scan's globals here.
  void SetUp() override {
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    StoreBase = Store.Base();
    // Puts back the defaults, since tests change Offline and the limits on waiting and throttling.
    StoreSettings = TStoreSettings{};
    SteamPath = Root / "Steam";
    Root.MakeDir("Steam/steamapps");
    CacheFolder = UserCacheFolder();
    // Unlike Root, this folder is the same for each test. A picture kept as 1.picture by one would
    // serve app 1 in the next, and the store's request count there would come out too low.
    std::filesystem::remove_all(CacheFolder);
  }
  void TearDown() override {
    StoreSettings = TStoreSettings{};
    std::filesystem::remove_all(CacheFolder);
  }
  // Writes a manifest for an app named "Game <id>". The template has StateFlags 4 and an
  // installdir equal to the name; other values are put in by replacing that text. Installing an id
  // again overwrites its manifest.
  void Install(int appId, const std::string& stateFlags = "4", const std::string& installDir = "") {
    std::string text = Manifest(std::to_string(appId), "Game " + std::to_string(appId));
    // 17 is the length of the text replaced: the quoted key is 12, two tabs make 14, and "4" in
    // its quotes adds 3. Should the template's text change, find gives npos and replace throws, so
    // the test fails instead of running with the wrong flags.
    if (stateFlags != "4") text.replace(text.find("\"StateFlags\"\t\t\"4\""), 17, "\"StateFlags\"\t\t\"" + stateFlags + "\"");
    if (!installDir.empty()) text.replace(text.find("\"installdir\"\t\t\"Game " + std::to_string(appId) + "\""),
                                          16 + 5 + std::to_string(appId).size() + 1,
                                          "\"installdir\"\t\t\"" + installDir + "\"");
    Root.Write("Steam/steamapps/appmanifest_" + std::to_string(appId) + ".acf", text);
  }
  // Returns what the scan wrote to standard output, once the scan is over. Standard error is left
  // alone, so a test that wants it captures it around this call. ScanFinished is cleared first
  // because several tests scan more than once.
  std::string RunScan() {
    ScanFinished = 0;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }
  // The ids in the list, sorted: which games, whatever order the folder
  // listed their manifests in.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& app : GameList) ids.push_back(app->AppID);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The ids in the list as they stand (newest first), and as the last scan
  // listed the manifests (its slots keep their texts after it ends).
  static std::vector<int> ListOrder() {
    std::vector<int> ids;
    for (const auto& app : GameList) ids.push_back(app->AppID);
    return ids;
  }
  static std::vector<int> NewestFirstScanOrder(int count) {
    std::vector<int> ids;
    // Counts down because the list has the last manifest scanned at its front. count must not be
    // more than the manifests that scan found.
    for (int i = count - 1; i >= 0; --i) {
      const std::string& path = ManifestFiles[size_t(i)];
      // The id is what follows the last underscore, and atoi stops at the dot:
      // "appmanifest_620.acf" gives 620.
      ids.push_back(std::atoi(path.c_str() + path.rfind('_') + 1));
    }
    return ids;
  }

  test::TTempDir Root;
  test::TFakeStore Store;
  std::string CacheFolder;
};

TEST_F(Pictures, OnlyInstalledGamesAndDemosArePicked) {
  // Five apps, each decided by a different sign: 10 and 50 stay for their types, 20 goes as a
  // Tool, 30 for the toolmanifest.vdf in its folder and 40 for its state.
  for (const int id : {10, 20, 50}) Install(id);
  // appinfo.vdf below has no entry for 30, so its folder is what gives it away. The installdir
  // here and the folder name under common have to match, or the tool manifest would not be found.
  Install(30, "4", "Proton 9.0");
  Root.Write("Steam/steamapps/common/Proton 9.0/toolmanifest.vdf", "\"manifest\"\n{\n}\n");
  // 1026 is 1024 + 2, so the bit of value 4, which marks an app as fully installed, is not set.
  Install(40, "1026"); // update required, not fully installed
  Root.Write("Steam/appcache/appinfo.vdf", test::AppInfoFile(0x07564429, {{10, "Game"}, {20, "Tool"}, {50, "Demo"}}));
  Store.SetDefaultImage(460);
  const std::string printed = RunScan();
  EXPECT_EQ(Ids(), (std::vector<int>{10, 50})) << printed;
  EXPECT_NE(printed.find("Left out 3 of 5 installed apps: 1 not games (Tool 1); 1 tools or runtimes; 1 not fully installed\r\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(Store.RequestCount("/api/appdetails"), 2u) << "nothing is fetched for what is left out";
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(5)") << "the count stays one of manifest files";
}

TEST_F(Pictures, ADamagedOrUnknownAppInfoMeansNoTypeFilterAndSaysSo) {
  Install(10);
  Install(20);
  // With appinfo.vdf unreadable an app without a picture is left out, so both need one for the
  // list to show the missing type filter and nothing else.
  Store.SetDefaultImage(460);
  std::string file = test::AppInfoFile(0x07564428, {{10, "Game"}, {20, "Tool"}});
  std::string next = file;
  next[0] = '\x2A';
  const struct {
    std::string Bytes, Why;
  } cases[] = {{file.substr(0, file.size() - 9), "damaged"}, {next, "a format not known here, 0x0756442A"}};
  for (const auto& c : cases) {
    Root.Write("Steam/appcache/appinfo.vdf", c.Bytes);
    const std::string printed = RunScan();
    // 20 is a Tool in these bytes but stays listed: a file that cannot be read takes the filter
    // away, not the apps.
    EXPECT_EQ(Ids(), (std::vector<int>{10, 20})) << c.Why;
    EXPECT_NE(printed.find("Steam's appinfo.vdf could not be read (" + c.Why +
                           "): tools and other apps are told from games by their tool manifests alone, and games "
                           "without a picture are left out\r\n"),
              std::string::npos)
        << printed;
  }
}

// The scan lists Steam's picture cache once; a game whose names are not in
// the listing costs no look at all.
TEST(SteamPictureCache, ListedOnceAndOnlyListedNamesAreLookedAt) {
  const test::TTempDir root;
  const std::string steam = root / "Steam";
  // An empty listing differs from none: empty means that nothing is there, while a null listing
  // makes ReadSteamHeaderPicture look for itself, as the last check shows.
  EXPECT_EQ(ListSteamPictureCache(steam), TPictureNames{}) << "no folder: nothing there";
  root.Write("Steam/appcache/librarycache/10/header.jpg", "ten");
  root.Write("Steam/appcache/librarycache/20_Header.JPG", "twenty");
  const auto listed = ListSteamPictureCache(steam);
  ASSERT_TRUE(listed);
  // The listing covers the top folder alone: 10 is in it, the header.jpg inside 10 is not. Names
  // are put in lower case, so "20_Header.JPG" can be matched as "20_header.jpg".
  EXPECT_EQ(*listed, (TPictureNames{".", "..", "10", "20_header.jpg"})) << "in lower case";
  // Gives "-" where no picture was read, which none of the planted texts can be mistaken for. The
  // limit of 100 bytes is ample for them.
  const auto read = [&](int32_t id, const TPictureNames* names) {
    const auto bytes = ReadSteamHeaderPicture(steam, id, 100, names);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("-");
  };
  EXPECT_EQ(read(10, &*listed), "ten");
  // The picture is on disk but not in this listing. Getting nothing proves that the listing is
  // believed without a look at the disk.
  const TPictureNames stale; // listed before the picture came
  EXPECT_EQ(read(10, &stale), "-") << "not listed: not looked at";
  EXPECT_EQ(read(10, nullptr), "ten") << "without a listing every layout is looked at";
}

TEST_F(Pictures, SteamsPictureCacheInEveryLayoutNeedsNoStore) {
  for (const int id : {1, 2, 3}) Install(id);
  Root.Write("Steam/appcache/librarycache/1/header.jpg", test::SolidPng(460, 200, 0, 0));
  // An empty folder beside the one with the picture: the search must not end at the first
  // subfolder it meets.
  Root.MakeDir("Steam/appcache/librarycache/2/aa11");
  Root.Write("Steam/appcache/librarycache/2/bb22/header.jpg", test::SolidPng(300, 0, 200, 0));
  Root.Write("Steam/appcache/librarycache/3_header.jpg", test::SolidPng(200, 0, 0, 200));
  const std::string printed = RunScan();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  // Each layout's picture has a width of its own, so a picture given to the wrong app shows as
  // well as a missing one.
  const std::map<int, int> widths = {{1, 460}, {2, 300}, {3, 200}};
  for (const auto& app : GameList) EXPECT_EQ(app->AppHeaderImage->Width(), widths.at(app->AppID)) << app->AppID;
  EXPECT_EQ(Store.RequestCount(""), 0u) << "no request at all";
  for (const char* id : {"1", "2", "3"})
    EXPECT_NE(printed.find(std::string("Header image from Steam's picture cache (") + id + ")\r\n"), std::string::npos) << printed;
}

// A link anywhere below the Steam folder, or a file far larger than any
// header picture: Steam's cache is not read and the store is asked instead.
TEST_F(Pictures, LinksAndHugeFilesInSteamsCacheAreNotRead) {
  // Both are good pictures, and each link below leads to one of them. Were a link followed, app 1
  // would get its picture and appear in the list.
  const test::TTempDir outside;
  outside.Write("1/header.jpg", test::SolidPng(460, 1, 2, 3));
  outside.Write("librarycache/1/header.jpg", test::SolidPng(460, 1, 2, 3));
  // Makes the folders above the link for real, so the link is the one thing out of the ordinary on
  // the path.
  const auto link = [&](const std::string& where, const std::filesystem::path& to) {
    Root.MakeDir(std::filesystem::path(where).parent_path().string());
    std::filesystem::create_symlink(to, Root / where);
  };
  const struct {
    const char* Why;
    std::function<void()> Plant;
  } cases[] = {
      {"the picture a link", [&] { link("Steam/appcache/librarycache/1/header.jpg", outside.Path() / "1/header.jpg"); }},
      {"the app's folder a link", [&] { link("Steam/appcache/librarycache/1", outside.Path() / "1"); }},
      {"librarycache a link", [&] { link("Steam/appcache/librarycache", outside.Path() / "librarycache"); }},
      {"appcache a link", [&] { link("Steam/appcache", outside.Path()); }},
      {"a 1 GiB sparse picture", [&] {
         const std::string huge = Root.Write("Steam/appcache/librarycache/1/header.jpg", test::SolidPng(460, 1, 2, 3));
         // Making the file longer writes no data, so where sparse files are supported it takes
         // hardly any disk space. Its start is still a good picture; the size alone is the reason
         // to refuse it.
         std::filesystem::resize_file(huge, uint64_t{1} << 30);
       }},
  };
  for (const auto& c : cases) {
    // The rows put a link where others need a folder, so each begins with neither. remove_all
    // takes away a link itself and does not follow it, so the pictures in outside are still there
    // for the next row.
    std::filesystem::remove_all(Root / "Steam/appcache");
    std::filesystem::remove_all(CacheFolder);
    TSteamApp::DeleteGameList();
    Install(1);
    c.Plant();
    // The store and its count live through all the rows, so the difference is what one scan asked.
    const size_t asked = Store.RequestCount("/api/appdetails");
    const std::string printed = RunScan();
    // The fake store was given no picture for app 1, so an empty list means that the planted one
    // did not come in by any way.
    EXPECT_TRUE(Ids().empty()) << c.Why;
    EXPECT_EQ(printed.find("Steam's picture cache"), std::string::npos) << c.Why;
    EXPECT_EQ(Store.RequestCount("/api/appdetails"), asked + 1) << c.Why << ": the store was asked instead";
  }
}

// A racer swaps the picture between a plain file and a link to a secret
// while the cache is read: the secret never comes back.
TEST_F(Pictures, APictureSwappedForALinkWhileItIsReadIsNeverFollowed) {
  const std::string secret = Root.Write("secret.txt", "SECRET");
  const std::string plain = test::SolidPng(8, 1, 2, 3);
  const std::filesystem::path folder = Root / "Steam/appcache/librarycache/10";
  std::filesystem::create_directories(folder);
  const std::string plainFile = Root.Write("plain.jpg", plain);
  std::atomic<bool> stop{false};
  std::thread racer([&] {
    // In a race some of these calls may fail. With an error_code they report that instead of
    // throwing, and an exception leaving the thread would end the whole test program.
    std::error_code ignored;
    for (int i = 0; !stop; ++i) {
      std::filesystem::remove(folder / "next.jpg", ignored);
      if (i % 2) std::filesystem::create_symlink(secret, folder / "next.jpg", ignored);
      else std::filesystem::copy_file(plainFile, folder / "next.jpg", ignored);
      // The new file is prepared under another name and then renamed over header.jpg in one step,
      // so a reader meets either the whole plain picture or the link, not a half-copied file.
      std::filesystem::rename(folder / "next.jpg", folder / "header.jpg", ignored);
    }
  });
  int secrets = 0, plains = 0;
  // A reader that checked the name first and opened it afterwards would be caught only when the
  // swap falls between the two, so it takes many rounds to have a chance of that.
  for (int i = 0; i < 20000; ++i) {
    const auto bytes = ReadSteamHeaderPicture(SteamPath, 10, MaxPictureFileBytes);
    if (bytes && std::string(bytes->begin(), bytes->end()) == "SECRET") ++secrets;
    if (bytes && std::string(bytes->begin(), bytes->end()) == plain) ++plains;
  }
  // The racer has to be joined before the test ends: a std::thread destroyed while joinable
  // terminates the program, and the folder must not change while it is being removed.
  stop = true;
  racer.join();
  EXPECT_EQ(secrets, 0);
  // Without this, a reader that never returned anything would pass.
  EXPECT_GT(plains, 0) << "the plain picture was read at times";
}

TEST_F(Pictures, OurCacheServesTheNextScanUntilItIsOld) {
  Install(7);
  Store.SetImage(7, 460);
  RunScan();
  ASSERT_EQ(Ids(), std::vector<int>{7});
  // A game costs two requests: its details under /api/ and then the picture under /img/. The
  // counts of 2 and 4 below are one and two such fetches.
  EXPECT_EQ(Store.RequestCount(""), 2u);
  const std::string kept = CacheFolder + "/7.picture";
  // The cache keeps the bytes as the store sent them, not a picture encoded anew.
  EXPECT_EQ(test::ReadWholeFile(kept), test::SolidPng(460, 0xC0, 0x30, 0x20));
  const std::string printed = RunScan();
  EXPECT_EQ(Ids(), std::vector<int>{7});
  EXPECT_EQ(Store.RequestCount(""), 2u) << "the second scan asks nothing";
  EXPECT_NE(printed.find("Header image from the picture cache (7)\r\n"), std::string::npos) << printed;
  // A picture's age is taken from the file's last write time, here put back 31 days. The fetch
  // that follows writes the file again and makes it young, so the offline part has to age it a
  // second time.
  std::filesystem::last_write_time(kept, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 31));
  RunScan();
  EXPECT_EQ(Store.RequestCount(""), 4u) << "a 31-day-old picture is fetched again";
  // Offline, an old picture still serves.
  std::filesystem::last_write_time(kept, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 31));
  StoreSettings.Offline = true;
  const std::string offline = RunScan();
  EXPECT_EQ(Ids(), std::vector<int>{7});
  EXPECT_EQ(Store.RequestCount(""), 4u);
  EXPECT_NE(offline.find("not renewed (7)"), std::string::npos) << offline;
}

// An old picture in our cache is used whenever the store cannot renew it,
// not only offline: the game never drops out of the strip.
TEST_F(Pictures, AnOldPictureServesWhenTheStoreCannotRenewIt) {
  // The slashes are escaped as JSON allows, so the address must come through the parser before it
  // can be used. Nothing listens on the port, so the details arrive but the picture's host does
  // not answer.
  const std::string dead = "http:\\/\\/127.0.0.1:" + std::to_string(test::ClosedPort()) + "\\/7.png";
  // An Answer that returns nullopt leaves the request to the fake store's usual reply, so each
  // case breaks one step of the fetch: the details, the picture, or the way to its host.
  const struct {
    const char* Why;
    std::function<std::optional<std::string>(const std::string&)> Answer;
  } cases[] = {
      {"success: false", [](const std::string& target) -> std::optional<std::string> {
         if (target.starts_with("/api/")) return test::HttpResponse(200, R"({"7":{"success":false}})");
         return std::nullopt;
       }},
      {"a 404 for the picture", [](const std::string& target) -> std::optional<std::string> {
         if (target.starts_with("/img/")) return test::HttpResponse(404, "<html>Not Found</html>");
         return std::nullopt;
       }},
      {"a picture host that is down", [dead](const std::string& target) -> std::optional<std::string> {
         if (target.starts_with("/api/"))
           return test::HttpResponse(200, R"({"7":{"success":true,"data":{"header_image":")" + dead + R"("}}})");
         return std::nullopt;
       }},
  };
  Install(7);
  MakeFolders(CacheFolder);
  const std::string kept = CacheFolder + "/7.picture";
  for (const auto& c : cases) {
    // Planted again for each case, since a scan may have changed the cache. The width of 300 marks
    // it, so the last check shows that this very picture is on the game.
    Root.Write("old.png", test::SolidPng(300, 1, 2, 3));
    std::filesystem::copy_file(Root / "old.png", kept, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(kept, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    Store.SetOverride(c.Answer);
    const std::string printed = RunScan();
    EXPECT_EQ(Ids(), std::vector<int>{7}) << c.Why;
    EXPECT_NE(printed.find("Header image from the picture cache, not renewed (7)\r\n"), std::string::npos) << c.Why << printed;
    ASSERT_FALSE(GameList.empty());
    EXPECT_EQ(GameList.front()->AppHeaderImage->Width(), 300) << c.Why;
  }
}

TEST_F(Pictures, OnlyPicturesAreKeptAndTheCacheStaysWithinItsBound) {
  Install(8);
  // The details are answered as usual, but the picture comes as a web page with status 200. The
  // status alone must not be enough for the bytes to be kept.
  Store.SetOverride([](const std::string& target) -> std::optional<std::string> {
    if (target.starts_with("/img/")) return test::HttpResponse(200, "<html>not a picture</html>");
    return std::nullopt;
  });
  RunScan();
  // FileType gives 0 where nothing is there and 1 for a plain file, as the checks here use it.
  EXPECT_EQ(FileType(CacheFolder + "/8.picture"), 0);
  MakeFolders(CacheFolder);
  const std::string old = CacheFolder + "/1.picture", young = CacheFolder + "/2.picture";
  test::TTempDir().Write("x", "");
  std::filesystem::copy_file(Root.Write("a", std::string(1000, 'a')), old);
  std::filesystem::copy_file(Root.Write("b", std::string(1000, 'b')), young);
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  Root.Write("other.txt", "x");
  // Two pictures of 1000 bytes are over the bound of 1500, so one has to go. By age it would be
  // 1.picture, but its id is in the set of those still in use, so the younger 2.picture goes
  // instead.
  TPictureCache(CacheFolder).Trim(1500, {1});
  EXPECT_EQ(FileType(old), 1) << "a picture the strip still reads stays, however old";
  EXPECT_EQ(FileType(young), 0);
  // Back to 2000 bytes, this time with no id held back, so age decides.
  std::filesystem::copy_file(Root / "b", young);
  TPictureCache(CacheFolder).Trim(1500);
  EXPECT_EQ(FileType(old), 0) << "the oldest goes first";
  EXPECT_EQ(FileType(young), 1);
}

// A program ended while it wrote a picture leaves "<id>.picture.XXXXXX":
// the next trim removes it once it is stale, and counts a fresh one (another
// copy may still be writing it) against the bound without removing it.
TEST_F(Pictures, WhatAnInterruptedWriteLeftIsTrimmedAndCounted) {
  MakeFolders(CacheFolder);
  const std::string stale = CacheFolder + "/50.picture.a1B2c3", fresh = CacheFolder + "/51.picture.Zz9yX8";
  // "notes.picture.txt" looks much like a leftover, but there is no id in front of ".picture.",
  // and that has to be enough to leave it alone.
  const std::string picture = CacheFolder + "/52.picture", stranger = CacheFolder + "/notes.picture.txt";
  std::filesystem::copy_file(Root.Write("stale", std::string(4000, 's')), stale);
  std::filesystem::copy_file(Root.Write("fresh", std::string(1000, 'f')), fresh);
  std::filesystem::copy_file(Root.Write("pic", std::string(1000, 'p')), picture);
  std::filesystem::copy_file(Root.Write("txt", "x"), stranger);
  // Age tells an abandoned write from one in progress: this one is two hours old, the one for 51
  // was made just now.
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  // Once the stale 4000 bytes are gone, the picture and the fresh file make 2000 against 1500. The
  // fresh one may not be removed, so the picture has to go although it is not old.
  TPictureCache(CacheFolder).Trim(1500);
  EXPECT_EQ(FileType(stale), 0) << "a stale temporary file goes";
  EXPECT_EQ(FileType(fresh), 1) << "a write in progress stays";
  EXPECT_EQ(FileType(picture), 0) << "the fresh temporary file counted: 2000 bytes are over 1500";
  EXPECT_EQ(FileType(stranger), 1) << "names the cache never writes are not touched";
}

// Two running copies keep pictures in one cache folder and trim it at the
// same time: every picture is whole, none is lost while the folder is under
// its bound, and nothing temporary is left.
TEST_F(Pictures, TwoCopiesSharingTheCacheLoseNothing) {
  const std::string picture = test::SolidPng(64, 1, 2, 3);
  // Each child is a process of its own, as two running copies would be, and gets its first id. The
  // ranges 1000 to 1049 and 2000 to 2049 do not meet, so the pictures can be counted afterwards.
  const auto codes = test::RunInChildren({1000, 2000}, [&](int first) {
    const TPictureCache cache(CacheFolder);
    for (int id = first; id < first + 50; ++id) {
      cache.Store(id, {picture.data(), picture.size()});
      cache.Store(first, {picture.data(), picture.size()}); // both write one name again and again
      // Trimming after each write makes it likely that one copy trims while the other has a
      // temporary file open. A hundred small pictures stay under the default bound, so any picture
      // missing afterwards was lost, not trimmed.
      cache.Trim();
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  const TPictureCache cache(CacheFolder);
  for (const int first : {1000, 2000})
    for (int id = first; id < first + 50; ++id) {
      const auto kept = cache.Load(id);
      ASSERT_TRUE(kept) << id;
      EXPECT_EQ(std::string(kept->Bytes.begin(), kept->Bytes.end()), picture) << id;
    }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CacheFolder)) {
    ++files;
    EXPECT_TRUE(entry.path().filename().string().ends_with(".picture")) << entry.path();
  }
  // Two children with 50 ids each; storing the first id again and again must replace its file, not
  // add another.
  EXPECT_EQ(files, 100);
}

TEST_F(Pictures, AThrottlingStoreIsWaitedForAndAskedAgain) {
  for (const int id : {1, 2, 3, 4}) Install(id);
  Store.SetDefaultImage(460);
  // The handler is copied into the store and may be asked over several connections at once, so the
  // count is shared between the copies and atomic.
  auto throttled = std::make_shared<std::atomic<int>>(0);
  Store.SetOverride([throttled](const std::string& target) -> std::optional<std::string> {
    // The count is 0 for the first details request alone: that one gets a 429 and the rest are
    // answered as usual, so the game that had to wait must be asked for a second time.
    if (target.starts_with("/api/") && (*throttled)++ == 0) return test::HttpResponse(429, "slow down", "Retry-After: 1\r\n");
    return std::nullopt;
  });
  const auto start = std::chrono::steady_clock::now();
  RunScan();
  // The pause asked for is 1 s; 900 ms leaves room for inexact timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "the pause was kept";
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4})) << "every game";
  // The throttled game gets its picture after others did, yet must keep its place: the order comes
  // from the manifests and not from the order of the answers.
  EXPECT_EQ(ListOrder(), NewestFirstScanOrder(4)) << "in scan order, though the first one waited";
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(4)");
}

TEST_F(Pictures, AStoreThatKeepsThrottlingIsGivenUp) {
  for (const int id : {1, 2, 3}) Install(id);
  StoreSettings.FirstBackoffSeconds = 1;
  StoreSettings.MaxWaitSeconds = 2;
  // The answer carries no Retry-After, so the pauses are the program's own, beginning with
  // FirstBackoffSeconds.
  Store.SetOverride([](const std::string&) -> std::optional<std::string> { return test::HttpResponse(429, "no"); });
  RunScan();
  EXPECT_TRUE(Ids().empty());
  // Three games asked once make 3, and asking for each again after both pauses adds 3 * 2, so 9 is
  // the most there can be.
  EXPECT_LE(Store.RequestCount(""), 3u + 3u * 2u) << "pauses of 1 and 2 s, then no more asking";
  EXPECT_EQ(StatusText.Get(),
            "Steam Games Found(3) - the Steam store is busy (too many requests): no more pictures from it in this scan");
}

// A store that asks for no pause at all, half a second or a time already
// past still gets pauses of a second, and only so many 429s: the scan ends.
TEST_F(Pictures, AStoreThatThrottlesWithoutAPauseStillEndsTheScan) {
  for (const std::string retryAfter : {"0", "0.5", "Thu, 01 Jan 1970 00:00:00 GMT"}) {
    for (int id = 1; id <= 8; ++id) Install(id);
    // The limit counts 429s, not time: pauses that cost next to nothing would never use up a limit
    // on waiting.
    StoreSettings.MaxThrottled = 2;
    Store.SetOverride([retryAfter](const std::string& target) -> std::optional<std::string> {
      if (target.starts_with("/api/")) return test::HttpResponse(429, "no", "Retry-After: " + retryAfter + "\r\n");
      return std::nullopt;
    });
    // The store counts on through the three rounds, so each round looks at the difference.
    const size_t before = Store.RequestCount("");
    const auto start = std::chrono::steady_clock::now();
    RunScan();
    // Two pauses of 1 s with 100 ms of slack. Keeping to the "0" or the past date as sent would
    // finish far sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900)) << retryAfter << ": two pauses of 1 s";
    EXPECT_LE(Store.RequestCount("") - before, size_t(3 + 3 * StoreSettings.Connections)) << retryAfter;
    EXPECT_EQ(StatusText.Get(),
              "Steam Games Found(8) - the Steam store is busy (too many requests): no more pictures from it in this scan")
        << retryAfter;
  }
}

TEST_F(Pictures, ARefusingStoreIsAskedNoMore) {
  for (int id = 1; id <= 20; ++id) Install(id);
  // App 20 alone has a picture that needs no store, which shows that a refusal stops the requests
  // and not the scan.
  Root.Write("Steam/appcache/librarycache/20/header.jpg", test::SolidPng(460, 9, 9, 9));
  Store.SetOverride([](const std::string&) -> std::optional<std::string> { return test::HttpResponse(403, "go away"); });
  const std::string printed = RunScan();
  EXPECT_EQ(Ids(), std::vector<int>{20}) << "what Steam's cache has is still found";
  // When the first 403 arrives, each connection may have one request under way; after that no new
  // one may start, though most of the games are still waiting for an answer.
  EXPECT_LE(Store.RequestCount(""), size_t(StoreSettings.Connections)) << "only requests already on their way";
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(20) - the Steam store refused further requests: no more pictures from it in this scan");
  EXPECT_NE(printed.find("No header image for 1 (the Steam store is not asked again in this scan)\r\n"), std::string::npos) << printed;
}

TEST_F(Pictures, AnUnreachableStoreIsSaidOnceAndOnTheStatusLine) {
  for (const int id : {1, 2, 3, 4}) Install(id);
  StoreBase = "http::127.0.0.1:" + std::to_string(test::ClosedPort());
  // RunScan captures standard output by itself, so standard error is captured around it.
  testing::internal::CaptureStderr();
  const std::string printed = RunScan();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Ids().empty());
  EXPECT_NE(printed.find("Bilddatei konnte nicht runtergeladen werden("), std::string::npos) << printed;
  // Found at position 0, so nothing may be printed before it. Together with the count of one line
  // end, four games that fail give one message and not four.
  EXPECT_EQ(said.find("vorlamix: the Steam store could not be reached: "), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(4) - the Steam store could not be reached");
}

TEST_F(Pictures, ConnectionsAreKeptOpenAndReused) {
  for (int id = 1; id <= 12; ++id) Install(id);
  Store.SetDefaultImage(100);
  RunScan();
  EXPECT_EQ(GameList.size(), 12u);
  EXPECT_EQ(Store.RequestCount(""), 24u);
  // 12 games make 24 requests. Opening a connection for each would give 24 here, so this bound
  // holds only if workers keep theirs open between requests.
  EXPECT_LE(Store.Connections(), StoreSettings.Connections) << "one connection per worker";
}

TEST_F(Pictures, OfflineAsksNothing) {
  Install(1);
  // The store has a picture ready, so the empty list below comes from being offline and nothing
  // else.
  Store.SetDefaultImage(100);
  StoreSettings.Offline = true;
  const std::string printed = RunScan();
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(Store.RequestCount(""), 0u);
  EXPECT_NE(printed.find("No header image for 1 (offline)\r\n"), std::string::npos) << printed;
}

// Steam's own data tells games from tools, so a game with no picture anywhere
// still joins the list, with a title card; without that data a picture is
// the last sign left, and games without one stay out.
TEST_F(Pictures, GamesWithoutAPictureJoinWithATitleCardWhileAppInfoCanBeRead) {
  // The tests that expect title cards register the assets before they scan; those in which each
  // listed game has a picture do not.
  RegisterAssets();
  Install(10);
  Install(20);
  // A manifest with no name at all. appinfo.vdf describes 30 as "App 30", so that is the name the
  // list must show.
  Root.Write("Steam/steamapps/appmanifest_30.acf", "\"AppState\"\n{\n\t\"appid\"\t\t\"30\"\n\t\"StateFlags\"\t\t\"4\"\n}\n");
  // 40 is described here but has no manifest: appinfo.vdf decides about apps that are installed
  // and adds none of its own.
  const std::string appInfo = test::AppInfoFile(0x07564429, {{10, "Game"}, {20, "Beta"}, {30, "game"}, {40, "Tool"}});
  Root.Write("Steam/appcache/appinfo.vdf", appInfo);
  StoreSettings.Offline = true;
  std::string printed = RunScan();
  EXPECT_EQ(Ids(), (std::vector<int>{10, 20, 30})) << "a playtest (Beta) is played like a game\n" << printed;
  for (const auto& app : GameList) {
    EXPECT_TRUE(app->TitleCard) << app->AppID;
    EXPECT_FALSE(app->NonSteam) << app->AppID;
    EXPECT_EQ(app->AppHeaderImage->Width(), 460);
    EXPECT_EQ(app->AppName, app->AppID == 30 ? "App 30" : "Game " + std::to_string(app->AppID))
        << "a manifest without a name takes appinfo's";
  }
  EXPECT_NE(printed.find("No header image for 10 (offline)\r\nTitle card for 10 (no picture found)\r\n"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Listed 3 games: 0 non-Steam games; 3 without a picture\r\n"), std::string::npos) << printed;
  // Each listed game takes 138 of the strip's width, so three make 414, the same as if they had
  // pictures.
  EXPECT_EQ(StripWidth, 3 * 138) << "a card takes a banner's place in the strip";

  // The same games with the file cut short: nothing now says that they are games, so none of them
  // may get a title card.
  Root.Write("Steam/appcache/appinfo.vdf", appInfo.substr(0, appInfo.size() - 9));
  printed = RunScan();
  EXPECT_TRUE(Ids().empty()) << printed;
  EXPECT_NE(printed.find("games without a picture are left out"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Title card"), std::string::npos) << printed;
}

// Vorlamix added to Steam as a non-Steam game (the way to it in game mode)
// is never listed, however its shortcut names it: quoted or not, through a
// link. This test program stands for Vorlamix: it is the running program.
TEST_F(Pictures, VorlamixsOwnShortcutIsLeftOut) {
  RegisterAssets();
  Install(10);
  Store.SetImage(10, 460, 0xC03020);
  // On Linux this link names the running program's own file, here the test program, which is what
  // the shortcuts below are compared with.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::create_symlink(self, Root / "vorlamix-link");
  const std::string copy = Root / "not-vorlamix";
  // The same bytes in another file. It must stay in the list: a shortcut is told by the file it
  // leads to, not by its name or its contents.
  std::filesystem::copy_file(self, copy);
  Root.Write("Steam/userdata/39734272/config/shortcuts.vdf",
             test::ShortcutsFile({{0x80000001u, "Vorlamix", "\"" + self + "\""},
                                  {0x80000002u, "Vorlamix unquoted", self},
                                  {0x80000003u, "Vorlamix linked", " \"" + (Root / "vorlamix-link") + "\" "},
                                  {0x80000004u, "A copy of it", "\"" + copy + "\""},
                                  {0x80000005u, "RetroArch", "\"/usr/bin/retroarch\""}}));
  const std::string printed = RunScan();
  // Shortcut ids from 0x80000000 up are negative as int32_t, so once sorted they come before 10.
  EXPECT_EQ(Ids(), (std::vector<int>{int32_t(0x80000004u), int32_t(0x80000005u), 10})) << printed;
  // Of the three listed, 10 has the store's picture and the two shortcuts have none, which makes 2
  // without a picture.
  EXPECT_NE(printed.find("Listed 3 games: 2 non-Steam games; 2 without a picture; 3 shortcuts to Vorlamix itself left "
                         "out\r\n"),
            std::string::npos)
      << printed;
}

// The player's non-Steam games: a grid picture of their own or a title card,
// never a request; hidden ones stay out.
TEST_F(Pictures, NonSteamGamesJoinWithTheirGridPictureOrATitleCard) {
  RegisterAssets();
  Install(10);
  Store.SetImage(10, 460, 0xC03020);
  Root.Write("Steam/userdata/39734272/config/shortcuts.vdf",
             test::ShortcutsFile({{0xED86A348u, "RetroArch", "\"/usr/bin/retroarch\""},
                                  {0x80000002u, "No Picture Game"},
                                  [] {
                                    // Built in a lambda because Hidden is set by name after the
                                    // braced values, while the entry has to stand inside the list.
                                    test::TShortcutEntry hidden{0x80000003u, "Hidden Game"};
                                    hidden.Hidden = true;
                                    return hidden;
                                  }()}));
  const std::string grid = "Steam/userdata/39734272/config/grid/";
  // 3985023816 is 0xED86A348 in decimal. Grid pictures are named by the id without a sign, so
  // using the negative int32_t value would miss this file.
  Root.Write(grid + "3985023816.png", test::SolidPng(460, 0x20, 0x90, 0x40));
  // Pictures of other shapes are not banners.
  for (const char* other : {"2147483650p.png", "2147483650_hero.png", "2147483650_logo.png", "2147483650_icon.png"})
    Root.Write(grid + other, test::SolidPng(600, 0xFF, 0xFF, 0xFF));
  const std::string printed = RunScan();
  // Shortcuts are added after Steam's own games and the newest stands first, so the later of the
  // two visible shortcuts leads and 10 comes last.
  EXPECT_EQ(ListOrder(), (std::vector<int>{int32_t(0x80000002u), int32_t(0xED86A348u), 10})) << printed;
  // These references hold until the next RunScan, which builds the list anew, so they must not be
  // used after it.
  const TSteamApp& noPicture = *GameList[0];
  const TSteamApp& retroArch = *GameList[1];
  EXPECT_TRUE(noPicture.NonSteam && noPicture.TitleCard);
  EXPECT_EQ(noPicture.AppHeaderImage->Width(), 460);
  EXPECT_TRUE(retroArch.NonSteam);
  EXPECT_FALSE(retroArch.TitleCard);
  const auto gridPicture = test::Decoded(retroArch.AppHeaderImage);
  ASSERT_TRUE(gridPicture);
  // Byte 1 is the green of the first pixel, and 0x90 is the green given to SolidPng above; a title
  // card would not be expected to match it.
  EXPECT_EQ(gridPicture->Pixels()[1], 0x90) << "the grid picture itself";
  EXPECT_FALSE(GameList[2]->NonSteam || GameList[2]->TitleCard);
  EXPECT_EQ(retroArch.IdText(), "3985023816");
  // For a shortcut the id goes into the upper 32 bits and 0x02000000 into the lower: 3985023816 *
  // 4294967296 + 33554432 gives this number. The result needs all 64 bits unsigned. For a Steam
  // game it is the plain app id.
  EXPECT_EQ(retroArch.GameId(), 17115546963534675968u);
  EXPECT_EQ(GameList[2]->GameId(), 10u);
  EXPECT_EQ(Store.RequestCount("/api/appdetails"), 1u) << "the store is asked for Steam's game alone";
  EXPECT_NE(printed.find("Header image from Steam's grid pictures (3985023816)\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Listed 3 games: 2 non-Steam games; 1 without a picture; 1 hidden non-Steam game left out\r\n"),
            std::string::npos)
      << printed;
  // The status line counts manifests, so the shortcuts do not add to it although they are in the
  // list.
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(1)");

  // A damaged file costs the non-Steam games, not the scan.
  Root.Write("Steam/userdata/39734272/config/shortcuts.vdf", std::string("\0shortcuts\0\0" "0\0\x01" "AppName", 21));
  // The bytes just written break off inside the first entry, in the middle of a key. Nothing of
  // such a file may be used, yet game 10 has to come through the same scan.
  const std::string damaged = RunScan();
  EXPECT_EQ(Ids(), (std::vector<int>{10}));
  EXPECT_NE(damaged.find("Steam's shortcuts.vdf could not be read (damaged): no non-Steam games\r\n"), std::string::npos)
      << damaged;
}

} // namespace
} // namespace vorlamix
