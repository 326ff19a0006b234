#pragma once
// The window's words in the player's language, from gettext catalogs
// ("vorlamix.mo", one a language, in <folder>/<code>/LC_MESSAGES/). Every text
// the window shows goes through Tr, TrN or TrC; the console's lines do not (they
// are a log, in English). Until UseLanguage finds a catalog, and for any text
// a catalog lacks, the English text itself is used.
//
// The catalog decides, not the system's list of locales: a Steam Deck or a
// bare system has few, and the language is Steam's choice, not the system's.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// The pseudo-language for layout checks: every text lengthened by some 40 %,
// its letters accented and the whole bracketed ("[Ŝţåŕţ ~~]"), so a cut or
// an overflow shows at once. No catalog: made from the English.
inline constexpr std::string_view PseudoLanguage = "qps";
// The same, written right to left: each text as the pseudo-language has it
// in a right-to-left paragraph, and the window mirrored as for Arabic, so
// whatever did not mirror shows in any build.
inline constexpr std::string_view MirroredPseudoLanguage = "qps_mirror";

// Takes the catalog of `code` ("de", "pt_BR", "zh_CN"; "en" or "" for
// English, PseudoLanguage for the pseudo-language) from `folder`. False, and
// English from then on, when there is none for that code there, or when
// the one there is refused (damaged, or costing more to read than its size
// allows: TMoCatalog): `refused` then says why, in English, for the caller
// to say once (it is left empty when there was simply no catalog).
bool UseLanguage(std::string_view code, std::string_view folder, std::string* refused = nullptr);
// The code in use ("en" for English).
std::string LanguageInUse();
// Whether the language in use is written right to left (Arabic, the mirrored
// pseudo-language): the window's layout mirrors, and the values filled into
// its sentences are isolated so a name keeps its own direction.
bool LanguageIsRightToLeft();
bool IsRightToLeftLanguage(std::string_view code);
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
// The text in one of its senses, where the same English says two things
// (the comma of a list of names and that of a list of choices, which Arabic
// and Thai write apart): the catalog's entry with that msgctxt, looked up as
// gettext's pgettext does, by `context` "\x04" `english`. The English text
// when the catalog has none.
const char* TrC(const char* context, const char* english);
// Marks a text with its context, as the two arguments they stand for
// (TPhrase::InContext's `context` and `pattern`).
#define VX_C(context, text) context, text

// Fills a pattern's places: "%s" and "%d" take the values in order, "%1$s"
// (and "%2$d", ...) the one numbered, so a language may put them in its own
// order; "%%" is "%". A place with no value stays empty, a value with no place
// is left out: a catalog can never read past what was given.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string Fill(std::string_view pattern, const std::vector<std::string>& values);

// A text said both in the log (English) and in the window (the language in
// use when it is drawn, which may be chosen after it was made): a pattern
// marked for the catalog (VX_N, or VX_NN with Count), its places filled by
// values that are plain text or phrases themselves ("Settings: passed over
// %s" around "'x' is no setting"). A plain value is the same in both, unless
// made with Given from an English form and the window's own (a number, a word
// already translated).
struct TPhrase {
  TPhrase() = default;
  TPhrase(std::string_view plain) : Plain(plain), PlainShown(plain) {}
  TPhrase(const char* plain) : Plain(plain), PlainShown(plain) {}
  TPhrase(const std::string& plain) : Plain(plain), PlainShown(plain) {}
  TPhrase(const char* pattern, std::vector<TPhrase> values) : Pattern(pattern), Values(std::move(values)) {}
  TPhrase(const char* one, const char* many, unsigned long count, std::vector<TPhrase> values)
      : Pattern(one), Many(many), Count(count), Values(std::move(values)) {}
  static TPhrase Given(std::string english, std::string shown);
  // A pattern looked up in its context (TrC), marked with VX_C.
  static TPhrase InContext(const char* context, const char* pattern, std::vector<TPhrase> values);
  // A count: digits in the log, LocalNumber in the window (the language's
  // when it is drawn).
  static TPhrase Number(long long n);

  std::string English() const;
  std::string Shown() const;
  bool Empty() const { return !Pattern && Plain.empty(); }

  const char* Pattern = nullptr; // null: a plain value
  const char* Many = nullptr;    // the plural form, chosen by Count
  const char* Context = nullptr; // the pattern's msgctxt, if it has one
  unsigned long Count = 0;
  std::string Plain, PlainShown;
  std::optional<long long> Digits; // a count, written when shown
  std::vector<TPhrase> Values;
};

// Words put together as the language writes a list: the names of a list
// ("a, b, c": Steam's genres on a card, the settings there are) and the
// choices of one ("a, b or c": the words a setting takes, the folders looked
// in). Each item keeps its own English and window text; none, one and two
// items are "", the item, and "a or b".
TPhrase ListPhrase(std::vector<TPhrase> items);
TPhrase EitherPhrase(std::vector<TPhrase> items);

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

// A number as the language in use writes it, by CLDR's rules: its group
// separator ("12,345" in English, "12.345" in German, "12 345" with a
// no-break space in Russian, a narrow one in French), its minimum grouping
// digits (Spanish, Polish, Bulgarian and Portugal's Portuguese leave a
// four-digit number whole: "1234", "12 345") and its digits (Arabic's own,
// "١٬٢٣٤"). Counts are never negative; a negative number gets "-".
std::string LocalNumber(long long n);
// The same for a language by its catalog's code ("es_419", "pt" for
// Portugal's), whatever language is in use.
std::string LocalNumber(long long n, std::string_view code);
// A day as the language writes it: "2026-12-17" in English, "17.12.2026" in
// German, "2026年12月17日" in Japanese. The form is the catalog's.
std::string LocalDate(int year, unsigned month, unsigned day);

} // namespace vorlamix
