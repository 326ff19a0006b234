// Steam's store tags by name: the built-in English table, the words a player
// types for them, and the names in the player's language from a store on
// 127.0.0.1, cached in the test's own folder.
#include "games/StoreTags.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Unicode.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace vorlamix {
namespace {

using test::HttpResponse;

// VX_FIXTURES must expand to a string literal, as it is joined to the text after it at compile
// time. The path climbs from the fixtures into the assets folder, so the table test reads the
// source file and not the copy built into the program.
const std::string TablePath = VX_FIXTURES "/../../assets/files/store-tags.tsv";
const std::string TagListPath = "/IStoreService/GetTagList/v1/";

// An id without a tag gives an empty name and no error. 20 sits right beside 19, so a lookup that
// settled for the nearest entry instead of an exact match would fail here.
TEST(StoreTagTable, NamesSteamsTagsByTheirIds) {
  struct TCase { int id; std::string name; };
  const TCase cases[] = {
      {19, "Action"},     {492, "Indie"},        {1716, "Roguelike"},      {3959, "Roguelite"},
      {1662, "Survival"}, {1685, "Co-op"},       {97376, "Cozy"},          {3871, "2D"},
      {4182, "Singleplayer"}, {1698, "Point & Click"}, // the store's "&amp;" undone
      {1100689, "Open World Survival Craft"},
      {0, ""}, {-19, ""}, {20, ""}, {999999999, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(StoreTagEnglishName(c.id), c.name) << c.id;
}

// The file as it is in the source tree: comment lines first, then one
// "id<TAB>name" a line, ids rising; the built-in table holds exactly these.
TEST(StoreTagTable, EveryLineIsAnIdATabAndANameInIdOrder) {
  const std::string text = test::ReadWholeFile(TablePath);
  // This has to stop the test, since back() on an empty string is undefined.
  ASSERT_FALSE(text.empty()) << TablePath;
  // The loop below cuts the last byte off unseen. Without a final newline that cut would take the
  // last letter of the last name.
  ASSERT_EQ(text.back(), '\n');
  size_t tags = 0, comments = 0;
  long previous = 0;
  for (const std::string& line : Split(std::string_view(text).substr(0, text.size() - 1), '\n')) {
    // The space after the hash is part of the rule: a line holding only "#" is taken for a tag and
    // fails the tab check.
    if (line.starts_with("# ")) {
      EXPECT_EQ(tags, 0u) << "a comment after the tags: " << line;
      ++comments;
      continue;
    }
    // The first tab splits the line. A second one would stay in the name, where the check for tabs
    // in names catches it.
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string id = line.substr(0, tab), name = line.substr(tab + 1);
    // Nine digits at most means no id above 999999999, so stol cannot overflow and the cast to int
    // below loses nothing. The ban on a leading zero refuses both "0" and "019". It is an ASSERT
    // so that stol never sees text that is not a number.
    ASSERT_TRUE(!id.empty() && id.size() <= 9 && id[0] != '0' && id.find_first_not_of("0123456789") == std::string::npos)
        << line;
    // The comparison is strict and starts from 0: after 19, a second 19 fails just as 9 would.
    EXPECT_GT(std::stol(id), previous) << "ids rise and never repeat: " << line;
    previous = std::stol(id);
    EXPECT_TRUE(!name.empty() && Trim(name) == name && name.find('\t') == std::string::npos) << line;
    EXPECT_EQ(name.find("&amp;"), std::string::npos) << line;
    // A letter outside ASCII fails on its first byte: "Ü" in UTF-8 starts with 0xC3, which is not
    // below 0x7F.
    for (const unsigned char c : name) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "English names are printable ASCII: " << line;
    EXPECT_EQ(StoreTagEnglishName(int(previous)), name) << "the built-in table is this file: " << line;
    ++tags;
  }
  EXPECT_GE(comments, 3u) << "where the table came from";
  // A loose floor, so that tags can come and go while a file cut short is still noticed.
  EXPECT_GT(tags, 400u);
  // The loop found each line of the file in the table, and the ids differ, so equal counts mean
  // the table holds nothing beyond the file.
  EXPECT_EQ(StoreTagTable().size(), tags);
}

// No two English names have one key, so every name leads back to its own id.
TEST(StoreTagTable, EveryNameHasAKeyOfItsOwn) {
  std::set<std::string> keys;
  for (const auto& [id, name] : StoreTagTable()) {
    const std::string key = LetterDigitKey(name);
    EXPECT_FALSE(key.empty()) << name;
    // insert() gives false in second when the key is already there, which makes the set the check
    // for duplicates.
    EXPECT_TRUE(keys.insert(key).second) << name << " has the key of another tag: " << key;
    EXPECT_EQ(StoreTagId(name), id) << name;
  }
}

// Case, spaces and punctuation drop out, but the letters left must match in full, so the start of
// a name, such as "Roguelit", finds nothing. "point & click" works because the sign falls away;
// "point and click" adds three letters and does not. Bytes that are not UTF-8 give no id.
TEST(StoreTagId, TakesEnglishNamesHoweverTheyAreWritten) {
  struct TCase { std::string word; std::optional<int> id; };
  const TCase cases[] = {
      {"Roguelike", 1716}, {"roguelike", 1716}, {"ROGUELIKE", 1716}, {"  Roguelike ", 1716},
      {"rogue-like", 1716}, // letters and digits alone count
      {"Roguelite", 3959}, {"Co-op", 1685}, {"coop", 1685}, {"CO OP", 1685}, {"co_op", 1685},
      {"Online Co-Op", 3843}, {"point & click", 1698}, {"2d", 3871}, {"free to play", 113}, {"Cozy", 97376},
      {"Roguelit", std::nullopt}, {"Rogue", std::nullopt}, {"point and click", std::nullopt},
      {"", std::nullopt}, {" - ", std::nullopt}, {"\xff\xfe", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(StoreTagId(c.word), c.id) << '"' << c.word << '"';
}

// Takes the entries already joined by commas and puts the store's outer objects around them. No
// entries gives an empty array, which the parser is expected to refuse.
std::string TagList(const std::string& tags) { return R"({"response":{"version_hash":"711684454","tags":[)" + tags + "]}}"; }

// What the store gives for German, trimmed to a few tags.
const std::string German = TagList(
    R"({"tagid":1662,"name":"Überleben"},{"tagid":1685,"name":"Koop"},{"tagid":97376,"name":"Gemütlich"},)"
    R"({"tagid":1698,"name":"Point &amp; Click"},{"tagid":3871,"name":"2D"})");

// The separator goes before each piece but the first, so none trails at the end and zero times
// gives an empty text. Reserving first spares regrowing the string when a test asks for a million
// pieces.
std::string Repeated(const std::string& piece, size_t times, const std::string& separator = ",") {
  std::string text;
  text.reserve((piece.size() + separator.size()) * times);
  for (size_t i = 0; i < times; ++i) text += (i ? separator : "") + piece;
  return text;
}

// One bad entry refuses the whole answer, even after a good one, while blank names are merely
// skipped as long as some tag remains. The tags come back in id order: German lists 97376 before
// 1698, yet it is expected last.
TEST(ParseStoreTagList, TakesTheStoresListAndRefusesAnyOtherShape) {
  using TTags = std::vector<std::pair<int, std::string>>;
  struct TCase { std::string name, answer; std::optional<TTags> tags; };
  const std::string longName(MaxStoreTagNameBytes + 1, 'a');
  // Several cases are valid but for one thing. Spaces after the JSON are allowed, so the padded
  // answer can be refused for its size alone. The repeated tags share id 1, so the limit must
  // count entries and not distinct ids.
  const TCase cases[] = {
      {"the store's answer", German,
       TTags{{1662, "Überleben"}, {1685, "Koop"}, {1698, "Point & Click"}, {3871, "2D"}, {97376, "Gemütlich"}}},
      {"fields of its own, spaces around names, blanks left out",
       TagList(R"({"tagid":19,"name":" Action ","weight":3},{"tagid":21,"name":"  "},{"tagid":9,"name":""})"),
       TTags{{19, "Action"}}},
      {"escapes", TagList(R"({"tagid":1,"name":"a &lt;b&gt; &quot;c&quot; &#39;d&#x27; &#1; &bogus; &"})"),
       TTags{{1, "a <b> \"c\" 'd' &#1; &bogus; &"}}},
      {"an id twice: the first", TagList(R"({"tagid":5,"name":"A"},{"tagid":5,"name":"B"})"), TTags{{5, "A"}}},
      {"the largest id", TagList(R"({"tagid":999999999,"name":"A"})"), TTags{{999999999, "A"}}},
      {"empty", "", std::nullopt},
      {"not JSON", "<html>Service Unavailable</html>", std::nullopt},
      {"no response", R"({"tags":[{"tagid":1,"name":"A"}]})", std::nullopt},
      {"response an array", R"({"response":[{"tagid":1,"name":"A"}]})", std::nullopt},
      {"tags an object", R"({"response":{"tags":{"tagid":1,"name":"A"}}})", std::nullopt},
      {"no tags", TagList(""), std::nullopt},
      {"only blank names", TagList(R"({"tagid":1,"name":" "})"), std::nullopt},
      {"an id as text", TagList(R"({"tagid":"19","name":"Action"})"), std::nullopt},
      {"an id with a fraction", TagList(R"({"tagid":19.5,"name":"Action"})"), std::nullopt},
      {"a name as a number", TagList(R"({"tagid":19,"name":19})"), std::nullopt},
      {"an entry no object", TagList(R"({"tagid":19,"name":"Action"},19)"), std::nullopt},
      {"an entry without name", TagList(R"({"tagid":19})"), std::nullopt},
      {"id 0", TagList(R"({"tagid":19,"name":"Action"},{"tagid":0,"name":"X"})"), std::nullopt},
      {"a negative id", TagList(R"({"tagid":-19,"name":"X"})"), std::nullopt},
      {"an id past the range", TagList(R"({"tagid":1000000000,"name":"X"})"), std::nullopt},
      {"an id past 64 bits", TagList(R"({"tagid":18446744073709551615,"name":"X"})"), std::nullopt},
      {"a long name", TagList(R"({"tagid":19,"name":")" + longName + R"("})"), std::nullopt},
      {"a control character", TagList(R"({"tagid":19,"name":"Act\u0000ion"})"), std::nullopt},
      {"a line break", TagList(R"({"tagid":19,"name":"Act\nion"})"), std::nullopt},
      {"a C1 control", TagList(R"({"tagid":19,"name":"Act\u0085ion"})"), std::nullopt},
      {"nested a thousand deep", TagList(std::string(1000, '[') + std::string(1000, ']')), std::nullopt},
      {"one tag past the count", TagList(Repeated(R"({"tagid":1,"name":"A"})", MaxStoreTags + 1)), std::nullopt},
      {"a hundred thousand empty entries", TagList(Repeated("{}", 100000)), std::nullopt},
      {"a byte past the size", German + std::string(MaxStoreTagAnswerBytes + 1 - German.size(), ' '), std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseStoreTagList(c.answer), c.tags) << c.name;
}

// A store on 127.0.0.1 standing in for Steam's web API, and a cache folder
// of the test's own.
class StoreTagNamesTest : public ::testing::Test {
protected:
  // Declared before Api because the server's handler reads it through this: members are destroyed
  // in reverse order, so the server goes first. A test changes the store's behaviour by assigning
  // here before it calls Load.
  std::string Answer = HttpResponse(200, German);
  test::TTempDir Cache;
  test::TTestServer Api{[this](const std::string& request) -> std::optional<std::string> {
    if (!test::RequestTarget(request).starts_with(TagListPath)) return HttpResponse(404, "");
    return Answer;
  }};
  THttpClient Client;

  std::string Base() const { return "http::" + Api.HostPort(); }
  // Asks the code under test for the path. The tests that plant a cache write
  // "store-tags-german.json" by hand, so they also hold that file name fixed.
  std::string CachePath(const std::string& language = "german") const { return StoreTagCachePath(Cache.Path().string(), language); }
  void Load(TStoreTagNames& names, const std::string& language = "german", bool offline = false) {
    names.Load(language, offline, Client, Base(), Cache.Path().string());
  }
  // A negative span puts the file's time in the future: minus 48 hours gives now plus two days.
  void Age(const std::string& path, std::chrono::hours by) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - by);
  }
};

TEST_F(StoreTagNamesTest, AsksOnceCachesAndTheNextRunReadsTheCache) {
  TStoreTagNames names;
  Load(names);
  ASSERT_EQ(Api.Requests().size(), 1u);
  // The whole target is compared, so one more query parameter would fail the test.
  EXPECT_EQ(test::RequestTarget(Api.Requests()[0]), TagListPath + "?language=german") << "the language and nothing else";
  EXPECT_EQ(names.Language(), "german");
  EXPECT_EQ(names.Name(1662), "Überleben");
  EXPECT_EQ(names.Name(1698), "Point & Click");
  EXPECT_EQ(names.Name(19), "Action") << "a tag the answer leaves out keeps its English name";
  EXPECT_EQ(names.Name(20), "");
  // The bytes are kept as they came, "&amp;" included, so the escapes are undone again on reading
  // the cache.
  EXPECT_EQ(test::ReadWholeFile(CachePath()), German) << "the store's own answer is cached";

  Load(names);
  EXPECT_EQ(Api.Requests().size(), 1u) << "asked once";

  // A new object has no names in memory, so what it shows without a request must come from the
  // file.
  TStoreTagNames nextRun;
  Load(nextRun);
  EXPECT_EQ(Api.Requests().size(), 1u) << "the next run reads the cache";
  EXPECT_EQ(nextRun.Name(97376), "Gemütlich");
  // "2D" counts too, though its German name equals the English one: the count is of tags the
  // answer names, not of names that differ.
  EXPECT_EQ(nextRun.TranslatedCount(), 5u);
}

TEST_F(StoreTagNamesTest, AWordNamesATagInEnglishOrInThePlayersLanguage) {
  TStoreTagNames names;
  Load(names);
  struct TCase { std::string word; std::optional<int> id; };
  // Accents are folded as well as case, so "UBERLEBEN" finds "Überleben". The English names go on
  // working beside the German ones.
  const TCase cases[] = {
      {"Überleben", 1662}, {"überleben", 1662}, {"UBERLEBEN", 1662}, {"Survival", 1662},
      {"koop", 1685}, {"Co-op", 1685}, {"gemütlich", 97376}, {"Cozy", 97376},
      {"Überlebenskampf", std::nullopt}, {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(names.Id(c.word), c.id) << c.word;
  const std::string nearest = names.NamesForNearest();
  EXPECT_NE(nearest.find(", Survival, "), std::string::npos);
  EXPECT_NE(nearest.find(", Überleben"), std::string::npos);
  EXPECT_EQ(nearest.find(", 2D, 2D"), std::string::npos) << "a name that is the English one is listed once";
}

TEST_F(StoreTagNamesTest, EnglishAndOfflineAskNothingAndShowTheBuiltInNames) {
  struct TCase { std::string language; bool offline; };
  // "german" stays English here because it is offline and the cache is empty. The last two are not
  // languages the store is asked for, and the one with path parts must not reach a file name.
  const TCase cases[] = {{"english", false}, {"", false}, {"german", true}, {"klingon", false}, {"../../german", false}};
  for (const TCase& c : cases) {
    TStoreTagNames names;
    Load(names, c.language, c.offline);
    EXPECT_EQ(names.Name(1662), "Survival") << c.language;
    EXPECT_EQ(names.TranslatedCount(), 0u) << c.language;
    EXPECT_EQ(names.Id("Survival"), 1662) << c.language;
  }
  EXPECT_TRUE(Api.Requests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(Cache.Path())) << "nothing is written";
  // The language becomes part of the file name, so one that is not accepted gets an empty path
  // instead of a path outside the folder.
  EXPECT_EQ(StoreTagCachePath(Cache.Path().string(), "../../german"), "");
  EXPECT_EQ(StoreTagCachePath(Cache.Path().string(), "english"), "");
}

// A store that answers badly, or with something no tag list, is asked once
// in the run; the English names stay and nothing is cached.
TEST_F(StoreTagNamesTest, ABadAnswerLeavesTheEnglishNamesAndWritesNoCache) {
  struct TCase { std::string name, answer; };
  // The 429, 403 and 500 answers carry a good German list, so the status alone must refuse them.
  // In "ids out of range" the -1 spoils the good 1662 beside it. The 40000 small tags come to
  // about 920,000 bytes, 22 each and a comma.
  const TCase cases[] = {
      {"429", HttpResponse(429, German, "Retry-After: 1\r\n")},
      {"403", HttpResponse(403, German)},
      {"500", HttpResponse(500, German)},
      {"wrong types", HttpResponse(200, TagList(R"({"tagid":"1662","name":["Überleben"]})"))},
      {"ids out of range", HttpResponse(200, TagList(R"({"tagid":1662,"name":"Überleben"},{"tagid":-1,"name":"X"})"))},
      {"10 MB", HttpResponse(200, German + std::string(size_t{10} << 20, ' '))},
      {"a million tags", HttpResponse(200, TagList(Repeated(R"({"tagid":1662,"name":"Ü"})", 1000000)))},
      {"a tag list just under the size cap", HttpResponse(200, TagList(Repeated(R"({"tagid":1,"name":"A"})", 40000)))},
      {"no JSON", HttpResponse(200, "<html>Error</html>")},
      {"cut off", HttpResponse(200, German.substr(0, German.size() / 2))},
  };
  for (const TCase& c : cases) {
    Answer = c.answer;
    // The server and its list of requests last through the loop, so each case counts from where
    // the one before it ended.
    const size_t before = Api.Requests().size();
    TStoreTagNames names;
    Load(names);
    // The second call on the same object shows that a failure is remembered as well as a success;
    // a Retry-After of one second does not change that.
    Load(names);
    EXPECT_EQ(Api.Requests().size(), before + 1) << c.name << ": asked once, not again in this run";
    EXPECT_EQ(names.Name(1662), "Survival") << c.name;
    EXPECT_EQ(names.TranslatedCount(), 0u) << c.name;
    // The cases share one cache folder, so a file left by one would be read by the next and hide
    // its request.
    EXPECT_FALSE(PathExists(CachePath())) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(Cache.Path()));
}

TEST_F(StoreTagNamesTest, AStaleCacheIsAskedAgainAndKeptWhenTheStoreFails) {
  struct TCase { std::string name; std::chrono::hours age; int status; bool asked; std::string shown; };
  // The limit lies between 29 and 31 days. A time two days ahead counts as stale too; otherwise a
  // wrong clock could keep a cache in use far too long.
  const TCase cases[] = {
      {"29 days old", std::chrono::hours(24 * 29), 200, false, "Überleben"},
      {"31 days old", std::chrono::hours(24 * 31), 200, true, "Überlebenskampf"},
      {"two days ahead", -std::chrono::hours(48), 200, true, "Überlebenskampf"},
      {"31 days old, the store failing", std::chrono::hours(24 * 31), 500, true, "Überleben"},
  };
  // Gives 1662 another name than the cache does, so the name shown tells which of the two was
  // used.
  const std::string newer = TagList(R"({"tagid":1662,"name":"Überlebenskampf"})");
  for (const TCase& c : cases) {
    ASSERT_TRUE(MakeFolders(Cache.Path().string()));
    // Written anew for each case, as the one before may have put the newer answer there. Writing
    // also resets the file's time, so Age has to come after it.
    Cache.Write("store-tags-german.json", German);
    Age(CachePath(), c.age);
    Answer = HttpResponse(c.status, newer);
    const size_t before = Api.Requests().size();
    TStoreTagNames names;
    Load(names);
    EXPECT_EQ(Api.Requests().size(), before + (c.asked ? 1 : 0)) << c.name;
    EXPECT_EQ(names.Name(1662), c.shown) << c.name;
    // The file must agree with what is shown: a failed request leaves the old bytes alone, and a
    // good one replaces them.
    EXPECT_EQ(test::ReadWholeFile(CachePath()), c.shown == "Überleben" ? German : newer) << c.name;
  }
}

TEST_F(StoreTagNamesTest, ADamagedCacheIsAskedAgainAndReplaced) {
  const std::string damaged[] = {"", "{\"response\":", TagList(R"({"tagid":0,"name":"X"})"),
                                 std::string(MaxStoreTagAnswerBytes + 1, '{')};
  for (const std::string& bytes : damaged) {
    // Each round ends with a good cache, so the damage has to be written again.
    Cache.Write("store-tags-german.json", bytes);
    const size_t before = Api.Requests().size();
    TStoreTagNames names;
    // The offline load comes first, on the same object. It must neither take names from the
    // damaged file nor count as having asked, or the online load after it would send nothing.
    Load(names, "german", true);
    EXPECT_EQ(names.Name(1662), "Survival") << "offline: " << bytes.substr(0, 40);
    Load(names);
    // The count was taken before both loads, so exactly one more also shows that the offline one
    // sent no request.
    EXPECT_EQ(Api.Requests().size(), before + 1) << bytes.substr(0, 40);
    EXPECT_EQ(names.Name(1662), "Überleben") << bytes.substr(0, 40);
    EXPECT_EQ(test::ReadWholeFile(CachePath()), German);
  }
}

// The card reads names on the main thread while the scan thread loads them.
TEST_F(StoreTagNamesTest, NamesReadWhileTheyLoadAreEnglishOrTranslatedNeverTorn) {
  TStoreTagNames names;
  std::atomic<bool> loaded{false};
  std::atomic<int> reads{0}, torn{0};
  std::thread reader([&] {
    // Load may finish before this thread has run at all. The second condition makes it read at
    // least once, without which the check on reads could fail by chance.
    while (!loaded.load() || reads.load() == 0) {
      const std::string name = names.Name(1662);
      const std::optional<int> id = names.Id("Koop");
      if (name != "Survival" && name != "Überleben") ++torn;
      // No id is a right answer until the German names are in, as "Koop" is not an English name;
      // only a wrong id counts as torn.
      if (id && *id != 1685) ++torn;
      ++reads;
      (void)names.NamesForNearest();
    }
  });
  Load(names);
  loaded = true;
  // The reader holds references to this test's locals, so it must end before they do, and before
  // the counters are judged.
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(names.Name(1662), "Überleben");
}

// The program's own names: ApiBase and the user's cache folder (here the
// test run's own, as the test programs' main sets it).
TEST(StoreTagNames, TheProgramsNamesComeFromApiBaseIntoTheUsersCache) {
  test::TTestServer api([](const std::string& request) -> std::optional<std::string> {
    // The handler wants the exact target, so a request for another language, or with more in it,
    // gets a 404 and the names below stay English.
    if (test::RequestTarget(request) != TagListPath + "?language=french") return HttpResponse(404, "");
    return HttpResponse(200, TagList(R"({"tagid":1662,"name":"Survie"},{"tagid":1685,"name":"Coopération"})"));
  });
  ApiBase = "http::" + api.HostPort();
  THttpClient client;
  LoadStoreTagNames("french", false, client);
  EXPECT_EQ(StoreTagName(1662), "Survie");
  // Typed without its accent, the word still finds "Coopération", here through the program-wide
  // names and not an object of the test's own.
  EXPECT_EQ(StoreTagId("cooperation"), 1685);
  EXPECT_NE(StoreTagNamesForNearest().find("Coopération"), std::string::npos);
  const std::string cached = StoreTagCachePath(UserCacheFolder(), "french");
  // Stops here on an empty path, as there would be no file to read.
  ASSERT_FALSE(cached.empty());
  EXPECT_NE(test::ReadWholeFile(cached).find("Survie"), std::string::npos);
  EXPECT_EQ(api.Requests().size(), 1u);
}

} // namespace
} // namespace vorlamix
