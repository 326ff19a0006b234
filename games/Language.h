#pragma once
// Which language the window speaks: the first of --language (or
// "language = CODE" in vorlamix.conf), Steam's own choice, the system's, that
// names a language this build has a catalog for; else English.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// A language Steam speaks: its locale code and Steam's name for it.
struct TLanguage {
  const char* Code;  // "pt_BR"
  const char* Steam; // "brazilian"
};
// Steam's 30 languages.
const std::vector<TLanguage>& SteamLanguages();
// Whether a catalog is there for a code ("en" always is).
using THasCatalog = std::function<bool(std::string_view code)>;
// Whether the program's own catalogs (CatalogFolder) have one.
bool ShippedCatalog(std::string_view code);

// A locale code ("ru", "pt-BR", "zh_CN.UTF-8", "de_AT@euro") or Steam's name
// for a language ("russian", "brazilian", "schinese", "koreana", "latam"),
// without case, as the code of a catalog there is ("ru", "pt_BR", "zh_CN",
// "es_419"): the region's own, else the nearest (de_AT is de, es_MX es_419,
// zh_HK zh_TW, pt pt_BR). Nothing for one no catalog is there for. English
// ("en", "english", "en_GB") and the pseudo-language "qps" always are.
std::optional<std::string> KnownLanguage(std::string_view word, const THasCatalog& has);

// Steam's name for a catalog's language ("schinese" for zh_CN); "" for
// English and the pseudo-language.
std::string SteamLanguageName(std::string_view code);

// The language games' names are shown in, as Steam's name for it (the key
// of common/name_localized): Steam's own choice whenever it is one of
// Steam's languages, whether or not the window has a catalog for it (the
// names the player sees in Steam, and searches by); else the window's
// language. "" for English, whose names are the apps' own.
std::string NamesLanguage(std::string_view steam, std::string_view windowCode);

// The codes there are catalogs for, as a list for a message: "de, es, …, en".
std::string LanguageCodes(const THasCatalog& has);

// Steam's own choice, as Steam's name ("schinese"): the Windows registry's
// HKCU\Software\Valve\Steam Language, or on Linux and macOS the "language"
// key of the registry.vdf of the Steam installation at `steamPath` (the one
// Vorlamix reads): a Flatpak's or a Snap's Steam keeps its own in its own
// home, and a native one left behind must not speak for it. "" when there
// is none.
std::string SteamLanguage(std::string_view steamPath);
// Where that registry.vdf may be, first the likeliest: beside the Steam
// folder's home. None for no Steam folder.
std::vector<std::string> RegistryVdfPlaces(std::string_view steamPath);
// The language in Steam's registry.vdf text; "" when it has none.
std::string SteamLanguageFromRegistryVdf(std::string_view text);

// The system's: LANGUAGE's first entry, LC_ALL, LC_MESSAGES, LANG ("C" and
// "POSIX" are none); the user's UI language on Windows. "" when none.
std::string SystemLanguage(const std::function<std::string(std::string_view)>& env);

// Where the language in use came from, for the log.
struct TLanguageChoice {
  std::string Code = "en";
  std::string From = "default"; // "--language", "vorlamix.conf", "Steam", "the system", "default"
};
// The first of `asked` (the command line's or the settings file's, "" for
// none, from `askedFrom`), Steam's and the system's that names a language
// there is a catalog for.
TLanguageChoice ChooseLanguage(std::string_view asked, std::string_view askedFrom, std::string_view steam,
                               std::string_view system, const THasCatalog& has);

} // namespace vorlamix
