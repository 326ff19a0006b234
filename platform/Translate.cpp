#include "platform/Translate.h"

#include "platform/FileSys.h"
#include "platform/MoCatalog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#if defined(__GLIBC__)
#include <clocale>
#include <libintl.h>
extern "C" int _nl_msg_cat_cntr; // glibc's count of catalogs loaded: raised, its caches start again
#define VX_GLIBC_GETTEXT 1
#else
#define VX_GLIBC_GETTEXT 0
#endif

#ifndef _WIN32
extern char** environ;
#endif

namespace vorlamix {
namespace {

constexpr const char* Domain = "vorlamix";

enum class TSource { English, Pseudo, MirroredPseudo, Glibc, OwnReader };

struct TState {
  std::mutex Lock;
  TSource Source = TSource::English;
  std::string Code = "en";
  std::unique_ptr<TMoCatalog> Catalog;
  // The pseudo-language's texts, made once each; a deque never moves them.
  std::map<std::string, const char*, std::less<>> Pseudo;
  std::deque<std::string> PseudoTexts;
};

TState& State() {
  static TState state;
  return state;
}

// gettext's own layout, <folder>/<code>/LC_MESSAGES/vorlamix.mo; the Windows
// installer's, which puts plain files beside the program, vorlamix-<code>.mo.
std::string CatalogFile(std::string_view code, std::string_view folder) {
  const std::string nested = std::string(folder) + "/" + std::string(code) + "/LC_MESSAGES/" + Domain + ".mo";
  if (FileType(nested) == 1) return nested;
  return std::string(folder) + "/" + Domain + "-" + std::string(code) + ".mo";
}

// Letters that look like the English ones, so the text stays readable.
std::string PseudoText(std::string_view english) {
  static const char* const lower[26] = {"å", "ƀ", "ç", "đ", "é", "ƒ", "ĝ", "ĥ", "î", "ĵ", "ķ", "ļ", "ɱ",
                                        "ñ", "ö", "þ", "ǫ", "ŕ", "š", "ţ", "û", "ṽ", "ŵ", "ẋ", "ý", "ž"};
  static const char* const upper[26] = {"Å", "Ɓ", "Ç", "Đ", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ļ", "Ṁ",
                                        "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Ŝ", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
  std::string out = "[";
  size_t letters = 0;
  for (size_t i = 0; i < english.size(); ++i) {
    const char c = english[i];
    if (c == '%') { // a place to fill stays as it is: "%s", "%d", "%2$s", "%%"
      size_t end = i + 1;
      while (end < english.size() && (std::isdigit(static_cast<unsigned char>(english[end])) || english[end] == '$'))
        ++end;
      if (end < english.size()) ++end;
      out.append(english.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (c >= 'a' && c <= 'z') out += lower[c - 'a'], ++letters;
    else if (c >= 'A' && c <= 'Z') out += upper[c - 'A'], ++letters;
    else out += c;
  }
  // Some 40 % longer: a language that needs more room than English shows here.
  const size_t pad = (english.size() * 2 + 4) / 5;
  if (pad > 0 && letters > 0) out += " " + std::string(pad, '~');
  out += "]";
  return out;
}

// The pseudo-text in a right-to-left paragraph: a leading U+200F
// RIGHT-TO-LEFT MARK sets its direction, as an Arabic letter would, while its
// accented Latin words stay readable. Its lines wrap and fit in reading order,
// as Arabic's do.
std::string MirroredPseudoText(std::string_view english) { return "\xE2\x80\x8F" + PseudoText(english); }

} // namespace

bool IsRightToLeftLanguage(std::string_view code) {
  const std::string_view language = code.substr(0, code.find('_'));
  return code == MirroredPseudoLanguage || language == "ar" || language == "he" || language == "fa";
}

// Read by every drawing call: kept beside the code rather than under the lock.
std::atomic<bool>& RightToLeftInUse() {
  static std::atomic<bool> inUse{false};
  return inUse;
}

bool LanguageIsRightToLeft() { return RightToLeftInUse().load(std::memory_order_relaxed); }

bool HasCatalog(std::string_view code, std::string_view folder) {
  // A code is a name in a path: letters, digits and '_' alone.
  if (code.empty() || code.size() > 16 || folder.empty()) return false;
  for (const char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return FileType(CatalogFile(code, folder)) == 1;
}

bool UseLanguage(std::string_view code, std::string_view folder, std::string* refused) {
  TState& state = State();
  const std::lock_guard guard(state.Lock);
  state.Catalog.reset();
  state.Source = TSource::English;
  state.Code = "en";
  // The window mirrors only once the language it asked for is the one in use.
  RightToLeftInUse() = false;
  struct TDirection {
    TState& State;
    ~TDirection() { RightToLeftInUse() = IsRightToLeftLanguage(State.Code); }
  } direction{state};
  if (code.empty() || code == "en") return true;
  if (code == PseudoLanguage || code == MirroredPseudoLanguage) {
    state.Source = code == PseudoLanguage ? TSource::Pseudo : TSource::MirroredPseudo;
    state.Code = std::string(code);
    return true;
  }
  if (!HasCatalog(code, folder)) return false;
  // Read here first, whoever reads it later: a catalog this reader refuses
  // (damaged, or far costlier than its size) is refused by every system
  // alike, and glibc is never handed one.
  auto catalog = TMoCatalog::Load(CatalogFile(code, folder), refused);
  if (!catalog) return false;
#if VX_GLIBC_GETTEXT
  // glibc reads gettext's own layout only.
  if (CatalogFile(code, folder).ends_with("/LC_MESSAGES/vorlamix.mo")) {
    // glibc takes LANGUAGE's list only in a locale other than "C": C.UTF-8 is
    // built into glibc since 2.35 and shipped by most systems before, and needs
    // nothing of the player's language installed.
    const bool localeSet = std::setlocale(LC_MESSAGES, "C.UTF-8") || std::setlocale(LC_MESSAGES, "C.utf8") ||
                           std::setlocale(LC_MESSAGES, "en_US.UTF-8");
    if (localeSet && bindtextdomain(Domain, std::string(folder).c_str()) && bind_textdomain_codeset(Domain, "UTF-8") &&
        textdomain(Domain)) {
      setenv("LANGUAGE", std::string(code).c_str(), 1);
      ++_nl_msg_cat_cntr;
      // The catalog's header, as every catalog has one: its absence means
      // glibc did not take the catalog after all.
      const char* header = dgettext(Domain, "");
      if (header && *header) {
        state.Source = TSource::Glibc;
        state.Code = std::string(code);
        return true;
      }
    }
  }
#endif
  // Elsewhere (Windows, macOS), or where glibc could not: the catalog read here.
  state.Catalog = std::make_unique<TMoCatalog>(std::move(*catalog));
  state.Source = TSource::OwnReader;
  state.Code = std::string(code);
  return true;
}

std::string LanguageInUse() {
  TState& state = State();
  const std::lock_guard guard(state.Lock);
  return state.Code;
}

const char* Tr(const char* english) {
  TState& state = State();
  const std::lock_guard guard(state.Lock);
  switch (state.Source) {
  case TSource::English:
    return english;
  case TSource::Pseudo:
  case TSource::MirroredPseudo: {
    // Each pseudo-language's texts apart: a text made for one never shows in the other.
    const std::string key = (state.Source == TSource::Pseudo ? "+" : "-") + std::string(english);
    const auto found = state.Pseudo.find(key);
    if (found != state.Pseudo.end()) return found->second;
    const char* made =
        state.PseudoTexts
            .emplace_back(state.Source == TSource::Pseudo ? PseudoText(english) : MirroredPseudoText(english))
            .c_str();
    state.Pseudo.emplace(key, made);
    return made;
  }
  case TSource::Glibc:
#if VX_GLIBC_GETTEXT
    return dgettext(Domain, english);
#else
    return english;
#endif
  case TSource::OwnReader:
    return state.Catalog->Find(english).value_or(english);
  }
  return english;
}

const char* TrN(const char* one, const char* many, unsigned long n) {
  TState& state = State();
  {
    const std::lock_guard guard(state.Lock);
    switch (state.Source) {
    case TSource::English:
      return n == 1 ? one : many;
    case TSource::Pseudo:
    case TSource::MirroredPseudo:
      break;
    case TSource::Glibc:
#if VX_GLIBC_GETTEXT
      return dngettext(Domain, one, many, n);
#else
      break;
#endif
    case TSource::OwnReader:
      if (const char* form = state.Catalog->FindPlural(one, n)) return form;
      return n == 1 ? one : many;
    }
  }
  return Tr(n == 1 ? one : many);
}

const char* TrC(const char* context, const char* english) {
  TState& state = State();
  {
    const std::lock_guard guard(state.Lock);
    switch (state.Source) {
    case TSource::English:
      return english;
    case TSource::Pseudo:
    case TSource::MirroredPseudo:
      break;
    case TSource::Glibc: {
#if VX_GLIBC_GETTEXT
      // pgettext's key: glibc hands the key itself back when it has no entry.
      const std::string key = std::string(context) + '\x04' + english;
      const char* found = dgettext(Domain, key.c_str());
      return found == key.c_str() || !found ? english : found;
#else
      break;
#endif
    }
    case TSource::OwnReader:
      return state.Catalog->Find(std::string(context) + '\x04' + english).value_or(english);
    }
  }
  return Tr(english);
}

namespace {

template <typename TValues>
std::string FillFrom(std::string_view pattern, const TValues& given) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t at = i + 1, number = 0;
    while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9' && number < 100)
      number = number * 10 + size_t(pattern[at++] - '0');
    size_t index = next;
    if (at < pattern.size() && pattern[at] == '$' && number > 0) index = number - 1, ++at;
    else if (at != i + 1) { // digits without '$': not a place
      out += pattern[i];
      continue;
    } else ++next;
    if (at < pattern.size() && (pattern[at] == 's' || pattern[at] == 'd')) {
      if (index < given.size()) out += given[index];
      i = at;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

} // namespace

namespace {

// In a right-to-left window each value is a first-strong isolate (U+2068 ...
// U+2069): a Latin name, a path or a number keeps its own order inside the
// sentence, whatever the letters around it.
template <typename TValues>
std::string FillShown(std::string_view pattern, const TValues& given) {
  if (!LanguageIsRightToLeft()) return FillFrom(pattern, given);
  std::vector<std::string> isolated;
  isolated.reserve(given.size());
  for (const auto& value : given) isolated.push_back("\xE2\x81\xA8" + std::string(value) + "\xE2\x81\xA9");
  return FillFrom(pattern, isolated);
}

} // namespace

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return FillShown(pattern, std::vector<std::string_view>(values));
}

std::string Fill(std::string_view pattern, const std::vector<std::string>& values) { return FillShown(pattern, values); }

TPhrase TPhrase::Given(std::string english, std::string shown) {
  TPhrase phrase;
  phrase.Plain = std::move(english);
  phrase.PlainShown = std::move(shown);
  return phrase;
}

TPhrase TPhrase::Number(long long n) {
  TPhrase phrase(std::to_string(n));
  phrase.Digits = n;
  return phrase;
}

TPhrase TPhrase::InContext(const char* context, const char* pattern, std::vector<TPhrase> values) {
  TPhrase phrase(pattern, std::move(values));
  phrase.Context = context;
  return phrase;
}

std::string TPhrase::English() const {
  if (!Pattern) return Plain;
  std::vector<std::string> values;
  values.reserve(Values.size());
  for (const TPhrase& value : Values) values.push_back(value.English());
  // The log's line: no isolates, whatever the window's direction.
  return FillFrom(Many && Count != 1 ? Many : Pattern, values);
}

std::string TPhrase::Shown() const {
  if (Digits) return LocalNumber(*Digits);
  if (!Pattern) return PlainShown;
  std::vector<std::string> values;
  values.reserve(Values.size());
  for (const TPhrase& value : Values) values.push_back(value.Shown());
  return Fill(Many ? TrN(Pattern, Many, Count) : Context ? TrC(Context, Pattern) : Tr(Pattern), values);
}

namespace {

// "a, b" for all but the last item, in the list's own sense of the comma.
TPhrase Commas(std::vector<TPhrase>& items, const char* context, const char* pattern) {
  TPhrase head = std::move(items.front());
  for (size_t i = 1; i + 1 < items.size(); ++i)
    head = TPhrase::InContext(context, pattern, {std::move(head), std::move(items[i])});
  return head;
}

} // namespace

TPhrase ListPhrase(std::vector<TPhrase> items) {
  if (items.empty()) return {};
  if (items.size() == 1) return std::move(items.front());
  TPhrase last = std::move(items.back());
  // TRANSLATORS: joins the names of a list (Steam's genres on a card, the
  // settings there are, the folders looked in): "Action, RPG, Indie". Your
  // language's list comma ("、" in Chinese and Japanese, "، " in Arabic).
  TPhrase head = Commas(items, VX_C("a list of names", "%1$s, %2$s"));
  // TRANSLATORS: joins the last name of a list to the others ("Action, RPG,
  // Indie"): in English the same comma; Arabic and Thai write "and" here.
  return TPhrase::InContext(VX_C("the last of a list of names", "%1$s, %2$s"), {std::move(head), std::move(last)});
}

TPhrase EitherPhrase(std::vector<TPhrase> items) {
  if (items.empty()) return {};
  if (items.size() == 1) return std::move(items.front());
  TPhrase last = std::move(items.back());
  // TRANSLATORS: joins the choices of a list but the last ("'unplayed',
  // 'stale' or 'uniform'", "Action, RPG or Indie"): your language's list
  // comma in a list of choices ("、" in Chinese and Japanese).
  TPhrase head = Commas(items, VX_C("a list of choices", "%1$s, %2$s"));
  // TRANSLATORS: the last choice of a list, or one of two: "Action or RPG",
  // "'verified' or 'playable'", "~/.steam/steam or ~/.local/share/Steam".
  return TPhrase(VX_N("%s or %s"), {std::move(head), std::move(last)});
}

std::string CatalogFolder() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  // Beside the program (Windows, the portable folder, a build's own folder:
  // its tests are one below), then where the .deb puts them.
  for (const char* place : {"/locale", "/../locale", "/../share/locale"})
    if (FileType(folder + place) == 2) return folder + place;
  // The installed Windows program: its catalogs beside it.
  return folder;
}

namespace {
struct TLanguageVariable {
  std::mutex Lock;
  bool Remembered = false;
  std::optional<std::string> Value;
};
TLanguageVariable& LanguageVariable() {
  static TLanguageVariable variable;
  return variable;
}
} // namespace

void RememberLanguageVariable() {
  TLanguageVariable& variable = LanguageVariable();
  const std::lock_guard guard(variable.Lock);
  const char* value = std::getenv("LANGUAGE");
  variable.Remembered = true;
  variable.Value = value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> entries;
#ifndef _WIN32
  TLanguageVariable& variable = LanguageVariable();
  const std::lock_guard guard(variable.Lock);
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text = *entry;
    if (variable.Remembered && text.starts_with("LANGUAGE=")) continue;
    entries.emplace_back(text);
  }
  if (variable.Remembered && variable.Value) entries.push_back("LANGUAGE=" + *variable.Value);
#endif
  return entries;
}

std::string SystemUiLanguage() {
#ifdef _WIN32
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  std::string out;
  for (int i = 0; i + 1 < length; ++i) out += name[i] < 128 ? char(name[i]) : '?';
  return out;
#else
  return {};
#endif
}

std::string LocalNumber(long long n) { return LocalNumber(n, LanguageInUse()); }

namespace {

// How a language writes a number, by CLDR 42 (ICU 72 and Babel agree): its
// group separator, whether a four-digit number is grouped (CLDR's
// minimumGroupingDigits 2 leaves "1234" whole) and whether its default
// digits are the Arabic-Indic ones (U+0660 to U+0669).
struct TNumberForm {
  std::string_view Group = ",";
  bool GroupsFour = true;
  bool ArabicDigits = false;
};

TNumberForm NumberForm(std::string_view code) {
  const std::string_view language = code.substr(0, code.find('_'));
  const auto in = [&](std::initializer_list<std::string_view> languages) {
    return std::find(languages.begin(), languages.end(), language) != languages.end();
  };
  constexpr std::string_view NoBreak = "\u00A0", NarrowNoBreak = "\u202F";
  // Spain's Spanish and Latin America's write numbers apart (es_419:
  // "1,234"), as do Portugal's Portuguese and Brazil's (pt_BR: "1.234").
  if (code == "es" || code == "es_ES") return {".", false};
  if (language == "es") return {",", true};
  if (code == "pt_BR") return {".", true};
  if (language == "pt") return {NoBreak, false};
  if (in({"pl", "bg"})) return {NoBreak, false};
  if (language == "fr") return {NarrowNoBreak, true};
  if (language == "ar") return {"\u066C", true, true}; // ARABIC THOUSANDS SEPARATOR
  if (in({"de", "tr", "it", "nl", "da", "el", "ro", "id", "vi"})) return {".", true};
  if (in({"ru", "uk", "cs", "fi", "hu", "nb", "sv"})) return {NoBreak, true};
  return {}; // English, Japanese, Korean, Chinese, Thai
}

} // namespace

std::string LocalNumber(long long n, std::string_view code) {
  const TNumberForm form = NumberForm(code);
  const bool negative = n < 0;
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const std::string digits = std::to_string(v);
  const bool grouped = digits.size() > 4 || (digits.size() == 4 && form.GroupsFour);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += form.Group;
    if (!form.ArabicDigits) {
      out += digits[i];
      continue;
    }
    // U+0660 + d in UTF-8.
    out += '\xD9';
    out += char(0xA0 + (digits[i] - '0'));
  }
  return out;
}

std::string LocalDate(int year, unsigned month, unsigned day) {
  char y[16], m2[4], d2[4], m[4], d[4];
  std::snprintf(y, sizeof y, "%04d", year);
  std::snprintf(m2, sizeof m2, "%02u", month % 100);
  std::snprintf(d2, sizeof d2, "%02u", day % 100);
  std::snprintf(m, sizeof m, "%u", month % 100);
  std::snprintf(d, sizeof d, "%u", day % 100);
  // TRANSLATORS: a day's date. %1$s is the year, %2$s the month and %3$s the
  // day in two digits each ("07"), %4$s and %5$s the month and the day
  // without a leading zero ("7"). Use those your language writes dates with.
  // xgettext:no-c-format
  return Fill(Tr("%1$s-%2$s-%3$s"), {y, m2, d2, m, d});
}

} // namespace vorlamix
