#include "games/Language.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "platform/MoCatalog.h"
#include "platform/Process.h"
#include "tests/support/TempDir.h"
#include "platform/Translate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace vorlamix {
namespace {

// The catalogs this build makes from po/, and English.
bool Shipped(std::string_view code) {
  // English needs no .po file, because its texts are the msgids themselves.
  return code == "en" || std::filesystem::exists(std::string(VX_PO_DIR) + "/" + std::string(code) + ".po");
}

TEST(Language, AWordNamesTheNearestCatalogThereIs) {
  const struct {
    const char* Word;
    const char* Code; // "" for none
  } cases[] = {
      {"ru", "ru"},          {"RU", "ru"},         {"russian", "ru"},     {"Russian", "ru"},    {"pt-BR", "pt_BR"},
      {"pt_br.UTF-8", "pt_BR"}, {"brazilian", "pt_BR"}, {"portuguese", "pt"}, {"pt_PT", "pt"}, {"schinese", "zh_CN"},
      {"zh", "zh_CN"},       {"zh_SG", "zh_CN"},   {"tchinese", "zh_TW"}, {"zh_HK", "zh_TW"},   {"zh-Hant", "zh_TW"},
      {"koreana", "ko"},     {"ko_KR.UTF-8", "ko"}, {"latam", "es_419"},  {"es_MX", "es_419"},  {"es_AR", "es_419"},
      {"es_ES", "es"},       {"spanish", "es"},    {"de_AT@euro", "de"},  {"german", "de"},     {"english", "en"},
      {"en_GB", "en"},       {"qps", "qps"},       {"japanese", "ja"},    {"ukrainian", "uk"},  {"turkish", "tr"},
      {"polish", "pl"},      {"french", "fr"},     {"fr_CA", "fr"},       {"italian", "it"},    {"it_IT", "it"},
      {"arabic", "ar"},      {"ar_EG.UTF-8", "ar"}, {"thai", "th"},       {"norwegian", "nb"},  {"no_NO", "nb"},
      {"nn_NO", "nb"},       {"vietnamese", "vi"}, {"qps_mirror", "qps_mirror"},
      // No catalog, or no language at all.
      {"he_IL", ""},         {"klingon", ""},       {"", ""},             {"C", ""},
      {"../../etc", ""},     {"de/../../x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KnownLanguage(c.Word, Shipped).value_or(""), c.Code) << c.Word;
}

// Every language Steam speaks has its catalog, and the games' names follow
// Steam's own language, whatever the window speaks.
TEST(Language, NamesFollowSteamsLanguageCatalogOrNot) {
  for (const TLanguage& language : SteamLanguages())
    EXPECT_TRUE(Shipped(language.Code)) << language.Steam << " (" << language.Code << ") has no catalog";
  const struct {
    const char *Steam, *Window, *Names;
  } cases[] = {
      {"italian", "it", "italian"},  {"italian", "de", "italian"}, // the player's --language speaks; names stay Steam's
      {"Thai", "en", "thai"},        {"english", "ja", ""},        // Steam in English: the apps' own names
      {"", "ja", "japanese"},        {"klingon", "pt", "portuguese"}, // no Steam word: the window's language
      {"", "en", ""},                {"", "qps", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesLanguage(c.Steam, c.Window), c.Names) << c.Steam << "/" << c.Window;
}

TEST(Language, TheFirstSourceThatNamesACatalogCounts) {
  const struct {
    const char *Asked, *Steam, *System, *Code, *From;
  } cases[] = {
      {"de", "schinese", "ru_RU.UTF-8", "de", "--language"},
      {"", "schinese", "ru_RU.UTF-8", "zh_CN", "Steam"},
      {"klingon", "koreana", "ru_RU.UTF-8", "ko", "Steam"}, // a language without a catalog passes to the next
      {"", "hebrew", "ru_RU.UTF-8", "ru", "the system"},
      {"", "", "C", "en", "default"},
      {"", "english", "ru_RU.UTF-8", "en", "Steam"}, // Steam in English is English, whatever the system says
  };
  for (const auto& c : cases) {
    const TLanguageChoice choice = ChooseLanguage(c.Asked, "--language", c.Steam, c.System, Shipped);
    EXPECT_EQ(choice.Code, c.Code) << c.Asked << "/" << c.Steam << "/" << c.System;
    EXPECT_EQ(choice.From, c.From) << c.Asked << "/" << c.Steam << "/" << c.System;
  }
}

TEST(Language, SteamsChoiceIsReadFromItsRegistryFile) {
  // As Steam writes ~/.steam/registry.vdf: keys in its own mixed case.
  const char* registry = R"("Registry"
{
	"HKCU"
	{
		"Software"
		{
			"Valve"
			{
				"Steam"
				{
					"AutoLoginUser"		"player"
					"language"		"schinese"
					"SteamExe"		"/usr/lib/steam/steam"
				}
			}
		}
	}
})";
  EXPECT_EQ(SteamLanguageFromRegistryVdf(registry), "schinese");
  std::string upper = registry;
  // 10 is the length of the key with its two quotes, and the new text is as long, so only the
  // first letter changes.
  upper.replace(upper.find("\"language\""), 10, "\"Language\"");
  EXPECT_EQ(SteamLanguageFromRegistryVdf(upper), "schinese") << "keys compared without case";
  // A complete file that lacks the inner sections gives an empty string, which ChooseLanguage
  // takes as no answer from Steam.
  EXPECT_EQ(SteamLanguageFromRegistryVdf("\"Registry\" { \"HKCU\" { } }"), "");
  EXPECT_EQ(SteamLanguageFromRegistryVdf("\"Registry\" {"), "") << "a file cut short";
}

// A registry.vdf saying `language`, as Steam writes it.
std::string RegistryVdf(std::string_view language) {
  return "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n\t\t\t\"Valve\"\n\t\t\t{\n\t\t\t\t\"Steam\"\n"
         "\t\t\t\t{\n\t\t\t\t\t\"language\"\t\t\"" +
         std::string(language) + "\"\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

// Native, Flatpak and Snap Steam each keep a registry.vdf in their own home;
// a native one left behind after a move to the Flatpak must not speak for
// the Flatpak's Steam, which is the one read.
TEST(Language, SteamsChoiceIsTheRegistryFileOfTheSteamInUse) {
  // Everything is written below HOME, and .steam, .var, snap, .local and Games there are deleted
  // whole at the end, so the tests need a HOME that is a throwaway folder.
  const std::string home = GetEnv("HOME");
  ASSERT_FALSE(home.empty());
  const std::filesystem::path root(home);
  // The folders come first, since the file is put into them. An ASSERT inside a lambda leaves only
  // the lambda, so the test itself goes on after a failed write.
  const auto write = [&](const std::string& relative, std::string_view text) {
    std::filesystem::create_directories((root / relative).parent_path());
    ASSERT_TRUE(ReplaceFile((root / relative).string(), text));
  };
  // Three files with three different languages, so each answer tells which file was read.
  write(".steam/registry.vdf", RegistryVdf("german"));
  write(".var/app/com.valvesoftware.Steam/.steam/registry.vdf", RegistryVdf("schinese"));
  write("snap/steam/common/.steam/registry.vdf", RegistryVdf("polish"));
  for (const char* folder : {"Games/Steam", ".local/share/Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                             ".var/app/com.valvesoftware.Steam/data/Steam", "snap/steam/common/.local/share/Steam"})
    std::filesystem::create_directories(root / folder);
  std::error_code ignored;
  // The usual link in a native home: the path through .steam/steam has to lead to the same
  // registry file as the folder it points to. With the error code, a link that cannot be made does
  // not throw.
  std::filesystem::create_directory_symlink(root / ".local/share/Steam", root / ".steam/steam", ignored);
  // The place of the Steam folder decides. Below the Flatpak's or the Snap's home it is that
  // home's registry file, and for the other folders it is ~/.steam/registry.vdf.
  const struct {
    const char* SteamPath; // in HOME
    const char* Language;
  } cases[] = {
      {".var/app/com.valvesoftware.Steam/.local/share/Steam", "schinese"},
      {".var/app/com.valvesoftware.Steam/data/Steam", "schinese"},
      {"snap/steam/common/.local/share/Steam", "polish"},
      {".local/share/Steam", "german"},
      {".steam/steam", "german"},
      {"Games/Steam", "german"}, // a native Steam moved: the user's own ~/.steam
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteamLanguage((root / c.SteamPath).string()), c.Language) << c.SteamPath;
  // No Steam found: no Steam's language, whatever files lie about.
  EXPECT_EQ(SteamLanguage(""), "");
  std::filesystem::remove_all(root / ".steam");
  std::filesystem::remove_all(root / ".var");
  std::filesystem::remove_all(root / "snap");
  std::filesystem::remove_all(root / ".local");
  std::filesystem::remove_all(root / "Games");
}

// LANGUAGE may hold a list, of which the first name counts: "de:fr" gives "de". The encoding is
// left on the result, for KnownLanguage to drop. A variable set to C ends the search with no
// language, so LC_ALL=C hides LANG=ru_RU.UTF-8 and does not pass on to it.
TEST(Language, TheSystemsIsTheFirstVariableSet) {
  const struct {
    std::map<std::string, std::string> Env;
    const char* Language;
  } cases[] = {
      {{{"LANGUAGE", "de:fr"}, {"LANG", "ru_RU.UTF-8"}}, "de"},
      {{{"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, "pl_PL.UTF-8"},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, "ja_JP.UTF-8"},
      {{{"LANG", "ru_RU.UTF-8"}}, "ru_RU.UTF-8"},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // Stands in for the process environment, so the cases do not depend on the machine. A variable
    // that is not set reads as an empty string.
    const auto env = [&](std::string_view name) {
      const auto found = c.Env.find(std::string(name));
      return found == c.Env.end() ? std::string() : found->second;
    };
    EXPECT_EQ(SystemLanguage(env), c.Language);
  }
}

// Plain places take the values in order, and numbered ones pick theirs: with 1, 20 and 300, "%3$d"
// gives 300 though it stands first in the pattern. "%%" becomes one percent sign, while a percent
// sign that starts no known place stays as it is.
TEST(Translate, FillPutsEachValueInItsPlace) {
  const struct {
    const char* Pattern;
    std::vector<std::string> Values;
    const char* Filled;
  } cases[] = {
      {"Steam is starting %s", {"Hades"}, "Steam is starting Hades"},
      {"lines %d-%d of %d", {"1", "20", "300"}, "lines 1-20 of 300"},
      {"%3$d 行中 %1$d-%2$d 行", {"1", "20", "300"}, "300 行中 1-20 行"},
      {"Reviews: %d %% positive", {"93"}, "Reviews: 93 % positive"},
      {"%s and %s", {"one"}, "one and "},       // a place without a value stays empty
      {"%9$s!", {"one"}, "!"},                  // a number past the values too
      {"no places", {"unused"}, "no places"},   // a value without a place is left out
      {"100%", {}, "100%"},
      {"%x %", {"v"}, "%x %"},
      {"%s", {"%s %d"}, "%s %d"},               // a value is never read as a pattern
  };
  for (const auto& c : cases) {
    // The views point into the strings of c.Values, which live as long as the table.
    std::vector<std::string_view> views(c.Values.begin(), c.Values.end());
    std::string filled;
    // The values go to Fill in a braced list, whose length is fixed when compiling, so each count
    // needs its own call. The default case reads three views; a row with two values, or with more
    // than three, needs a case of its own.
    switch (views.size()) {
    case 0: filled = Fill(c.Pattern, {}); break;
    case 1: filled = Fill(c.Pattern, {views[0]}); break;
    default: filled = Fill(c.Pattern, {views[0], views[1], views[2]}); break;
    }
    EXPECT_EQ(filled, c.Filled) << c.Pattern;
  }
}

TEST(Translate, ThePseudoLanguageLengthensAndBracketsEveryText) {
  // The pseudo language is made by the program and needs no catalog, hence the empty folder.
  ASSERT_TRUE(UseLanguage("qps", ""));
  // The padding grows with the text: two tildes for the five letters of "Start", eight for the
  // longer line below.
  EXPECT_STREQ(Tr("Start"), "[Ŝţåŕţ ~~]");
  EXPECT_STREQ(Tr("Steam is starting %s"), "[Ŝţéåɱ îš šţåŕţîñĝ %s ~~~~~~~~]") << "places stay as they are";
  // Tr returns a C string, so this compares the two pointers and not the letters: the second call
  // has to give back the text made by the first.
  EXPECT_EQ(Tr("Start"), Tr("Start")) << "made once";
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_STREQ(Tr("Start"), "Start");
}

TEST(Translate, ALanguageWithoutACatalogIsEnglish) {
  EXPECT_FALSE(UseLanguage("eo", VX_LOCALE_DIR)) << "Steam has no Esperanto, nor a catalog here";
  EXPECT_EQ(LanguageInUse(), "en");
  EXPECT_STREQ(Tr("Back"), "Back");
  EXPECT_FALSE(UseLanguage("de", "/nonexistent"));
  EXPECT_STREQ(Tr("Back"), "Back");
}

// Every catalog, as the program reads it (glibc's gettext on Linux) and as
// the reader of our own does (Windows, macOS): the same text for every entry
// and every plural form.
TEST(Translate, EveryCatalogReadsTheSameThroughGettextAndOurOwnReader) {
  std::set<std::string> codes;
  // The codes come from the .po sources and the catalogs from the build's output, so a language
  // that was never compiled fails at Load below.
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR))
    if (entry.path().extension() == ".po") codes.insert(entry.path().stem().string());
  // Keeps the loop from passing with nothing to check when the folder is empty or wrong.
  ASSERT_GE(codes.size(), 13u);
  for (const std::string& code : codes) {
    const std::string file = std::string(VX_LOCALE_DIR) + "/" + code + "/LC_MESSAGES/vorlamix.mo";
    const auto own = TMoCatalog::Load(file);
    ASSERT_TRUE(own) << file;
    ASSERT_TRUE(UseLanguage(code, VX_LOCALE_DIR)) << code;
    EXPECT_EQ(LanguageInUse(), code);
    // Counts the entries whose translation is not the msgid itself; more than three quarters of a
    // catalog's entries must be such.
    size_t different = 0;
    for (const std::string_view msgid : own->Msgids()) {
      // Tr and TrN take C strings, and a string_view promises no NUL at its end, so the msgid is
      // copied.
      const std::string id(msgid);
      // An entry that is not found falls back to its msgid, as gettext does.
      const char* ours = own->Find(id).value_or(id.c_str());
      EXPECT_STREQ(Tr(id.c_str()), ours) << code << ": " << id;
      different += std::string_view(ours) != id;
      // Plural rules look at n % 10 and n % 100, so the range goes past the first hundred and its
      // teens: 111 to 114 must not be taken for 1 to 4. FindPlural gives null for an entry without
      // plural forms. "(many)" is what gettext would answer for an entry it does not find when n
      // is not 1, and no real form matches that.
      for (unsigned long n = 0; n < 130; ++n) {
        if (const char* form = own->FindPlural(id, n)) {
          ASSERT_STREQ(TrN(id.c_str(), "(many)", n), form) << code << ": " << id << " for " << n;
        }
      }
    }
    // Translated, not the English copied over ("Start", "Steam Deck: %s" may be).
    EXPECT_GT(different, own->Size() * 3 / 4) << code;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
}

// The numbers sit where the rules part. 21 takes the singular in Russian but the third form in
// Polish, where only 1 is singular; 11 and 112 end like 1 and 2, yet take the Russian third form.
// Zero is singular in French and plural in German, and Japanese has one form for all. "%d" stays
// in the result, because TrN picks a text and does not fill it.
TEST(Translate, PluralFormsFollowEachLanguagesRule) {
  const struct {
    const char* Code;
    unsigned long N;
    const char* Text;
  } cases[] = {
      {"ru", 1, "Сыграно %d час"},   {"ru", 2, "Сыграно %d часа"},   {"ru", 5, "Сыграно %d часов"},
      {"ru", 11, "Сыграно %d часов"}, {"ru", 21, "Сыграно %d час"},   {"ru", 112, "Сыграно %d часов"},
      {"pl", 1, "Grano %d godzinę"}, {"pl", 22, "Grano %d godziny"}, {"pl", 21, "Grano %d godzin"},
      {"fr", 0, "%d heure de jeu"},  {"fr", 2, "%d heures de jeu"},  {"de", 0, "%d Stunden gespielt"},
      {"ja", 1, "プレイ時間 %d 時間"}, {"ja", 7, "プレイ時間 %d 時間"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(UseLanguage(c.Code, VX_LOCALE_DIR)) << c.Code;
    EXPECT_STREQ(TrN("Played %d hour", "Played %d hours", c.N), c.Text) << c.Code << " " << c.N;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_STREQ(TrN("Played %d hour", "Played %d hours", 1), "Played %d hour");
  EXPECT_STREQ(TrN("Played %d hour", "Played %d hours", 0), "Played %d hours");
}

// A .po file's C escapes as the bytes they stand for.
std::string Unescaped(std::string_view po) {
  std::string out;
  for (size_t i = 0; i < po.size(); ++i) {
    if (po[i] != '\\' || i + 1 == po.size()) {
      out += po[i];
      continue;
    }
    const char c = po[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The texts a review of the catalogs found wrong (a wrong meaning, a wrong
// plural form, a word Steam does not use), one file a language of lines
// "msgid, form (or -), the wrong text": each catalog still has the entry and
// no longer gives that text for it.
TEST(Translate, EveryTextTheReviewFoundWrongNowDiffersFromTheWrongOne) {
  size_t rows = 0;
  std::set<std::string> languages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VX_FIXTURES) + "/translations")) {
    const std::string name = entry.path().stem().string(); // mended-CODE
    ASSERT_TRUE(name.starts_with("mended-")) << name;
    const std::string code = name.substr(7);
    languages.insert(code);
    const auto catalog = TMoCatalog::Load(std::string(VX_LOCALE_DIR) + "/" + code + "/LC_MESSAGES/vorlamix.mo");
    ASSERT_TRUE(catalog) << code;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      ASSERT_NE(tab2, std::string::npos) << code << ": " << line;
      const std::string msgid = Unescaped(line.substr(0, tab1));
      const std::string form = line.substr(tab1 + 1, tab2 - tab1 - 1);
      const std::string wrong = Unescaped(line.substr(tab2 + 1));
      ++rows;
      ASSERT_TRUE(catalog->Find(msgid)) << code << ": the catalog no longer has \"" << msgid << "\"";
      if (form == "-") {
        EXPECT_NE(std::string(*catalog->Find(msgid)), wrong) << code << ": " << msgid;
        continue;
      }
      // A count that the catalog's rule gives this form for.
      const unsigned long index = std::stoul(form);
      std::optional<unsigned long> n;
      for (unsigned long k = 0; k < 1000 && !n; ++k)
        if (TMoCatalog::PluralForm(catalog->PluralRule(), k) == index) n = k;
      ASSERT_TRUE(n) << code << ": no count takes form " << index;
      const char* now = catalog->FindPlural(msgid, *n);
      ASSERT_NE(now, nullptr) << code << ": " << msgid;
      EXPECT_NE(std::string(now), wrong) << code << ": " << msgid << " for " << *n;
    }
  }
  EXPECT_EQ(languages.size(), 13u) << "each reviewed catalog has its list";
  EXPECT_GE(rows, 65u) << "the review found some 65 entries wrong";
}

// The template tells translators what each short or ambiguous text means
// where it is drawn: the texts a review found mistranslated for want of it
// (a status read as "never chosen yet", a file read as "the last
// elections", a level of support read as "a full controller") and every
// genre, category and Deck rating, which must be Steam's own words.
TEST(Translate, TheTemplateSaysWhatEveryAmbiguousTextMeans) {
  std::ifstream in(std::string(VX_PO_DIR) + "/vorlamix.pot");
  ASSERT_TRUE(in);
  std::map<std::string, std::string> comments; // msgid -> its translator comment
  std::string comment;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#. ")) comment += line.substr(3) + " ";
    else if (line.starts_with("msgid \"")) comments[Unescaped(line.substr(7, line.size() - 8))] += comment, comment.clear();
    else if (line.empty()) comment.clear();
  }
  const struct {
    const char* Msgid;
    const char* Says; // a word the comment must hold
  } cases[] = {
      {"never picked", "never-pick list"},
      {"The last picks %s cannot be read: not used", "file"},
      {"The last picks %s could not be written: this pick is not remembered", "file"},
      {"full controller", "level of support"},
      {"partial controller", "level of support"},
      {"Its page is open in Steam", "library"},
      {"Names", "games list"},
      {"controller", "controller support"},
      {"Action", "Steam shows"},
      {"Adventure", "Steam shows"},
      {"Verified", "Steam shows"},
      {"Co-op", "Steam shows"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(comments.count(c.Msgid)) << "the template has no \"" << c.Msgid << "\"";
    EXPECT_NE(comments[c.Msgid].find(c.Says), std::string::npos)
        << "\"" << c.Msgid << "\": its comment does not say \"" << c.Says << "\": " << comments[c.Msgid];
  }
}

// Every genre Steam names that the card can show, the software genres and
// the content descriptors too, has its translation in every catalog: a
// German card never says "Violent".
TEST(Translate, EveryGenreTheCardShowsIsInEveryCatalog) {
  size_t genres = 0;
  for (int id = 0; id < 256; ++id) genres += *GenreLabel(id) != '\0';
  ASSERT_GE(genres, 29u);
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR)) {
    if (entry.path().extension() != ".po") continue;
    const std::string code = entry.path().stem().string();
    const auto catalog = TMoCatalog::Load(std::string(VX_LOCALE_DIR) + "/" + code + "/LC_MESSAGES/vorlamix.mo");
    ASSERT_TRUE(catalog) << code;
    for (int id = 0; id < 256; ++id) {
      const char* genre = GenreLabel(id);
      if (!*genre) continue;
      EXPECT_TRUE(catalog->Find(genre)) << code << " has no \"" << genre << "\" (genre " << id << ")";
    }
  }
}

// Each catalog's plural rule gives the forms CLDR names for the counts that
// tell the rules apart: 1, 2, 5, 21 (and 0, 11, 100 where a language differs
// there), as the index of msgstr[N].
TEST(Translate, EveryCatalogsPluralRuleGivesCldrsForms) {
  const std::map<std::string, std::vector<unsigned long>> forms = {
      // n:       0  1  2  5  11 21 100
      {"one", {0, 0, 0, 0, 0, 0, 0}},
      {"n!=1", {1, 0, 1, 1, 1, 1, 1}},
      {"n>1", {0, 0, 1, 1, 1, 1, 1}},
      {"ru", {2, 0, 1, 2, 2, 0, 2}},
      {"pl", {2, 0, 1, 2, 2, 2, 2}},
      {"cs", {2, 0, 1, 2, 2, 2, 2}},
      {"ro", {1, 0, 1, 1, 1, 2, 2}},
      {"ar", {0, 1, 2, 3, 4, 4, 5}},
  };
  const std::map<std::string, std::string> kinds = {
      {"ja", "one"},  {"ko", "one"},   {"zh_CN", "one"}, {"zh_TW", "one"}, {"id", "one"},   {"vi", "one"},
      {"th", "one"},  {"de", "n!=1"},  {"es", "n!=1"},   {"es_419", "n!=1"}, {"it", "n!=1"}, {"nl", "n!=1"},
      {"da", "n!=1"}, {"fi", "n!=1"},  {"el", "n!=1"},   {"hu", "n!=1"},   {"nb", "n!=1"},  {"sv", "n!=1"},
      {"bg", "n!=1"}, {"pt", "n!=1"},  {"tr", "n!=1"},   {"fr", "n>1"},    {"pt_BR", "n>1"}, {"ru", "ru"},
      {"uk", "ru"},   {"pl", "pl"},    {"cs", "cs"},     {"ro", "ro"},     {"ar", "ar"},
  };
  const unsigned long counts[] = {0, 1, 2, 5, 11, 21, 100};
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR)) {
    if (entry.path().extension() != ".po") continue;
    const std::string code = entry.path().stem().string();
    ASSERT_TRUE(kinds.count(code)) << code << ": which plural forms CLDR gives it is not in the table";
    const auto catalog = TMoCatalog::Load(std::string(VX_LOCALE_DIR) + "/" + code + "/LC_MESSAGES/vorlamix.mo");
    ASSERT_TRUE(catalog) << code;
    const std::vector<unsigned long>& want = forms.at(kinds.at(code));
    for (size_t i = 0; i < std::size(counts); ++i)
      EXPECT_EQ(TMoCatalog::PluralForm(catalog->PluralRule(), counts[i]), want[i])
          << code << " (" << catalog->PluralRule() << ") for " << counts[i];
    ++checked;
  }
  EXPECT_EQ(checked, kinds.size()) << "a catalog for each of Steam's 29 languages";
}

TEST(Translate, ADamagedCatalogIsRefusedAndAnOddRuleIsTheFirstForm) {
  EXPECT_FALSE(TMoCatalog::FromBytes({}));
  // As long as a whole header, but its first word is zero and not the mark of a .mo file.
  EXPECT_FALSE(TMoCatalog::FromBytes(std::vector<char>(28, '\0')));
  // A header that claims a million entries in 40 bytes.
  std::vector<char> lying(40, '\0');
  // The tables for a million entries, at eight bytes a row, would run far past the 40 bytes, so
  // the count has to be held against the size before a row is read.
  const uint32_t head[] = {0x950412de, 0, 1000000, 28, 28};
  std::memcpy(lying.data(), head, sizeof head);
  EXPECT_FALSE(TMoCatalog::FromBytes(lying));
  // 111 % 10 is 1, but 111 % 100 is 11, so the first condition fails; n is not 0, which gives form
  // 1.
  EXPECT_EQ(TMoCatalog::PluralForm("n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2", 111), 1u);
  EXPECT_EQ(TMoCatalog::PluralForm("(n > 1)", 2), 1u);
  // A rule that cannot be read, or that divides by zero, gives form 0 and must not stop the
  // program.
  for (const char* odd : {"n +", "((((n", "n ? 1", "n / 0", "", "x"})
    EXPECT_EQ(TMoCatalog::PluralForm(odd, 5), 0u) << odd;
  EXPECT_EQ(TMoCatalog::PluralForm(std::string(10000, '(') + "n", 5), 0u) << "nested past any real rule";
}

// A .mo file made by hand: each row's original and translation are (offset,
// length) pairs into `Blob`, which follows the two tables; the header comes
// first, as msgfmt writes it.
struct TMoFile {
  std::string Blob;
  // The offsets here count from the start of Blob. Bytes adds the place of Blob in the file, which
  // depends on how many rows there are in the end.
  std::vector<std::array<uint32_t, 4>> Rows; // original length, offset, translation length, offset
  // Adds `text` and its NUL to the blob; its (length, offset).
  std::pair<uint32_t, uint32_t> Add(std::string_view text) {
    // Taken before the text is appended, so it is where the text starts. The length leaves out the
    // NUL, as the .mo format wants it.
    const auto at = uint32_t(Blob.size());
    Blob.append(text).push_back('\0');
    return {uint32_t(text.size()), at};
  }
  std::vector<char> Bytes() const {
    const auto count = uint32_t(Rows.size());
    // The header is seven words, 28 bytes, and a row in either table is a length and an offset, 8
    // bytes. With one row the translations start at 36 and the blob at 44.
    const uint32_t originals = 28, translations = 28 + 8 * count, blob = 28 + 16 * count;
    std::vector<uint32_t> words = {0x950412de, 0, count, originals, translations, 0, 0};
    // All the originals come before all the translations, because the two tables follow each other
    // whole; filling both in one loop would mix their rows.
    for (const auto& row : Rows) words.insert(words.end(), {row[0], row[1] + blob});
    for (const auto& row : Rows) words.insert(words.end(), {row[2], row[3] + blob});
    // The words are copied in this machine's byte order, which a reader can tell from the first
    // one.
    std::vector<char> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes.insert(bytes.end(), Blob.begin(), Blob.end());
    return bytes;
  }
};

// Catalogs whose entries point at one another's strings: each is small, but
// read entry by entry its strings add up to hundreds of times its size (the
// forms of 20,000 NULs split again for each of 400 entries).
struct THostileCatalog {
  const char* Name;
  std::vector<char> Bytes;
  const char* Why; // in the reason given
};
std::vector<THostileCatalog> CatalogsThatShareTheirStrings() {
  // 400 entries that each read 20,000 bytes make 8,000,000 bytes of work, from files of about
  // 30,000 bytes or less.
  constexpr uint32_t Entries = 400, Long = 20000;
  std::vector<THostileCatalog> files;
  // In a .mo file the translation of the empty msgid is the header, which holds the plural rule.
  // Each file starts with such an entry, so that what is odd about it is its shared strings.
  const auto withHeader = [] {
    TMoFile mo;
    const auto [emptyLength, emptyAt] = mo.Add("");
    const auto [headerLength, headerAt] = mo.Add("Plural-Forms: nplurals=2; plural=n != 1;\n");
    mo.Rows.push_back({emptyLength, emptyAt, headerLength, headerAt});
    return mo;
  };
  {
    TMoFile mo = withHeader();
    // NULs divide a translation into plural forms, so this one string has 20,001 of them, and each
    // entry would split it again.
    const auto [length, at] = mo.Add(std::string(Long, '\0'));
    for (uint32_t i = 0; i < Entries; ++i) {
      const auto [idLength, idAt] = mo.Add("entry " + std::to_string(i));
      mo.Rows.push_back({idLength, idAt, length, at});
    }
    files.push_back({"shared_nul_translation.mo", mo.Bytes(), "plural forms"});
  }
  {
    TMoFile mo = withHeader();
    // The same layout without NULs: each translation is a single form, so a limit on the forms
    // does not catch it and the sum of the lengths has to.
    const auto [length, at] = mo.Add(std::string(Long, 'x'));
    for (uint32_t i = 0; i < Entries; ++i) {
      const auto [idLength, idAt] = mo.Add("entry " + std::to_string(i));
      mo.Rows.push_back({idLength, idAt, length, at});
    }
    files.push_back({"shared_long_translation.mo", mo.Bytes(), "share strings"});
  }
  {
    TMoFile mo = withHeader();
    const auto [length, at] = mo.Add(std::string(Long, '\0'));
    for (uint32_t i = 0; i < Entries; ++i) {
      const auto [idLength, idAt] = mo.Add("entry " + std::to_string(i));
      // Entry 399 starts 399 bytes further in and is 19,601 long. No two rows have the same
      // offset, so looking for equal offsets would miss the sharing, while all of them end at the
      // same byte.
      mo.Rows.push_back({idLength, idAt, length - i, at + i}); // each a little further into the same NULs
    }
    files.push_back({"overlapping_translations.mo", mo.Bytes(), "plural forms"});
  }
  {
    TMoFile mo = withHeader();
    const auto [idLength, idAt] = mo.Add(std::string(Long, 'a'));
    const auto [length, at] = mo.Add("b");
    // Here the msgid is the long string and the translation is short, so the originals have to be
    // counted too.
    for (uint32_t i = 0; i < Entries; ++i) mo.Rows.push_back({idLength, idAt, length, at});
    files.push_back({"shared_long_msgid.mo", mo.Bytes(), "share strings"});
  }
  return files;
}

TEST(Translate, ACatalogThatCostsMoreThanItsSizeIsRefusedAndTheWindowStaysEnglish) {
  const test::TTempDir folder;
  for (const auto& [name, bytes, expected] : CatalogsThatShareTheirStrings()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TMoCatalog::FromBytes(bytes)) << "expected the catalog refused, got it read";
    // The same bytes go to the two places where a catalog is looked for: a folder for each
    // language, found as xx, and a single file with the code in its name, found as yy. The size is
    // passed on because the bytes hold NULs.
    folder.Write("xx/LC_MESSAGES/vorlamix.mo", std::string_view(bytes.data(), bytes.size()));
    folder.Write("vorlamix-yy.mo", std::string_view(bytes.data(), bytes.size()));
    std::string why;
    // The reason is optional; the call without it above must refuse the same bytes.
    EXPECT_FALSE(TMoCatalog::FromBytes(bytes, &why));
    EXPECT_NE(why.find(expected), std::string::npos) << "expected '" << expected << "', got: " << why;
    for (const char* code : {"xx", "yy"}) {
      std::string refused;
      EXPECT_FALSE(UseLanguage(code, folder.Path().string(), &refused)) << code;
      EXPECT_EQ(refused, why) << code << ": the caller is told why, to say it";
      EXPECT_EQ(LanguageInUse(), "en") << code;
      EXPECT_STREQ(Tr("Back"), "Back") << code;
    }
  }
  // A translation split into more forms than any language has.
  TMoFile forms;
  const auto [emptyLength, emptyAt] = forms.Add("");
  // MaxForms NULs divide the string into one form more than MaxForms. The file has just this
  // entry, so sharing cannot be the reason for the refusal.
  const auto [manyLength, manyAt] = forms.Add(std::string(TMoCatalog::MaxForms, '\0'));
  forms.Rows.push_back({emptyLength, emptyAt, manyLength, manyAt});
  std::string why;
  EXPECT_FALSE(TMoCatalog::FromBytes(forms.Bytes(), &why));
  EXPECT_NE(why.find("plural forms"), std::string::npos) << why;
  // The shipped catalogs, each string written once, cost less than their size.
  for (const auto& entry : std::filesystem::directory_iterator(VX_LOCALE_DIR)) {
    const std::string file = entry.path().string() + "/LC_MESSAGES/vorlamix.mo";
    // The locale folder may hold entries that have no catalog of this program.
    if (!std::filesystem::exists(file)) continue;
    const auto catalog = TMoCatalog::Load(file);
    ASSERT_TRUE(catalog) << file;
    // Shows that the work is counted at all; at zero, the comparison below would hold for any
    // file.
    EXPECT_GT(catalog->Work(), 0u) << file;
    EXPECT_LT(catalog->Work(), std::filesystem::file_size(file)) << file;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
}

// A notice is said in English for the log and shown in the language in use
// when it is drawn, also one said before the language was chosen (a setting
// passed over), with its plural form by that language's rule.
TEST(Translate, ANoticeIsLoggedInEnglishAndShownInThePlayersLanguage) {
  ASSERT_TRUE(UseLanguage("en", ""));
  ClearNotices();
  testing::internal::CaptureStdout();
  Say(VX_N("The Steam store is busy: asking again in %d s"), {"30"});
  SayN(VX_NN("The filters leave out %d non-Steam game: Steam keeps no data on them",
             "The filters leave out %d non-Steam games: Steam keeps no data on them"),
       5, {"5"});
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("The Steam store is busy: asking again in 30 s"), std::string::npos) << printed;
  EXPECT_NE(printed.find("The filters leave out 5 non-Steam games: Steam keeps no data on them"), std::string::npos);
  ASSERT_TRUE(UseLanguage("de", VX_LOCALE_DIR));
  std::vector<TNotice> notices = Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].Text, "The Steam store is busy: asking again in 30 s") << "the log's text stays";
  EXPECT_EQ(notices[0].Shown(), "Der Steam-Shop ist ausgelastet: neue Anfrage in 30 s");
  EXPECT_EQ(notices[1].Shown(), "Die Filter lassen 5 Nicht-Steam-Spiele aus: Steam hat keine Daten dazu");
  ASSERT_TRUE(UseLanguage("ru", VX_LOCALE_DIR));
  EXPECT_EQ(Notices()[1].Shown(), "Фильтры исключают 5 сторонних игр: у Steam нет данных о них") << "the third form";
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_EQ(Notices()[1].Shown(), Notices()[1].Text);
  ClearNotices();
}

// The language is told to glibc by LANGUAGE; what the program starts (the
// opener, and through it Steam) gets the player's own value back, or none.
TEST(Translate, ProgramsStartedGetThePlayersOwnLanguageVariable) {
  const test::TTempDir dir;
  // A script takes the opener's place and writes down the variable it was started with.
  // "${LANGUAGE-unset}" gives "unset" only when the variable does not exist, so one that was set
  // but empty would leave an empty file and be told apart.
  dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"${LANGUAGE-unset}\" > \"" + (dir / "seen.txt") + "\"\n");
  std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The script's folder comes first, so it is found before an opener installed on the machine.
  setenv("PATH", ((dir / "bin") + ":" + oldPath).c_str(), 1);
  for (const char* own : {"fr:en", static_cast<const char*>(nullptr)}) {
    if (own) setenv("LANGUAGE", own, 1);
    else unsetenv("LANGUAGE");
    // Has to come before UseLanguage, which overwrites LANGUAGE; afterwards the player's own value
    // could no longer be read from the environment.
    RememberLanguageVariable();
    ASSERT_TRUE(UseLanguage("de", VX_LOCALE_DIR));
    ASSERT_STREQ(std::getenv("LANGUAGE"), "de") << "as glibc is told";
    // Otherwise the file of the round before could pass for this one's.
    std::filesystem::remove(dir / "seen.txt");
    TPhrase error;
    TChildWatch watch;
    ASSERT_TRUE(OpenWithSystem("steam://rungameid/440", error, &watch)) << error.English();
    std::optional<int> ended;
    // Waits up to five seconds, 500 times 10 ms, for the script to end. The file is read only
    // after that, since a running script may not have written it yet.
    for (int i = 0; i < 500 && !(ended = watch.Ended()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An empty optional is not equal to 0 either, so a script that never ended fails here too.
    ASSERT_EQ(ended, 0);
    EXPECT_EQ(test::ReadWholeFile(dir / "seen.txt"), own ? own : "unset");
  }
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(UseLanguage("en", ""));
}

// The Russian groups are parted by U+00A0, the no-break space, which keeps a number on one line;
// an ordinary space would not match.
TEST(Translate, NumbersAreWrittenAsTheLanguageWritesThem) {
  const struct {
    const char* Code;
    const char* Text;
  } cases[] = {{"en", "12,345,678"}, {"de", "12.345.678"}, {"ru", "12\u00A0345\u00A0678"}, {"ja", "12,345,678"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(UseLanguage(c.Code, VX_LOCALE_DIR));
    EXPECT_EQ(LocalNumber(12345678), c.Text) << c.Code;
  }
  // Runs in the language of the table's last row, so Japanese has to stay last. The sign is not
  // counted as a digit when grouping.
  EXPECT_EQ(LocalNumber(-1000), "-1,000") << "Japanese groups as English does";
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_EQ(LocalNumber(999), "999");
}

// A phrase made of phrases: the log has it all in English, the window all in
// the language in use when it is drawn, counts in that language's digits.
TEST(Translate, APhraseOfPhrasesIsEnglishInTheLogAndWholeInTheWindow) {
  // Number keeps the value as a number, so each reader can write it in its own way: 1234 in the
  // log, 1,234 in an English window and 1.234 in a German one. The inner phrases are kept as
  // phrases, and are translated only when the whole is shown.
  const TPhrase phrase(VX_N("No game can be picked: %s"),
                       {TPhrase(VX_N("%1$s leaves out %2$d of %3$d"),
                                {TPhrase(VX_N("the never-pick list"), {}), TPhrase::Number(1234), TPhrase::Number(5000)})});
  ASSERT_TRUE(UseLanguage("de", VX_LOCALE_DIR));
  EXPECT_EQ(phrase.English(), "No game can be picked: the never-pick list leaves out 1234 of 5000");
  EXPECT_EQ(phrase.Shown(), "Kein Spiel ist wählbar: die Nie-wählen-Liste lässt 1.234 von 5.000 aus");
  // The Turkish text names the third value, 5.000, before the second, 1.234, which works because
  // the places are numbered.
  ASSERT_TRUE(UseLanguage("tr", VX_LOCALE_DIR));
  EXPECT_EQ(phrase.Shown(), "Seçilebilecek oyun yok: asla seçilmeyecekler listesi, 5.000 oyundan 1.234 tanesini dışarıda bırakıyor")
      << "places in the language's own order";
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_EQ(phrase.Shown(), "No game can be picked: the never-pick list leaves out 1,234 of 5,000");
}

// What is wrong with a line of vorlamix.conf is said in the window in the
// player's language, with the catalog's sentence, while the log keeps the
// English; the words the file takes stay quoted as the file must have them,
// never translated: "confirm = да" is answered with 'yes' and 'no', not
// with "да" and "нет" (the words a translated "yes" would give).
TEST(Translate, ASettingsLinePassedOverIsSaidInThePlayersLanguageWithTheWordsTheFileTakes) {
  const struct {
    const char* Line;
    const char* English;               // the reason, in the log
    std::vector<const char*> Written;  // in the window too, each quoted as here
    std::vector<const char*> Sentence; // English words of the sentence, gone from the window
  } cases[] = {
      {"confirm = да", "'да' is neither 'yes' nor 'no' ('yes', 'no', 'true', 'false', 'on', 'off', '1' or '0')",
       {"'да'", "'yes'", "'no'", "'true'", "'false'", "'on'", "'off'", "'1'", "'0'"},
       {"neither", " nor "}},
      {"deck = verfied", "'verfied' is not known: did you mean 'verified'? ('verified' or 'playable')",
       {"'verfied'", "'verified'", "'playable'"},
       {"not known", "did you mean"}},
      {"controller = great", "'great' is not known ('full' or 'partial')", {"'great'", "'full'", "'partial'"}, {"not known"}},
      {"sort = size", "'size' is not known ('newest', 'name' or 'played')", {"'size'", "'newest'", "'name'", "'played'"},
       {"not known"}},
      {"min-review = 101", "'101' is no whole number from 0 to 100", {"'101'"}, {"whole number"}},
      {"plyers = coop", "'plyers' is no setting: did you mean 'players'?", {"'plyers'", "'players'"},
       {"no setting", "did you mean"}},
      {"players = coop, solo",
       "players: 'solo' is no players word ('coop' is used; players words: 'single', 'multi', 'coop', 'split-screen', "
       "'online', 'remote-play')",
       {"'solo'", "'coop'", "'single'", "'multi'", "'split-screen'", "'online'", "'remote-play'"},
       {"players word", "is used"}},
      {"genre = Racing, Shooter, Puzzle", "genre: 'Shooter', 'Puzzle' are no Steam genres ('Racing' is used; Steam genres: ",
       {"'Shooter'", "'Puzzle'", "'Racing'", "'Action'", "'Massively Multiplayer'", "'Early Access'"},
       {"Steam genres", "are used", "is used"}},
  };
  ASSERT_TRUE(MakeFolders(UserConfigFolder()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(UseLanguage("en", ""));
    ASSERT_TRUE(ReplaceFile(SettingsFilePath(), std::string(c.Line) + "\n"));
    ClearNotices();
    testing::internal::CaptureStdout();
    (void)LoadSettings();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(Notices().size(), 1u);
    const TNotice notice = Notices()[0];
    EXPECT_NE(printed.find(c.English), std::string::npos) << printed;
    EXPECT_NE(notice.Text.find(c.English), std::string::npos) << notice.Text;
    for (const char* code : {"de", "ru"}) {
      ASSERT_TRUE(UseLanguage(code, VX_LOCALE_DIR)) << code;
      const std::string shown = notice.Shown();
      EXPECT_FALSE(shown.starts_with("Settings: ")) << code << ": " << shown;
      for (const char* english : c.Sentence)
        EXPECT_EQ(shown.find(english), std::string::npos) << code << ": the catalog's sentence, not \"" << english
                                                          << "\": " << shown;
      for (const char* word : c.Written)
        EXPECT_NE(shown.find(word), std::string::npos) << code << ": " << word << " as written, in: " << shown;
    }
    // The player's own word once: no allowed word was translated into it.
    ASSERT_TRUE(UseLanguage("ru", VX_LOCALE_DIR));
    const std::string russian = notice.Shown();
    EXPECT_EQ(russian.find(c.Written.front(), russian.find(c.Written.front()) + 1), std::string::npos) << russian;
  }
  std::filesystem::remove(SettingsFilePath());
  ASSERT_TRUE(UseLanguage("en", ""));
  ClearNotices();
}

// One English text in two senses, each in its msgctxt: the catalog made by
// msgfmt from tests/fixtures/contexts/xx.po, read by glibc's gettext (its
// own layout) and by the reader of our own (the Windows installer's name
// for it), each finding every sense by its context and the text without one
// apart; a context the catalog lacks is the English. The list patterns are
// looked up in their senses too, the log keeping the English.
TEST(Translate, ATextInAContextIsFoundByItsContextAloneByGettextAndOurOwnReader) {
  const test::TTempDir folder;
  const std::string mo = test::ReadWholeFile(VX_CONTEXTS_MO);
  ASSERT_FALSE(mo.empty()) << VX_CONTEXTS_MO;
  folder.Write("xx/LC_MESSAGES/vorlamix.mo", mo);
  folder.Write("vorlamix-yy.mo", mo);
  const TPhrase choices = EitherPhrase({TPhrase("'a'"), TPhrase("'b'"), TPhrase("'c'"), TPhrase("'d'")});
  const TPhrase names = ListPhrase({TPhrase(VX_N("Action"), {}), TPhrase("RPG"), TPhrase("Indie"), TPhrase("MMO")});
  for (const char* code : {"xx", "yy"}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(UseLanguage(code, folder.Path().string()));
    EXPECT_STREQ(TrC("a button", "Back"), "back, the button");
    EXPECT_STREQ(TrC("a status", "Back"), "back, the status");
    EXPECT_STREQ(Tr("Back"), "back without a context");
    EXPECT_STREQ(TrC("a heading", "Back"), "Back") << "no entry in that context: the English, not the key";
    EXPECT_STREQ(TrC("a button", "Forward"), "Forward");
    EXPECT_STREQ(Tr("a button\x04" "Back"), "back, the button") << "the key is context \\x04 text, as gettext's";
    EXPECT_EQ(choices.Shown(), "'d' OR 'a' / 'b' / 'c'") << "the choices' comma, the pair's order the catalog's";
    EXPECT_EQ(names.Shown(), "ACTION + RPG + Indie & MMO") << "the names' comma, and their last one's";
    EXPECT_EQ(choices.English(), "'a', 'b', 'c' or 'd'");
    EXPECT_EQ(names.English(), "Action, RPG, Indie, MMO");
  }
  ASSERT_TRUE(UseLanguage("qps", ""));
  EXPECT_EQ(std::string(TrC("a button", "Back")), Tr("Back")) << "the pseudo-language makes it from the English";
  ASSERT_TRUE(UseLanguage("en", ""));
  EXPECT_STREQ(TrC("a button", "Back"), "Back");
  EXPECT_EQ(EitherPhrase({TPhrase("x"), TPhrase("y")}).Shown(), "x or y");
  EXPECT_EQ(EitherPhrase({TPhrase("x")}).Shown(), "x");
  EXPECT_TRUE(ListPhrase({}).Empty());
}

// A number in every language there is a catalog for, as CLDR writes it.
// The separators are Babel's (Debian's python3-babel 2.10, CLDR 41:
// format_decimal(n, locale=...)); the minimum grouping digits and Arabic's
// default digits, which that Babel does not apply, are ICU 72's (CLDR 42:
// NumberFormatter::withLocale(...).formatInt(n)), whose separators agree
// with Babel's. CLDR's "ar" writes the Arabic-Indic digits (its default
// numbering system "arab") with U+066C ARABIC THOUSANDS SEPARATOR.
TEST(Translate, NumbersFollowCldrInEveryLanguage) {
  constexpr const char* NoBreak = "\u00A0";
  const struct {
    const char* Code;
    std::string Four, Five, Seven; // 1234, 12345, 1234567
  } cases[] = {
      {"en", "1,234", "12,345", "1,234,567"},
      {"de", "1.234", "12.345", "1.234.567"},
      {"fr", "1\u202F234", "12\u202F345", "1\u202F234\u202F567"},
      {"es", "1234", "12.345", "1.234.567"},
      {"es_419", "1,234", "12,345", "1,234,567"},
      {"pt_BR", "1.234", "12.345", "1.234.567"},
      {"ru", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"uk", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"pl", "1234", std::string("12") + NoBreak + "345", std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"tr", "1.234", "12.345", "1.234.567"},
      {"ja", "1,234", "12,345", "1,234,567"},
      {"ko", "1,234", "12,345", "1,234,567"},
      {"zh_CN", "1,234", "12,345", "1,234,567"},
      {"zh_TW", "1,234", "12,345", "1,234,567"},
      {"it", "1.234", "12.345", "1.234.567"},
      {"nl", "1.234", "12.345", "1.234.567"},
      {"cs", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"da", "1.234", "12.345", "1.234.567"},
      {"fi", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"el", "1.234", "12.345", "1.234.567"},
      {"hu", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"nb", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"ro", "1.234", "12.345", "1.234.567"},
      {"sv", std::string("1") + NoBreak + "234", std::string("12") + NoBreak + "345",
       std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"bg", "1234", std::string("12") + NoBreak + "345", std::string("1") + NoBreak + "234" + NoBreak + "567"},
      {"id", "1.234", "12.345", "1.234.567"},
      {"vi", "1.234", "12.345", "1.234.567"},
      {"th", "1,234", "12,345", "1,234,567"},
      {"ar", "\u0661\u066C\u0662\u0663\u0664", "\u0661\u0662\u066C\u0663\u0664\u0665",
       "\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667"},
      {"pt", "1234", std::string("12") + NoBreak + "345", std::string("1") + NoBreak + "234" + NoBreak + "567"},
  };
  std::set<std::string> codes;
  for (const auto& c : cases) {
    codes.insert(c.Code);
    EXPECT_EQ(LocalNumber(1234, c.Code), c.Four) << c.Code;
    EXPECT_EQ(LocalNumber(12345, c.Code), c.Five) << c.Code;
    EXPECT_EQ(LocalNumber(1234567, c.Code), c.Seven) << c.Code;
    EXPECT_EQ(LocalNumber(999, c.Code), c.Code == std::string("ar") ? "\u0669\u0669\u0669" : "999") << c.Code;
  }
  for (const auto& entry : std::filesystem::directory_iterator(VX_PO_DIR)) {
    if (entry.path().extension() != ".po") continue;
    EXPECT_TRUE(codes.count(entry.path().stem().string())) << entry.path().stem() << ": its numbers are not in the table";
  }
}

TEST(Translate, DatesAreWrittenAsTheLanguageWritesThem) {
  // Day and month differ and have one digit each, so a row shows both their order and whether a
  // zero is put in front: 07.03. in German, 3月7日 in Japanese.
  const struct {
    const char* Code;
    const char* Text;
  } cases[] = {{"en", "2026-03-07"}, {"de", "07.03.2026"}, {"fr", "07/03/2026"}, {"pt_BR", "07/03/2026"},
               {"ru", "07.03.2026"}, {"ja", "2026年3月7日"}, {"ko", "2026. 3. 7."}, {"zh_TW", "2026年3月7日"}};
  for (const auto& c : cases) {
    // The code is a C string, and == on two of those would compare addresses, hence the
    // std::string. English gets no folder, since it reads no catalog.
    ASSERT_TRUE(UseLanguage(c.Code, c.Code == std::string("en") ? "" : VX_LOCALE_DIR));
    EXPECT_EQ(LocalDate(2026, 3, 7), c.Text) << c.Code;
  }
  ASSERT_TRUE(UseLanguage("en", ""));
}

} // namespace
} // namespace vorlamix
