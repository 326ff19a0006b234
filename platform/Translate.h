#pragma once
// The window's words in the player's language, from gettext catalogs
// ("vorlamix.mo", one a language, in <folder>/<code>/LC_MESSAGES/). Every text
// the window shows goes through Tr or TrN; the console's lines do not (they
// are a log, in English). Until UseLanguage finds a catalog, and for any text
// a catalog lacks, the English text itself is used.
//
// The catalog decides, not the system's list of locales: a Steam Deck or a
// bare system has few, and the language is Steam's choice, not the system's.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// The pseudo-language for layout checks: every text lengthened by some 40 %,
// its letters accented and the whole bracketed ("[Ŝţåŕţ ~~]"), so a cut or
// an overflow shows at once. No catalog: made from the English.
inline constexpr std::string_view PseudoLanguage = "qps";

// Takes the catalog of `code` ("de", "pt_BR", "zh_CN"; "en" or "" for
// English, PseudoLanguage for the pseudo-language) from `folder`. False, and
// English from then on, when there is none for that code there.
bool UseLanguage(std::string_view code, std::string_view folder);
// The code in use ("en" for English).
std::string LanguageInUse();
// Whether `folder` has a catalog for `code`.
bool HasCatalog(std::string_view code, std::string_view folder);

// The text in the language in use. The result lives as long as the program.
const char* Tr(const char* english);
// The form for `n` of a text with plural forms, by the catalog's own rule
// (Russian, Polish and Ukrainian have three; Japanese, Korean and Chinese one).
const char* TrN(const char* one, const char* many, unsigned long n);
// Marks a text for the catalog where it is defined; Tr translates it where it
// is shown.
#define VX_N(text) text
// Marks a text with plural forms, both its forms, as the two arguments they
// stand for (SayN's `one` and `many`).
#define VX_NN(one, many) one, many

// Fills a pattern's places: "%s" and "%d" take the values in order, "%1$s"
// (and "%2$d", ...) the one numbered, so a language may put them in its own
// order; "%%" is "%". A place with no value stays empty, a value with no place
// is left out: a catalog can never read past what was given.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The catalogs' folder for an installed program: <program folder>/locale
// (or one folder up, for a build's tests), else
// <program folder>/../share/locale (where the .deb puts them).
std::string CatalogFolder();

// glibc's gettext is told the language by the environment's LANGUAGE, which
// programs started from here would inherit. Remembers the player's own value
// (or its absence), called once before the language is chosen; the programs
// started later get that back (ChildEnvironment).
void RememberLanguageVariable();
// The environment for a program started from here: this process's, with
// LANGUAGE as the player had it. Each entry "NAME=value".
std::vector<std::string> ChildEnvironment();

// The user's own language on Windows ("de-DE"); "" elsewhere, where the
// environment's variables say it.
std::string SystemUiLanguage();

// A number as the language writes it: "12,345" in English, "12.345" in
// German, "12 345" in French, Russian, Polish and Ukrainian.
std::string LocalNumber(long long n);

} // namespace vorlamix
