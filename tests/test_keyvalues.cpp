/*
 * Runs the key-value reader over small fixture files and compares the shared EntryList, and what
 * is printed, with exact text. Entries turns that list into the form PrintList uses, so one table
 * of expected strings serves all the fixtures. The list outlives a call, so each test fills or
 * empties it with its own call first and does not lean on the order of the tests.
 */
#include "steamlib/PraserAcfVdf.h"

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

// Ends in a slash, so a file name is appended as it is, and the bare string names a folder.
const std::string Fixtures = VX_FIXTURES "/keyvalues/";

// An entry directly in a top-level section has an empty UnderTree, which leaves the two arrows
// side by side, as in "S-->->k>v". Inside a subsection its name stands between them, as in
// "Top-->Mid->a>1".
std::vector<std::string> Entries() {
  std::vector<std::string> lines;
  for (const PraserAcfVdf& e : EntryList)
    lines.push_back(std::string(e.TreeTitle) + "-->" + std::string(e.UnderTree) + "->" + std::string(e.VarName) + ">" +
                    std::string(e.VarEntry));
  return lines;
}

struct TFixture {
  const char* File;
  std::vector<std::string> Expected; // as PrintList prints them
};

class KeyValuesFixture : public ::testing::TestWithParam<TFixture> {};

const std::vector<std::string> WorkedExample = {
    "AppState-->->appid>220", "AppState-->->name>Example Game", "AppState-->InstalledDepots->manifest>12345"};

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValuesFixture,
    ::testing::Values(
        TFixture{"worked_example.acf", WorkedExample}, TFixture{"quotes_optional.acf", WorkedExample},
        TFixture{"crlf_same_as_lf.acf", WorkedExample}, TFixture{"spaces_are_no_separator.vdf", {}},
        TFixture{"inner_spaces_kept.vdf", {"S-->->My Key>My Value"}}, TFixture{"value_of_blanks.vdf", {"S-->->k>"}},
        TFixture{"empty_quoted_value.vdf", {}}, TFixture{"brace_with_trailing_blank.vdf", {}},
        TFixture{"brace_indented_by_spaces.vdf", {}},
        TFixture{"third_level_flattened.vdf", {"Top-->Mid->a>1", "Top-->Mid->b>2", "Top-->->c>3"}},
        TFixture{"second_top_level_section.vdf", {"One-->->a>1", "Two-->->b>2"}},
        TFixture{"missing_tab_closing_brace.vdf", {"Top-->Sub->a>1", "Top-->Sub->b>2", "Top-->Next->c>3", "Top-->->d>4"}},
        TFixture{"empty_file.vdf", {}}, TFixture{"extra_pieces_ignored.vdf", {"S-->->k>v"}},
        TFixture{"marker_on_first_line.vdf", {"-->->k>v"}},
        TFixture{"zero_byte_ends_a_line.vdf", {"S-->->k>v", "S-->->k2>v2"}}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, so "empty_file.vdf" becomes
      // "empty_file_vdf". Two files whose names differ only in punctuation would clash.
      std::string name = info.param.File;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_P(KeyValuesFixture, ReadsTheExpectedEntries) {
  // Read returns 0 for a missing file too, so the 0 alone proves nothing; the silence shows that
  // the file was found.
  testing::internal::CaptureStdout();
  EXPECT_EQ(PraserAcfVdf::Read(Fixtures + GetParam().File), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a readable file prints nothing";
  EXPECT_EQ(Entries(), GetParam().Expected);
}

TEST(KeyValues, PrintListPrintsOneLinePerEntry) {
  PraserAcfVdf::Read(Fixtures + "worked_example.acf");
  testing::internal::CaptureStdout();
  PraserAcfVdf::PrintList();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "AppState-->->appid>220\r\nAppState-->->name>Example Game\r\nAppState-->InstalledDepots->manifest>12345\r\n");
}

TEST(KeyValues, GetVarEntryFindsTheFirstMatchingKey) {
  // GetVarEntry takes the path and needs no Read before it. A key that is not there gives an empty
  // string.
  EXPECT_EQ(PraserAcfVdf::GetVarEntry(Fixtures + "worked_example.acf", "manifest"), "12345");
  EXPECT_EQ(PraserAcfVdf::GetVarEntry(Fixtures + "worked_example.acf", "Manifest"), "") << "keys are case-sensitive";
  EXPECT_EQ(PraserAcfVdf::GetVarEntry(Fixtures + "worked_example.acf", "nothere"), "");
  EXPECT_EQ(PraserAcfVdf::GetVarEntry(Fixtures + "two_equal_keys.acf", "name"), "First");
}

TEST(KeyValues, MissingFilePrintsItsPathAndEmptiesTheList) {
  PraserAcfVdf::Read(Fixtures + "worked_example.acf");
  // Without entries here, the empty list at the end would prove nothing.
  ASSERT_FALSE(EntryList.empty());
  const std::string missing = Fixtures + "no_such_file.acf";
  testing::internal::CaptureStdout();
  EXPECT_EQ(PraserAcfVdf::Read(missing), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "file not found" + missing + "\r\n");
  EXPECT_TRUE(EntryList.empty());
}

TEST(KeyValues, AFolderIsNoFile) {
  testing::internal::CaptureStdout();
  PraserAcfVdf::Read(Fixtures);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "file not found" + Fixtures + "\r\n");
  EXPECT_TRUE(EntryList.empty());
}

TEST(KeyValues, NetworkAndEmbeddedNamesAreNeverOpened) {
  testing::internal::CaptureStdout();
  // Both names are looked up as plain paths and get the line of a missing file, prefix included.
  PraserAcfVdf::Read("http::127.0.0.1:9/x.acf");
  PraserAcfVdf::Read("incbin::incbin/Arial.ttf");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "file not foundhttp::127.0.0.1:9/x.acf\r\nfile not foundincbin::incbin/Arial.ttf\r\n");
}

} // namespace
} // namespace vorlamix
