#include "registry/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlamix {
namespace {

constexpr const char* Key = "Software\\Vorlamix Test";

// Each test gets a hive file of its own, laid out in the stand-in's format.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    HivePath = Dir / "hive.txt";
    setenv("VORLAMIX_REGISTRY", HivePath.c_str(), 1);
    Dir.Write("hive.txt",
              "\"80000001\\Software\\Vorlamix Test\"\n{\n"
              "\t\"A\"\t1\t78\n"          // REG_SZ "x"
              "\t\"B\"\t4\t05000000\n"    // REG_DWORD 5
              "\t\"Minus\"\t4\tffffffff\n"
              "\t\"Expand\"\t2\t2554454d5025\n"
              "\t\"Bin\"\t3\t41420043\n"
              "}\n"
              "\"80000001\\Software\\Vorlamix Test\\Sub One\"\n{\n}\n"
              "\"80000001\\Software\\Vorlamix Test\\Sub Two\"\n{\n}\n"
              "\"80000001\\Software\\Empty\"\n{\n}\n");
    RegistryLastError = 0;
  }
  void TearDown() override { unsetenv("VORLAMIX_REGISTRY"); }

  test::TTempDir Dir;
  std::string HivePath;
};

TEST_F(RegistryTest, ValuesReadAsTextByType) {
  struct TCase { const char* name; int prefix; const char* expected; };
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
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Nowhere", "A", "dflt", 1), "dflt");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "Nope", "dflt", 1), "dflt");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

TEST_F(RegistryTest, LongValuesAreReadWhole) {
  for (const size_t length : {99u, 100u, 150u, 5000u}) {
    const std::string value(length, 'p');
    ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "SteamPath", value, RegSz), 1);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "SteamPath", "", 0), value) << length << " characters";
    EXPECT_EQ(RegistryLastError, 0);
  }
}

TEST_F(RegistryTest, WritesStoreTheTextsBytesOrAnInteger) {
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "S", "abc", RegSz), 1);
  EXPECT_NE(test::ReadWholeFile(HivePath).find("\t\"S\"\t1\t616263\r\n"), std::string::npos) << "exactly 3 bytes, no zero";
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "S", "", 0), "abc");
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "D", "12abc", RegDword), 1);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "D", "", 1), "4'12");
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "D", "$FF", RegDword), 1);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, Key, "D", "", 0), "255");
  EXPECT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, Key, "M", "a", RegMultiSz), 0) << "other types are refused";
}

TEST_F(RegistryTest, WriteToAMissingKeyCreatesNothing) {
  EXPECT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, "Software\\Nowhere", "A", "x", RegSz), 0);
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER_, "Software\\Nowhere"), 0);
}

TEST_F(RegistryTest, ListingsJoinEntriesWithTheSeparator) {
  const std::string twoValues = "Software\\Two";
  ASSERT_NE(CreateRegistryKey(HKEY_CURRENT_USER_, twoValues), NoRegKey);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, twoValues, "A", "x", RegSz), 1);
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, twoValues, "B", "5", RegDword), 1);
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, twoValues, ";", 1), "1'A=x;4'B=5");
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, twoValues, ";", 0), "A=x;B=5");
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Empty", ";", 1), "");
  EXPECT_EQ(ListRegistryKeys(HKEY_CURRENT_USER_, Key, "|"), "Sub One|Sub Two");
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Nowhere", ";", 0), "");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

TEST_F(RegistryTest, ListingReadsEntriesLargerThanItsFirstBuffers) {
  const std::string longName(150, 'n'), longData(300, 'd');
  ASSERT_EQ(WriteRegistryValue(HKEY_CURRENT_USER_, "Software\\Empty", longName, longData, RegSz), 1);
  EXPECT_EQ(ListRegistryValues(HKEY_CURRENT_USER_, "Software\\Empty", ";", 0), longName + "=" + longData);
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
  EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER_, "Software\\Empty"), 1);
  EXPECT_EQ(RegistryKeyExists(HKEY_CURRENT_USER_, "Software\\Empty"), 0);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER_, Key, "A"), 1);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER_, Key, "A"), 0);
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

TEST_F(RegistryTest, NoHiveFileMeansEveryKeyIsMissing) {
  unsetenv("VORLAMIX_REGISTRY");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Valve\\Steam\\", "SteamPath", "", 0), "");
  EXPECT_EQ(RegistryLastError, ErrorFileNotFound);
}

} // namespace
} // namespace vorlamix
