#include "games/Language.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "registry/Registry.h"
#include "steamlib/KeyValuesTree.h"

#include <algorithm>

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

std::string SteamLanguage() {
#ifdef _WIN32
  return ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Valve\\Steam", "Language", "", 0);
#else
  const std::string home = GetEnv("HOME");
  if (home.empty()) return {};
  for (const char* place : {"/.steam/registry.vdf", "/.var/app/com.valvesoftware.Steam/.steam/registry.vdf",
                            "/snap/steam/common/.steam/registry.vdf"}) {
    // Steam's own small file: a few KiB.
    const auto bytes = LoadFileBytes(home + place, size_t{1} << 20);
    if (!bytes) continue;
    std::string language = SteamLanguageFromRegistryVdf(std::string_view(bytes->data(), bytes->size()));
    if (!language.empty()) return language;
  }
  return {};
#endif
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
