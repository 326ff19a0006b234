#include "games/Language.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "registry/Registry.h"
#include "steamlib/KeyValuesTree.h"

#include <algorithm>
#include <filesystem>

namespace vorlamix {
namespace {

// "pt-BR", "pt_br.UTF-8", "de_AT@euro" as "pt_BR", "de_AT".
std::string NormalCode(std::string_view word) {
  word = word.substr(0, word.find_first_of(".@"));
  std::string code;
  bool region = false;
  for (const char c : word) {
    if (c == '-' || c == '_') {
      code += '_', region = true;
    } else if (region) {
      code += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    } else {
      code += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
  }
  return code;
}

bool IsLatinAmerica(std::string_view region) {
  static constexpr std::string_view spain[] = {"ES", "GQ"}; // Spain and Equatorial Guinea write Spain's Spanish
  if (region.empty()) return false;
  return std::find(std::begin(spain), std::end(spain), region) == std::end(spain);
}

} // namespace

const std::vector<TLanguage>& SteamLanguages() {
  static const std::vector<TLanguage> languages = {
      {"ar", "arabic"},      {"bg", "bulgarian"},  {"zh_CN", "schinese"}, {"zh_TW", "tchinese"}, {"cs", "czech"},
      {"da", "danish"},      {"nl", "dutch"},      {"en", "english"},     {"fi", "finnish"},     {"fr", "french"},
      {"de", "german"},      {"el", "greek"},      {"hu", "hungarian"},   {"id", "indonesian"},  {"it", "italian"},
      {"ja", "japanese"},    {"ko", "koreana"},    {"nb", "norwegian"},   {"pl", "polish"},      {"pt", "portuguese"},
      {"pt_BR", "brazilian"}, {"ro", "romanian"},  {"ru", "russian"},     {"es", "spanish"},     {"es_419", "latam"},
      {"sv", "swedish"},     {"th", "thai"},       {"tr", "turkish"},     {"uk", "ukrainian"},   {"vi", "vietnamese"},
  };
  return languages;
}

bool ShippedCatalog(std::string_view code) {
  static const std::string folder = CatalogFolder();
  return code == "en" || HasCatalog(code, folder);
}

std::optional<std::string> KnownLanguage(std::string_view word, const THasCatalog& has) {
  const std::string lower = Lower(word);
  if (lower.empty()) return std::nullopt;
  if (lower == PseudoLanguage) return std::string(PseudoLanguage);
  if (lower == MirroredPseudoLanguage) return std::string(MirroredPseudoLanguage);
  std::string code;
  for (const TLanguage& language : SteamLanguages())
    if (lower == language.Steam) code = language.Code;
  if (code.empty()) code = NormalCode(word);
  const size_t underscore = code.find('_');
  const std::string language = code.substr(0, underscore);
  const std::string region = underscore == std::string::npos ? "" : code.substr(underscore + 1);
  if (language.empty() || language.size() > 3 || !std::all_of(language.begin(), language.end(), [](char c) {
        return c >= 'a' && c <= 'z';
      }))
    return std::nullopt;
  if (language == "en") return std::string("en");
  // The region's own catalog, then the nearest: Latin America's Spanish,
  // Taiwan's and Hong Kong's characters, Brazil's Portuguese for Portugal's.
  std::vector<std::string> tries = {code};
  if (language == "es" && IsLatinAmerica(region)) tries.push_back("es_419");
  if (language == "zh") {
    if (region == "TW" || region == "HK" || region == "MO" || Lower(word).find("hant") != std::string::npos)
      tries.push_back("zh_TW");
    tries.push_back("zh_CN");
  }
  tries.push_back(language);
  if (language == "pt") tries.push_back("pt_BR");
  if (language == "nb" || language == "nn" || language == "no") tries.push_back("nb");
  for (const std::string& candidate : tries)
    if (has(candidate)) return candidate;
  return std::nullopt;
}

std::string SteamLanguageName(std::string_view code) {
  if (code == "en") return {};
  for (const TLanguage& language : SteamLanguages())
    if (code == language.Code) return language.Steam;
  return {};
}

std::string NamesLanguage(std::string_view steam, std::string_view windowCode) {
  const std::string lower = Lower(steam);
  for (const TLanguage& language : SteamLanguages())
    if (lower == language.Steam) return lower == "english" ? std::string() : lower;
  return SteamLanguageName(windowCode);
}

std::string LanguageCodes(const THasCatalog& has) {
  std::vector<std::string> codes;
  for (const TLanguage& language : SteamLanguages())
    if (std::string_view(language.Code) != "en" && has(language.Code)) codes.push_back(language.Code);
  std::sort(codes.begin(), codes.end());
  std::string list;
  for (const std::string& code : codes) list += code + ", ";
  return list + "en";
}

std::string SteamLanguageFromRegistryVdf(std::string_view text) {
  const auto tree = ParseKeyValuesTree(text);
  if (!tree) return {};
  const TKvNode* node = tree->At("Registry/HKCU/Software/Valve/Steam/language");
  return node && !node->Section ? node->Value : std::string();
}

std::string SteamLanguage(std::string_view steamPath) {
#ifdef _WIN32
  (void)steamPath; // one Steam a user, and its choice in the user's registry
  return ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Valve\\Steam", "Language", "", 0);
#else
  for (const std::string& file : RegistryVdfPlaces(steamPath)) {
    // Steam's own small file: a few KiB.
    const auto bytes = LoadFileBytes(file, size_t{1} << 20);
    if (!bytes) continue;
    return SteamLanguageFromRegistryVdf(std::string_view(bytes->data(), bytes->size()));
  }
  return {};
#endif
}

std::vector<std::string> RegistryVdfPlaces(std::string_view steamPath) {
  if (steamPath.empty()) return {};
  std::vector<std::string> places;
  // As named, then with its links followed (~/.steam/steam is a link to the
  // folder in ~/.local/share).
  std::vector<std::string> names = {std::string(steamPath)};
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(std::string(steamPath)), error);
  if (!error && real.string() != names.front()) names.push_back(real.string());
  for (std::string name : names) {
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::string_view path = name;
    // Steam writes registry.vdf to ~/.steam of the home it runs in: the
    // user's for the native one, its own sandbox's for the Flatpak
    // (~/.var/app/com.valvesoftware.Steam) and the Snap (~/snap/steam/common).
    // Its folder is <home>/.local/share/Steam (<home>/data/Steam in older
    // Flatpaks), or <home>/.steam/steam and .steam/root, the links to it.
    for (const std::string_view tail : {"/.local/share/Steam", "/data/Steam"})
      if (path.ends_with(tail) && path.size() > tail.size())
        places.push_back(std::string(path.substr(0, path.size() - tail.size())) + "/.steam/registry.vdf");
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && path.substr(0, slash).ends_with("/.steam"))
      places.push_back(std::string(path.substr(0, slash)) + "/registry.vdf");
  }
  // A folder of no known layout is a native Steam moved (the Flatpak and the
  // Snap keep theirs in their own homes): the user's own ~/.steam then.
  if (places.empty())
    if (const std::string home = GetEnv("HOME"); !home.empty()) places.push_back(home + "/.steam/registry.vdf");
  return places;
}

std::string SystemLanguage(const std::function<std::string(std::string_view)>& env) {
  const std::string own = SystemUiLanguage();
  if (!own.empty()) return own;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = env(name);
    if (name == std::string_view("LANGUAGE")) value = value.substr(0, value.find(':'));
    if (value.empty()) continue;
    if (value == "C" || value == "POSIX" || value.starts_with("C.")) return {};
    return value;
  }
  return {};
}

TLanguageChoice ChooseLanguage(std::string_view asked, std::string_view askedFrom, std::string_view steam,
                               std::string_view system, const THasCatalog& has) {
  const std::pair<std::string_view, std::string_view> sources[] = {
      {asked, askedFrom}, {steam, "Steam"}, {system, "the system"}};
  for (const auto& [word, from] : sources)
    if (const auto code = KnownLanguage(word, has)) return {*code, std::string(from)};
  return {};
}

} // namespace vorlamix
