/*
 * Drives the registry helpers and the regapi calls beneath them against a small set of keys under
 * HKEY_CURRENT_USER_. SetUp lays out the same keys and values before a test runs and TearDown
 * deletes them, so a test may change or remove what it likes. Off Windows the keys live in a hive
 * file in a temporary folder, found through the VORLAMIX_REGISTRY variable. Outcomes are checked
 * twice, by the returned value and by RegistryLastError, a shared global that the next helper call
 * may overwrite and that is therefore read straight after the call it belongs to.
 */
#include "registry/Registry.h"
#include "registry/RegistryApi.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vorlamix {
namespace {

constexpr const char* Key = "Software\\Vorlamix Test";

// Puts a value of any type straight through the registry calls.
void PutRaw(const std::string& subKey, const char* name, uint32_t type, std::vector<uint8_t> data) {
  // CreateKey must also open a key that is already there, as SetUp comes here five times for the
  // same key. The data is stored as given, so the caller lays it out as its type asks: a closing
  // zero for strings, four bytes with the lowest first for integers. A failed ASSERT leaves this
  // helper but not the test that called it.
  RegKey key = NoRegKey;
  ASSERT_EQ(regapi::CreateKey(HKEY_CURRENT_USER_, subKey.c_str(), &key), 0) << subKey;
  EXPECT_EQ(regapi::SetValue(key, name, type, data.data(), static_cast<uint32_t>(data.size())), 0) << name;
  regapi::CloseKey(key);
}

// The test keys, laid out the same way on Windows (Wine's registry) and on
// the stand-in's hive file elsewhere.
class RegistryTest : public ::testing::Test {
protected:
  // The variable has to be set before the first registry call, so that the calls below work on the
  // temporary hive.
  void SetUp() override {
#ifndef _WIN32
    HivePath = Dir / "hive.txt";
    setenv("VORLAMIX_REGISTRY", HivePath.c_str(), 1);
#endif
    // Keys left by a run that broke off would show up in the listings, so they go first.
    RemoveTestKeys();
    PutRaw(Key, "A", RegSz, {'x', 0});
    PutRaw(Key, "B", RegDword, {5, 0, 0, 0});
    // Four 0xff bytes are the integer -1: the value is read back as signed, not as 4294967295.
    PutRaw(Key, "Minus", RegDword, {0xff, 0xff, 0xff, 0xff});
    PutRaw(Key, "Expand", RegExpandSz, {'%', 'T', 'E', 'M', 'P', '%', 0});
    // Reads as "AB": the third byte is zero, and the 0x43 behind it must not appear.
    PutRaw(Key, "Bin", RegBinary, {0x41, 0x42, 0x00, 0x43});
    RegKey key = NoRegKey;
    for (const char* sub : {"Software\\Vorlamix Test\\Sub One", "Software\\Vorlamix Test\\Sub Two", "Software\\Vorlamix Empty"}) {
      ASSERT_EQ(regapi::CreateKey(HKEY_CURRENT_USER_, sub, &key), 0);
      regapi::CloseKey(key);
    }
    RegistryLastError = 0;
  }
  // The keys are deleted while the variable still names the hive that holds them.
  void TearDown() override {
    RemoveTestKeys();
#ifndef _WIN32
    unsetenv("VORLAMIX_REGISTRY");
#endif
  }
  static void RemoveTestKeys() {
    // Sub-keys stand before their parent, because a key that still has sub-keys is not deleted.
    // Results are ignored, as a key may never have been made or may be gone already.
    for (const char* sub : {"Software\\Vorlamix Test\\Sub One", "Software\\Vorlamix Test\\Sub Two", "Software\\Vorlamix Test",
                            "Software\\Vorlamix Empty", "Software\\Vorlamix Two"})
      regapi::DeleteKey(HKEY_CURRENT_USER_, sub);
  }

  test::TTempDir Dir;
  std::string HivePath;
};

TEST_F(RegistryTest, ValuesReadAsTextByType) {
  struct TCase { const char* name; int prefix; const char* expected; };
  // A prefix of 1 puts the type's number and an apostrophe before the text: 1 for RegSz, 2 for
  // RegExpandSz, 4 for RegDword. "Expand" holds %TEMP% but reads as empty text, so with the prefix
  // just "2'" is left.
  const TCase cases[] = {
      {"A", 0, "x"},          {"A", 1, "1'x"},
      {"Minus", 0, "-1"},     {"Minus", 1, "4'-1"},
      {"Expand", 0, ""},      {"Expand", 1, "2'"},
      {"Bin", 0, "AB"}, // cut at its first zero byte
      {"b", 0, "5"},          // names compare without regard to case
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, c.name, "default", c.prefix), c.expected) << c.name;
    EXPECT_EQ(RegistryLastError, 0) << c.name;
  }
}

TEST_F(RegistryTest, MissingKeyOrValueGivesTheDefaultWithoutPrefix) {
  // Prefixes are asked for here, yet the default comes back bare: "dflt", with no type number,
  // since no value was found that could have a type.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Nowhere", "A", "dflt", 1), "dflt");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "Nope", "dflt", 1), "dflt");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

TEST_F(RegistryTest, LongValuesAreReadWhole) {
  // The lengths lie just below, at and well above 100 characters, so a read that stops at a fixed
  // buffer would be noticed. The default is empty, so a failed read cannot pass for the value.
  for (const size_t length : {99u, 100u, 150u, 5000u}) {
    const std::string value(length, 'p');
    ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "SteamPath", value, RegSz), 1);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "SteamPath", "", 0), value) << length << " characters";
    EXPECT_EQ(RegistryLastError, 0);
  }
}

TEST_F(RegistryTest, WritesStoreTheTextsBytesOrAnInteger) {
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "S", "abc", RegSz), 1);
#ifndef _WIN32
  // The ANSI registry API converts strings on their way in (Wine then keeps a
  // terminating zero); the stand-in stores exactly the bytes it is given.
  const RegKey key = OpenRegistryKey(HKEY_CURRENT_USER_, Key);
  uint8_t data[16] = {};
  // The size goes in as the room in the buffer, 16, and comes out as the number of bytes stored,
  // 3.
  uint32_t type = 0, size = sizeof data;
  EXPECT_EQ(regapi::QueryValue(key, "S", &type, data, &size), 0);
  CloseRegistryKey(key);
  EXPECT_EQ(size, 3u) << "exactly 3 bytes, no terminating zero";
  EXPECT_EQ(type, 1u);
#endif
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "S", "", 0), "abc");
  // Text for an integer is read up to the first character that does not fit, so "12abc" stores 12;
  // a leading $ marks hexadecimal, so "$FF" stores 255.
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "D", "12abc", RegDword), 1);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "D", "", 1), "4'12");
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "D", "$FF", RegDword), 1);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "D", "", 0), "255");
  EXPECT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "M", "a", RegMultiSz), 0) << "other types are refused";
  EXPECT_EQ(RegistryLastError, ErrorInvalidParameter);
}

TEST_F(RegistryTest, WriteToAMissingKeyCreatesNothing) {
  // Writing opens the key but does not create it; CreateRegistryKey has to come first.
  EXPECT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, "Software\\Nowhere", "A", "x", RegSz), 0);
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER_, "Software\\Nowhere"), 0);
}

TEST_F(RegistryTest, ListingsJoinEntriesWithTheSeparator) {
  const std::string twoValues = "Software\\Vorlamix Two";
  ASSERT_NE(CreateRegistryKey(HKEY_CURRENT_USER_, twoValues), NoRegKey);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, twoValues, "A", "x", RegSz), 1);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, twoValues, "B", "5", RegDword), 1);
  // An entry is name=value, with the type prefix before the name, and the separator stands between
  // entries but not after the last.
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, twoValues, ";", 1), "1'A=x;4'B=5");
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, twoValues, ";", 0), "A=x;B=5");
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty", ";", 1), "");
  EXPECT_EQ(ListRegistryKeys(HKEY_CURRENT_USER_, Key, "|"), "Sub One|Sub Two");
  // A missing key lists as empty text, just like a key without values; the error code tells that
  // it is missing.
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Nowhere", ";", 0), "");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

TEST_F(RegistryTest, ListingReadsEntriesLargerThanItsFirstBuffers) {
  const std::string longName(150, 'n'), longData(300, 'd');
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty", longName, longData, RegSz), 1);
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty", ";", 0), longName + "=" + longData);
  const std::string longKey(150, 'k');
  const std::string longKeyPath = std::string("Software\\Vorlamix Empty\\") + longKey;
  ASSERT_NE(CreateRegistryKey(HKEY_CURRENT_USER_, longKeyPath), NoRegKey);
  EXPECT_EQ(ListRegistryKeys(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty", "|"), longKey);
  // RemoveTestKeys does not know this key, and its parent could not be deleted while it exists.
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER_, longKeyPath), 1);
}

// The calls underneath answer with Windows' codes, on Windows and on the
// stand-in alike: 234 for data that does not fit (with the size needed), 259
// past the last value or sub-key, 2 for what is missing.
TEST_F(RegistryTest, RegistryCallsAnswerWithWindowsCodes) {
  RegKey key = NoRegKey;
  ASSERT_EQ(regapi::OpenKey(HKEY_CURRENT_USER_, Key, &key), 0);
  uint8_t data[8] = {};
  // "Expand" takes 7 bytes, six characters and the closing zero, but just 2 are offered.
  uint32_t type = 0, size = 2;
  EXPECT_EQ(regapi::QueryValue(key, "Expand", &type, data, &size), ErrorMoreData);
  EXPECT_EQ(size, 7u) << "the size needed";
  // The calls write to size, so it is set to the buffer's room again before the next one.
  size = sizeof data;
  EXPECT_EQ(regapi::QueryValue(key, "Nope", &type, data, &size), ErrorFileNotFound);
  char name[100];
  uint32_t nameLength = sizeof name;
  size = sizeof data;
  // SetUp stored five values, at 0 to 4, and two sub-keys, at 0 and 1, so 5 and 2 are the first
  // places past the end.
  EXPECT_EQ(regapi::EnumValue(key, 5, name, &nameLength, &type, data, &size), ErrorNoMoreItems);
  EXPECT_EQ(regapi::EnumKey(key, 2, name, sizeof name), ErrorNoMoreItems);
  EXPECT_EQ(regapi::CloseKey(key), 0);
  RegKey missing = NoRegKey;
  EXPECT_EQ(regapi::OpenKey(HKEY_CURRENT_USER_, "Software\\Nowhere", &missing), ErrorFileNotFound);
}

TEST_F(RegistryTest, KeysOpenCloseExistAndDelete) {
  const RegKey key = OpenRegistryKey(HKEY_CURRENT_USER_, Key);
  ASSERT_NE(key, NoRegKey);
  EXPECT_EQ(CloseRegistryKey(key), 1);
  EXPECT_EQ(CloseRegistryKey(key), 0) << "a closed handle cannot be closed again";
  EXPECT_EQ(RegistryLastError, ErrorInvalidHandle);
  EXPECT_EQ(OpenRegistryKey(HKEY_CURRENT_USER_, "Software\\Nowhere"), NoRegKey);
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER_, Key), 1);
  EXPECT_EQ(RegistryLastError, 0);
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER_, Key), 0) << "a key with sub-keys stays";
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty"), 1);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty"), 0);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER_, Key, "A"), 1);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER_, Key, "A"), 0);
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

#ifndef _WIN32
TEST_F(RegistryTest, RewritesKeepTheHivesModeAndLink) {
  // A rewrite that put a new file in the hive's place could lose this narrow mode, or replace the
  // link below with a plain file.
  std::filesystem::permissions(HivePath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "S", "one", RegSz), 1);
  EXPECT_EQ(std::filesystem::status(HivePath).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The hive reached through a link: the link stays, its target changes.
  const std::string target = Dir / "real-hive.txt";
  std::filesystem::rename(HivePath, target);
  std::filesystem::create_symlink(target, HivePath);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "S", "two", RegSz), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(HivePath));
  EXPECT_NE(test::ReadWholeFile(target).find("74776f"), std::string::npos) << "\"two\" in hex";
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "S", "", 0), "two");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Dir.Path())) files.push_back(entry.path().filename());
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"hive.txt", "real-hive.txt"})) << "no temporary file left behind";
}

TEST_F(RegistryTest, AHiveThatCannotBeReadIsNeverWrittenOver) {
  // Over the size limit (a sparse file: nothing is really written).
  std::filesystem::resize_file(HivePath, MaxFileBytes + 1);
  // Taking an unreadable hive for an empty one would lose its keys at the next write, so writing,
  // creating and deleting must all fail.
  EXPECT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "S", "x", RegSz), 0);
  EXPECT_EQ(CreateRegistryKey(HKEY_CURRENT_USER_, "Software\\Vorlamix New"), NoRegKey);
  EXPECT_EQ(RegistryLastError, ErrorAccessDenied);
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER_, "Software\\Vorlamix Empty"), 0);
  EXPECT_EQ(std::filesystem::file_size(HivePath), MaxFileBytes + 1) << "the hive is untouched";
  std::filesystem::remove(HivePath);
}

TEST(HiveFile, AFailedReplaceLeavesNoTemporaryFile) {
  const test::TTempDir dir;
  const std::string folder = dir.MakeDir("a folder");
  dir.Write("a folder/inside", "x"); // a folder with something in it cannot be renamed over
  EXPECT_FALSE(ReplaceFile(folder, "text"));
  // The one entry left is the folder itself; a leftover temporary file beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(RegistryTest, NoHiveFileMeansEveryKeyIsMissing) {
  // With the variable gone there is no hive to look in, and a read answers as for a missing key
  // instead of failing in some other way.
  unsetenv("VORLAMIX_REGISTRY");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Valve\\Steam\\", "SteamPath", "", 0), "");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}
#endif

} // namespace
} // namespace vorlamix
