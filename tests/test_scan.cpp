/*
 * Runs whole Steam scans over library lists and manifests written to a temporary folder, with a
 * fake store answering the picture requests. A test first lays out its files and pictures, then
 * RunScan calls CreateSteamList and hands back what was printed, and the checks look at that text
 * and at the globals the scan filled, such as GameList, StatusText and StripWidth. Those globals
 * outlive a test, so the fixture resets them and points SteamPath and StoreBase at its own folder
 * and store before anything is scanned. The last tests check single functions without the fixture.
 */
#include "games/ListOrder.h"
#include "tests/support/TestSettings.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Image.h"
#include "tests/support/FakeSteam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace vorlamix {
namespace {

using test::Manifest;

class Scan : public ::testing::Test {
protected:
  // Records of an earlier test would still stand in GameList, so they are deleted here. The
  // steamapps folder is made at once because the tests write their manifests and library list
  // straight into it.
  void SetUp() override {
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    StoreBase = Store.Base();
    SteamPath = Root / "Steam";
    Root.MakeDir("Steam/steamapps");
  }

  // Runs a whole scan and gives what it printed.
  std::string RunScan() {
    // Set back to 0 so that a 1 seen afterwards comes from this scan. CreateSteamList has finished
    // its work when it returns, so the captured text is complete.
    ScanFinished = 0;
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }

  // Names in GameList's own order, in which the game scanned last stands first. The rows a player
  // sees may be ordered otherwise; see ListRowPlace further down.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& app : GameList) names.push_back(app->AppName);
    return names;
  }

  test::TTempDir Root;
  // An app without SetImage gets the store's error page, which downloads but cannot be decoded as
  // a picture.
  test::TFakeStore Store;
};

// The lines a scan prints for its folders, in slot order with the Steam folder first. An empty
// name still gives a line, which is how a slot that was never filled shows.
std::string FolderLines(const std::vector<std::string>& folders) {
  std::string lines;
  for (const auto& f : folders) lines += "Read Steam Games Folder: " + f + "\r\n";
  return lines;
}

TEST_F(Scan, OldLibraryListNumbersFoldersDirectly) {
  const std::string lib1 = Root.MakeDir("Lib One"), lib2 = Root.MakeDir("Lib2");
  // In this form a numbered key holds the folder itself. The two other keys have numbers as values
  // but not as names, and must not be taken for folders.
  Root.Write("Steam/steamapps/libraryfolders.vdf", "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1702000000\"\n"
                                                   "\t\"ContentStatsID\"\t\t\"-4711\"\n\t\"1\"\t\t\"" + lib1 +
                                                       "\"\n\t\"2\"\t\t\"" + lib2 + "\"\n}\n");
  const std::string printed = RunScan();
  EXPECT_EQ(printed, FolderLines({SteamPath, lib1, lib2})) << "no manifests: only the folder lines";
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(0)");
  EXPECT_EQ(ScanFinished.load(), 1);
  EXPECT_EQ(LibraryFolderCount, 1) << "reset when the scan ends";
  EXPECT_EQ(ManifestCount, 0);
}

TEST_F(Scan, DoubledBackslashesAsSteamStoresThemStillFindTheFolder) {
  const std::string lib = Root.MakeDir("Doubled");
  Root.Write("Doubled/steamapps/appmanifest_7.acf", Manifest("7", "Seven"));
  Store.SetImage(7, 460);
  std::string stored;
  // Each slash becomes two backslashes, so /a/b is stored as \\a\\b. The printed line shows the
  // folder in that form, and the manifest inside must be found all the same.
  for (const char c : lib) stored += c == '/' ? std::string("\\\\") : std::string(1, c);
  Root.Write("Steam/steamapps/libraryfolders.vdf", "\"LibraryFolders\"\n{\n\t\"1\"\t\t\"" + stored + "\"\n}\n");
  const std::string printed = RunScan();
  EXPECT_TRUE(printed.starts_with(FolderLines({SteamPath, stored}))) << "the folder is used as read";
  EXPECT_EQ(Names(), std::vector<std::string>{"Seven"});
}

TEST_F(Scan, CurrentLibraryListNamesFoldersUnderPath) {
  const std::string lib1 = Root.MakeDir("SteamLibrary");
  Root.Write("SteamLibrary/steamapps/appmanifest_620.acf", Manifest("620", "Portal 2"));
  Store.SetImage(620, 460);
  // Here a numbered key opens a block and its "path" names the folder. The numbers under "apps"
  // are app ids, not slots: taking "10" for one would list "999" as a folder. Entry 0 repeats the
  // Steam folder, which must still be listed just once.
  Root.Write("Steam/steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + SteamPath +
                 "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"123\"\n\t\t\"apps\"\n\t\t{\n"
                 "\t\t\t\"228980\"\t\t\"123456\"\n\t\t\t\"10\"\t\t\"999\"\n\t\t}\n\t}\n"
                 "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + lib1 + "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"620\"\t\t\"1000\"\n\t\t}\n\t}\n}\n");
  const std::string printed = RunScan();
  EXPECT_TRUE(printed.starts_with(FolderLines({SteamPath, lib1}))) << printed;
  EXPECT_EQ(Names(), std::vector<std::string>{"Portal 2"});
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(1)");
}

TEST_F(Scan, NumberingGapsAndRepeatsFollowTheCount) {
  const std::string a = Root.MakeDir("A"), b = Root.MakeDir("B"), c = Root.MakeDir("C");
  struct TCase { std::string list; std::vector<std::string> folders; };
  // The count starts at 1 for the Steam folder and grows by one for each slot newly filled, and
  // the listing runs from slot 0 to the count less one. It goes by how many slots are filled, not
  // by the highest number.
  const TCase cases[] = {
      // keys 1 and 3: the count reaches 3, so slots 0, 1 and 2 are listed; 2 was never filled
      {"\t\"1\"\t\"" + a + "\"\n\t\"3\"\t\"" + b + "\"\n", {SteamPath, a, ""}},
      // the same number twice: the later value wins, and the slot counts once
      {"\t\"1\"\t\"" + a + "\"\n\t\"1\"\t\"" + c + "\"\n", {SteamPath, c}},
      // numbers that do not fit the 99 slots are skipped
      {"\t\"99\"\t\"" + a + "\"\n\t\"1\"\t\"" + b + "\"\n", {SteamPath, b}},
      // the last slot, 98, is taken (and, as with any gap, the count stops short of it)
      {"\t\"1\"\t\"" + a + "\"\n\t\"98\"\t\"" + b + "\"\n", {SteamPath, a, ""}},
  };
  for (const TCase& t : cases) {
    // Fresh globals keep the slots and the count of one case out of the next. SteamPath is not set
    // again here, so CreateScanGlobals has to leave it as it is.
    CreateScanGlobals();
    Root.Write("Steam/steamapps/libraryfolders.vdf", "\"LibraryFolders\"\n{\n" + t.list + "}\n");
    EXPECT_EQ(RunScan(), FolderLines(t.folders)) << t.list;
  }
  // Slot 98 was filled though not listed, and the slots keep their folders after the scan, when
  // the count is already reset.
  EXPECT_EQ(LibraryFolders[98], b) << "slot 98 from the last case";
}

// More numbered entries than there are slots, in both forms of the list:
// the listing never reads past the last slot.
TEST_F(Scan, LongLibraryListsStayWithinTheSlots) {
  const std::string lib = Root.MakeDir("Lib");
  for (const bool current : {false, true}) {
    std::string list = "\"libraryfolders\"\n{\n";
    // Numbers 1 to 98 fit and, with the Steam folder in slot 0, fill all 99 slots. 99 to 120 are
    // skipped, and the thirty repeats must not raise the count past the end.
    for (int n = 1; n <= 150; ++n) {
      const std::string number = std::to_string(n <= 120 ? n : n - 100); // 121..150 repeat 21..50
      list += current ? "\t\"" + number + "\"\n\t{\n\t\t\"path\"\t\"" + lib + "\"\n\t}\n"
                      : "\t\"" + number + "\"\t\"" + lib + "\"\n";
    }
    Root.Write("Steam/steamapps/libraryfolders.vdf", list + "}\n");
    CreateScanGlobals();
    const std::string printed = RunScan();
    size_t lines = 0;
    // Stepping one character past a match is enough to find the next one, and the loop ends when
    // find gives npos.
    for (size_t at = 0; (at = printed.find("Read Steam Games Folder: ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, size_t(LibraryFolderSlots)) << (current ? "current form" : "old form");
  }
}

TEST_F(Scan, ManifestNamesContainDotAcfCaseSensitively) {
  Root.Write("Steam/steamapps/appmanifest_1.acf.bak", Manifest("1", "Backup Copy"));
  Root.Write("Steam/steamapps/appmanifest_2.ACF", Manifest("2", "Capitals"));
  Root.Write("Steam/steamapps/readme.txt", "x");
  // A folder passes the test by name and is counted as a manifest, but it cannot be read as one.
  // With the .bak file that makes two manifests and one game; the .ACF file is not counted.
  Root.MakeDir("Steam/steamapps/folder.acf");
  Store.SetImage(1, 460);
  const std::string printed = RunScan();
  EXPECT_EQ(Names(), std::vector<std::string>{"Backup Copy"});
  EXPECT_NE(printed.find("file not found" + SteamPath + "\\steamapps\\folder.acf\r\n"), std::string::npos) << printed;
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(2)") << "the count is of manifest files, not games";
  EXPECT_EQ(Store.RequestCount(), 2u) << "the unreadable manifest makes no game and fetches nothing";
}

TEST_F(Scan, AFifoNamedLikeAManifestNeverBlocksTheScan) {
  // Opening a FIFO for reading normally waits until someone writes to it. The mode lets the owner
  // read, so the scan cannot be spared the wait by a refused open.
  ASSERT_EQ(mkfifo((Root / "Steam/steamapps/appmanifest_9.acf").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((Root / "Steam/steamapps/libraryfolders.vdf").c_str(), 0600), 0);
  Root.Write("Steam/steamapps/appmanifest_5.acf", Manifest("5", "Five"));
  Store.SetImage(5, 460);
  const std::string printed = RunScan(); // a blocking open would hang here
  EXPECT_NE(printed.find("file not found" + SteamPath + "\\steamapps\\appmanifest_9.acf\r\n"), std::string::npos) << printed;
  EXPECT_EQ(Names(), std::vector<std::string>{"Five"});
}

// Newest first means last installed or updated first (the manifest's
// LastUpdated), whatever order the folder lists them in; --sort played puts
// the last played first. Games without a date come after, as found.
TEST_F(Scan, TheListsOrdersFollowLastUpdatedAndLastPlayed) {
  // An empty date leaves the LastUpdated line out altogether, which is not the same as a line with
  // an empty value.
  const auto manifest = [](const std::string& id, const std::string& name, const std::string& updated) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + id + "\"\n\t\"name\"\t\t\"" + name + "\"\n" +
           (updated.empty() ? "" : "\t\"LastUpdated\"\t\t\"" + updated + "\"\n") + "}\n";
  };
  Root.Write("Steam/steamapps/appmanifest_10.acf", manifest("10", "Old", "1600000000"));
  Root.Write("Steam/steamapps/appmanifest_20.acf", manifest("20", "New", "1700000000"));
  Root.Write("Steam/steamapps/appmanifest_30.acf", manifest("30", "Undated", ""));
  // Past 2038 (and past 2^32: a 32-bit read wraps it to 1,377,968,128, 2013).
  Root.Write("Steam/steamapps/appmanifest_40.acf", manifest("40", "Future", "5672935424"));
  // The text has to be a number as a whole: "17x" counts as no date, not as 17.
  Root.Write("Steam/steamapps/appmanifest_50.acf", manifest("50", "Damaged date", "17x"));
  for (const int id : {10, 20, 30, 40, 50}) Store.SetImage(id, 460);
  RunScan();
  // GameList stays as the scan left it, and ListRowPlace tells which place in it a row shows. The
  // lock is held for the whole walk and taken here, so the blocks below that hold it end before
  // this is called.
  const auto rows = [] {
    std::vector<std::string> names;
    const std::lock_guard guard(GameListLock);
    for (int row = 0; row < int(GameList.size()); ++row) names.push_back(GameList[size_t(ListRowPlace(row))]->AppName);
    return names;
  };
  // Undated games (a damaged date is none) come after, as found.
  const auto newest = [&] {
    std::vector<std::string> names = rows();
    // The two games without a date come in the order the folder gave them, which is not fixed, so
    // the rows from the fourth on are sorted before comparing. The three dated ones keep their
    // places.
    std::sort(names.begin() + 3, names.end());
    return names;
  };
  EXPECT_EQ(newest(), (std::vector<std::string>{"Future", "New", "Old", "Damaged date", "Undated"}));
  {
    const std::lock_guard guard(GameListLock);
    // Plays is keyed by app id. Game 30 was played later than game 10, so "Undated" comes before
    // "Old", although it has no update date.
    PickData.Plays[10] = {.LastPlayed = 1750000000, .PlaytimeMinutes = 5};
    PickData.Plays[30] = {.LastPlayed = 1760000000, .PlaytimeMinutes = 5};
    for (const auto& app : GameList) app->NotInstalled = app->AppID == 40; // "Future", as --not-installed lists it
    ++GameListGeneration; // the order is worked out again
  }
  ListOrder = TListOrder::Played;
  const std::vector<std::string> played = rows();
  // Just the first two places and the last are checked. The two installed games never played stand
  // between them in an order this test leaves open.
  EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 2), (std::vector<std::string>{"Undated", "Old"}));
  EXPECT_EQ(played.back(), "Future") << "never played and not installed: after the installed ones never played";
  // The generation is not raised this time: the change of ListOrder alone must be enough to have
  // the rows ordered again.
  ListOrder = TListOrder::Newest;
  {
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList) app->NotInstalled = false;
  }
  EXPECT_EQ(newest(), (std::vector<std::string>{"Future", "New", "Old", "Damaged date", "Undated"})) << "the order changed back";
  const std::lock_guard guard(GameListLock);
  // PickData is global, and the plays set above would otherwise reach later tests.
  PickData = {};
}

// A name is cut once, where the scan takes it, between characters: no later
// step (the list, the search, a card) pays for a name of a megabyte.
TEST_F(Scan, NamesAreCutBetweenCharactersWhereTheScanTakesThem) {
  // A little over a megabyte, so that cutting the name shows clearly.
  std::string wide; // three bytes a character
  while (wide.size() < (size_t{1} << 20)) wide += "語";
  const std::string ascii(300, 'n');
  Root.Write("Steam/steamapps/appmanifest_10.acf", Manifest("10", wide));
  Root.Write("Steam/steamapps/appmanifest_20.acf", Manifest("20", ascii));
  Root.Write("Steam/steamapps/appmanifest_30.acf", Manifest("30", "Portal 2"));
  for (const int id : {10, 20, 30}) Store.SetImage(id, 460);
  RunScan();
  std::vector<std::string> names = Names();
  // Bytes compare as unsigned, so 'P' comes before 'n' and both before the first byte of the wide
  // characters, whatever order the folder was read in.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Portal 2");
  EXPECT_EQ(names[1], std::string(MaxNameBytes, 'n'));
  // Dividing and multiplying by 3 rounds the limit down to whole three-byte characters.
  EXPECT_EQ(names[2], wide.substr(0, MaxNameBytes / 3 * 3)) << "the last whole character kept, none split";
}

TEST_F(Scan, LibraryWithoutSteamappsIsListedAndSkipped) {
  const std::string empty = Root.MakeDir("NoSteamapps");
  // The library exists but has no steamapps folder: its line is printed and the scan goes on. The
  // output is compared as a whole, which also fixes the order: folders, then the note on app data,
  // then the download lines of the one game.
  Root.Write("Steam/steamapps/libraryfolders.vdf", "\"LibraryFolders\"\n{\n\t\"1\"\t\"" + empty + "\"\n}\n");
  Root.Write("Steam/steamapps/appmanifest_5.acf", Manifest("5", "Five"));
  Store.SetImage(5, 460);
  // This Steam folder has no app cache either, which is said.
  EXPECT_EQ(RunScan(), FolderLines({SteamPath, empty}) +
                           "Steam's app data is missing (no appcache/appinfo.vdf, no shards in appcache/appinfo): the "
                           "filters (deck, controller, genre, reviews, players) have no data to go by, games not "
                           "installed cannot be found, the card shows no genres, reviews or Deck rating, and games "
                           "without a picture are left out\r\n"
                           "Bild wird runtergeladen, bitte warten..\r\nBild wurde erfolgreich runtergeladen\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"Five"});
}

// Three libraries with one manifest each, so the order is the slot order.
class StripScan : public Scan {
protected:
  // Makes one library for each pair, numbered from 1 in the order given, with one manifest for the
  // app. A width of 0 leaves the picture out, so that fetching it fails.
  void Lay(const std::vector<std::pair<int, int>>& appsAndWidths) {
    std::string list = "\"LibraryFolders\"\n{\n";
    int n = 0;
    for (const auto& [app, width] : appsAndWidths) {
      // The number goes up here, once a round; the lines below use the same one for the manifest
      // and the list entry.
      const std::string lib = Root.MakeDir("L" + std::to_string(++n));
      Root.Write("L" + std::to_string(n) + "/steamapps/appmanifest_" + std::to_string(app) + ".acf",
                 Manifest(std::to_string(app), "Game " + std::to_string(app)));
      if (width > 0) Store.SetImage(app, width);
      list += "\t\"" + std::to_string(n) + "\"\t\"" + lib + "\"\n";
    }
    Root.Write("Steam/steamapps/libraryfolders.vdf", list + "}\n");
  }
  struct TRecord { int AppNr; int64_t PosX; std::string Name; bool operator==(const TRecord&) const = default; };
  std::vector<TRecord> Records() const {
    std::vector<TRecord> out;
    for (const auto& app : GameList) out.push_back({app->AppNr, app->PosX, app->AppName});
    return out;
  }
};

TEST_F(StripScan, RecordsStandNewestFirstWithNumbersAndPlaces) {
  Lay({{10, 460}, {20, 460}, {30, 292}});
  RunScan();
  // Numbers and places follow the order of scanning while the newest record stands first. A
  // picture takes three tenths of its width with the fraction dropped: 460 gives 138, so the games
  // start at 0, 138 and 276, and 292 gives 87, so the strip ends at 363.
  EXPECT_EQ(Records(), (std::vector<TRecord>{{3, 276, "Game 30"}, {2, 138, "Game 20"}, {1, 0, "Game 10"}}));
  EXPECT_EQ(StripWidth, 363);
}

TEST_F(StripScan, AFailedImageLeavesNoGap) {
  Lay({{10, 460}, {20, 0}, {30, 292}});
  const std::string printed = RunScan();
  // Game 20 gets neither a number nor a place, so game 30 moves up to number 2 at 138, and the
  // strip ends at 138 + 87 = 225.
  EXPECT_EQ(Records(), (std::vector<TRecord>{{2, 138, "Game 30"}, {1, 0, "Game 10"}}));
  EXPECT_EQ(StripWidth, 225);
  EXPECT_EQ(StatusText.Get(), "Steam Games Found(3)");
  // The store's error page for the missing image was downloaded, just not decodable.
  size_t downloads = 0;
  for (size_t at = 0; (at = printed.find("Bild wurde erfolgreich runtergeladen\r\n", at)) != std::string::npos; ++at) ++downloads;
  EXPECT_EQ(downloads, 3u) << printed;
}

TEST_F(StripScan, TwoScansInARowGiveTheSameList) {
  Lay({{10, 460}, {20, 300}});
  RunScan();
  const auto first = Records();
  // Stands for a strip that was scrolled before the second scan.
  StripOffset = -55.5;
  RunScan();
  EXPECT_EQ(Records(), first);
  // 138 for the first game and 90 for the second, as after one scan: the second scan replaces the
  // records and the width instead of adding to them.
  EXPECT_EQ(StripWidth, 228);
  EXPECT_EQ(StripOffset, 0.0) << "a new scan starts the strip at the left edge";
}

TEST(GameRecords, ManifestWithoutAppIdMakesNoGame) {
  test::TTempDir root;
  test::TFakeStore store;
  CreateScanGlobals();
  StoreBase = store.Base();
  SteamPath = root / "S";
  // The manifest is readable and has a name, so the missing app id alone keeps it from becoming a
  // game, and the store is not asked for anything.
  root.Write("S/steamapps/appmanifest_1.acf", "\"AppState\"\n{\n\t\"name\"\t\"No Id\"\n}\n");
  testing::internal::CaptureStdout();
  CreateSteamList(TestSettings.Pick);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(GameList.empty());
  EXPECT_EQ(store.RequestCount(), 0u);
}

TEST(GameRecords, GetLibraryFoldersPrintsTheCount) {
  CreateScanGlobals();
  LibraryFolders[2] = "X";
  // A count of 3 covers slots 0 to 2. The call returns the slot asked for and prints the count,
  // not the slot's number.
  LibraryFolderCount = 3;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetLibraryFolders(2), "X");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Entrys:3\r\n");
}

} // namespace
} // namespace vorlamix

namespace vorlamix {
namespace {

// A damaged manifest name (300 stray bytes): cut to its bytes' limit, never
// emptied, so its row can be seen and clicked.
TEST(CutName, ADamagedNameIsCutNotEmptied) {
  // In UTF-8 the byte 0x80 can only continue a character. Stepping back to where one starts would
  // find none and leave nothing, so such a name is cut at the byte limit instead.
  EXPECT_EQ(CutName(std::string(300, '\x80')), std::string(MaxNameBytes, '\x80'));
  std::string kana;
  while (kana.size() < 300) kana += "\xE6\x88\xA6";
  // The name has 100 characters of three bytes. 85 of them take 255 bytes, and one more would pass
  // the limit.
  EXPECT_EQ(CutName(kana).size(), 255u) << "85 whole characters";
}

} // namespace
} // namespace vorlamix
