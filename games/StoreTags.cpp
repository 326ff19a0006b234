#include "games/StoreTags.h"

#include "assets/Assets.h"
#include "games/HeaderPicture.h"
#include "games/Language.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "platform/Unicode.h"
#include "steamlib/Json.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace vorlamix {
namespace {

using TTags = std::vector<std::pair<int, std::string>>;
using TKeys = std::vector<std::pair<std::string, int>>;

// Each name's key, sorted; where two names have one key the first of `tags`
// (the lower id) keeps it.
TKeys KeysOf(const TTags& tags) {
  TKeys keys;
  keys.reserve(tags.size());
  for (const auto& [id, name] : tags)
    if (std::string key = LetterDigitKey(name); !key.empty()) keys.emplace_back(std::move(key), id);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
             keys.end());
  return keys;
}

std::optional<int> FindKey(const TKeys& keys, const std::string& key) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key, [](const auto& e, const std::string& k) { return e.first < k; });
  if (at == keys.end() || at->first != key) return std::nullopt;
  return at->second;
}

const std::string* FindId(const TTags& tags, int id) {
  const auto at = std::lower_bound(tags.begin(), tags.end(), id, [](const auto& e, int i) { return e.first < i; });
  return at != tags.end() && at->first == id ? &at->second : nullptr;
}

// Sorted by id, the first of a repeated id kept.
void SortById(TTags& tags) {
  std::stable_sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  tags.erase(std::unique(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
             tags.end());
}

struct TEnglish {
  TTags ById;
  TKeys ByKey;
};

// The built-in table, "id<TAB>name" a line; "#" starts a comment line. Our
// own file, checked by the tests: a line of another shape is only counted.
TEnglish ReadEnglish() {
  TEnglish english;
  size_t bad = 0;
  for (const std::string& line : Split(StoreTagsTsv(), '\n')) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const size_t tab = text.find('\t');
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + std::min(tab, text.size()), id);
    if (tab == std::string_view::npos || error != std::errc() || end != text.data() + tab || id <= 0 ||
        Trim(text.substr(tab + 1)).empty()) {
      ++bad;
      continue;
    }
    english.ById.emplace_back(id, std::string(Trim(text.substr(tab + 1))));
  }
  if (bad > 0) Print("store-tags.tsv: " + std::to_string(bad) + " lines are no \"id<TAB>name\" and are left out");
  SortById(english.ById);
  english.ByKey = KeysOf(english.ById);
  return english;
}

// Read the first time a name is asked for, from whichever thread asks
// (a function's static is made once, the others waiting).
const TEnglish& English() {
  static const TEnglish english = ReadEnglish();
  return english;
}

// The store writes "&" in names as "&amp;"; the other HTML escapes are undone
// too, a numeric one only for a character that may stand in a name.
std::string Unescaped(std::string_view text) {
  static constexpr std::pair<std::string_view, char> Named[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (end != std::string_view::npos && end - i <= 9) {
      const std::string_view entity = text.substr(i + 1, end - i - 1);
      std::optional<uint32_t> c;
      for (const auto& [name, character] : Named)
        if (entity == name) c = uint32_t(character);
      if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        uint32_t value = 0;
        const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (!digits.empty() && error == std::errc() && last == digits.data() + digits.size() && value >= 0x20 &&
            value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
          c = value;
      }
      if (c) {
        AppendUtf8(out, char32_t(*c));
        i = end + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// No C0 or C1 control character, DEL included: a name is one line of text.
bool HasControl(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const uint32_t c = NextCodepoint(text, &at);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// Steam's name for a language it has, as the file name and the query take
// it; "" for English, nothing for any other word.
std::optional<std::string> SteamLanguageWord(std::string_view word) {
  if (word.empty() || word == "english") return std::string();
  for (const TLanguage& language : SteamLanguages())
    if (word == language.Steam) return std::string(language.Steam);
  return std::nullopt;
}

int64_t NowUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string StoreTagEnglishName(int id) {
  const std::string* name = FindId(English().ById, id);
  return name ? *name : std::string();
}

const std::vector<std::pair<int, std::string>>& StoreTagTable() { return English().ById; }

std::optional<TTags> ParseStoreTagList(std::string_view answer) {
  if (answer.size() > MaxStoreTagAnswerBytes) return std::nullopt;
  // Each tag is an object and two values; room for a few more fields per tag
  // than Steam sends, so a list longer than MaxStoreTags stops the parse.
  TJsonLimits limits;
  limits.MaxDepth = 8;
  limits.MaxValues = 8 * MaxStoreTags + 64;
  const std::optional<nlohmann::json> json = ParseBoundedJson(answer, limits);
  if (!json || !json->is_object()) return std::nullopt;
  const auto response = json->find("response");
  if (response == json->end() || !response->is_object()) return std::nullopt;
  const auto list = response->find("tags");
  if (list == response->end() || !list->is_array() || list->empty() || list->size() > MaxStoreTags) return std::nullopt;
  TTags tags;
  tags.reserve(list->size());
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) return std::nullopt;
    const auto id = entry.find("tagid");
    const auto name = entry.find("name");
    if (id == entry.end() || name == entry.end() || !id->is_number_integer() || !name->is_string()) return std::nullopt;
    const int64_t number = id->is_number_unsigned() ? int64_t(std::min<uint64_t>(id->get<uint64_t>(), INT64_MAX))
                                                    : id->get<int64_t>();
    if (number < 1 || number > MaxStoreTagId) return std::nullopt;
    const std::string& raw = name->get_ref<const std::string&>();
    if (raw.size() > MaxStoreTagNameBytes) return std::nullopt;
    std::string text(Trim(Unescaped(raw)));
    if (HasControl(text)) return std::nullopt;
    if (!text.empty()) tags.emplace_back(int(number), std::move(text));
  }
  SortById(tags);
  if (tags.empty()) return std::nullopt;
  return tags;
}

std::string StoreTagCachePath(std::string_view cacheFolder, std::string_view steamLanguage) {
  const std::optional<std::string> language = SteamLanguageWord(steamLanguage);
  if (cacheFolder.empty() || !language || language->empty()) return {};
  return std::string(cacheFolder) + "/store-tags-" + *language + ".json";
}

void TStoreTagNames::Load(std::string_view steamLanguage, bool offline, THttpClient& client, std::string_view apiBase,
                          std::string_view cacheFolder) {
  const std::lock_guard loading(LoadLock);
  std::optional<std::string> known = SteamLanguageWord(steamLanguage);
  if (!known) {
    Print("Tag names: \"" + CutName(steamLanguage) + "\" is none of Steam's languages; the English names are shown");
    known = std::string();
  }
  const std::string language = *known;
  const auto show = [&](TTags tags) {
    TKeys keys = KeysOf(tags);
    const std::lock_guard guard(Lock);
    Loaded = language;
    Translated = std::move(tags);
    Keys = std::move(keys);
  };
  if (language.empty()) return show({}); // the built-in names are English

  const std::string path = StoreTagCachePath(cacheFolder, language);
  std::optional<TTags> cached;
  bool fresh = false;
  if (const auto info = path.empty() ? std::nullopt : FileInfo(path)) {
    if (const auto bytes = LoadFileBytes(path, MaxStoreTagAnswerBytes)) cached = ParseStoreTagList({bytes->data(), bytes->size()});
    if (!cached) Print("Tag names: " + NativePath(path) + " holds no tag names and is not read");
    // A time more than a day ahead is a clock that was wrong: asked again.
    const int64_t age = NowUnixSeconds() - info->ModifiedUnixSeconds;
    fresh = cached && age < StoreTagCacheSeconds && age > -24 * 60 * 60;
  }
  const bool haveCache = cached.has_value();
  show(haveCache ? std::move(*cached) : TTags{});
  if (fresh || offline) return;
  {
    const std::lock_guard guard(Lock);
    if (!Asked.insert(language).second) return;
  }
  const std::string fallback = haveCache ? "the cached ones are shown" : "the English ones are shown";
  // In the window too: the tags show in English, or as a month ago.
  const auto tellWindow = [haveCache] {
    if (haveCache)
      // TRANSLATORS: a notice: the Steam store did not give the names of
      // its tags in the window's language; those it gave last time show.
      Notify(TPhrase(VX_N("The store did not give its tag names in your language: the names it gave before are shown"), {}));
    else
      // TRANSLATORS: a notice: the Steam store did not give the names of
      // its tags (Roguelike, Cozy) in the window's language: they show in English.
      Notify(TPhrase(VX_N("The store did not give its tag names in your language: they are shown in English"), {}));
  };
  const THttpAnswer answer =
      GetAddress(client, std::string(apiBase) + "/IStoreService/GetTagList/v1/?language=" + language, MaxStoreTagAnswerBytes);
  if (answer.Status != 200) {
    const std::string why = answer.Status == 0 ? answer.Error : "HTTP " + std::to_string(answer.Status);
    Print("Tag names in " + language + " could not be fetched from the store (" + why + "); " + fallback);
    tellWindow();
    return;
  }
  const std::string_view body(answer.Body.data(), answer.Body.size());
  std::optional<TTags> fetched = ParseStoreTagList(body);
  if (!fetched) {
    Print("Tag names in " + language + ": the store's answer is no tag list; " + fallback);
    tellWindow();
    return;
  }
  const size_t count = fetched->size();
  show(std::move(*fetched));
  const bool kept = !path.empty() && MakeFolders(cacheFolder) && ReplaceFile(path, body, 0644);
  Print("Tag names in " + language + ": " + std::to_string(count) + " from the store" +
        (kept ? ", kept in " + NativePath(path) : path.empty() ? "" : ", not kept (" + NativePath(path) + " cannot be written)"));
}

std::string TStoreTagNames::Name(int id) const {
  {
    const std::lock_guard guard(Lock);
    if (const std::string* name = FindId(Translated, id)) return *name;
  }
  return StoreTagEnglishName(id);
}

std::optional<int> TStoreTagNames::Id(std::string_view word) const {
  const std::string key = LetterDigitKey(word);
  if (key.empty()) return std::nullopt;
  if (const auto id = FindKey(English().ByKey, key)) return id;
  const std::lock_guard guard(Lock);
  return FindKey(Keys, key);
}

std::string TStoreTagNames::NamesForNearest() const {
  std::string names;
  const auto add = [&names](std::string_view name) {
    if (!names.empty()) names += ", ";
    names += Replace(name, ",", " ");
  };
  for (const auto& [id, name] : English().ById) add(name);
  const std::lock_guard guard(Lock);
  for (const auto& [id, name] : Translated)
    if (name != StoreTagEnglishName(id)) add(name);
  return names;
}

std::string TStoreTagNames::Language() const {
  const std::lock_guard guard(Lock);
  return Loaded;
}

size_t TStoreTagNames::TranslatedCount() const {
  const std::lock_guard guard(Lock);
  return Translated.size();
}

TStoreTagNames& StoreTagNames() {
  static TStoreTagNames names;
  return names;
}

void LoadStoreTagNames(std::string_view steamLanguage, bool offline, THttpClient& client) {
  // A store of the player's own (--store: a local stand-in) answers the tag
  // names too; Steam's store has them at its web API's own address.
  const bool ownStore = StoreBase != DefaultStoreBase;
  StoreTagNames().Load(steamLanguage, offline, client, ownStore ? StoreBase : ApiBase, UserCacheFolder());
}

std::string StoreTagName(int id) { return StoreTagNames().Name(id); }
std::optional<int> StoreTagId(std::string_view name) { return StoreTagNames().Id(name); }
std::string StoreTagNamesForNearest() { return StoreTagNames().NamesForNearest(); }

void ResolveTags(TPickFilters& filters) {
  filters.Tags.clear();
  if (filters.TagWords.empty()) return;
  // The names cached for the window's language, if any: nothing is asked of
  // the store here, the scan does that.
  THttpClient none;
  StoreTagNames().Load(SteamLanguageName(LanguageInUse()), true, none, ApiBase, UserCacheFolder());
  for (const std::string& word : filters.TagWords) {
    if (const auto id = StoreTagId(word)) {
      if (std::find(filters.Tags.begin(), filters.Tags.end(), *id) == filters.Tags.end()) filters.Tags.push_back(*id);
      continue;
    }
    const std::string quoted = "'" + QuotedLine(word) + "'";
    if (const std::string near = NearestWord(word, StoreTagNamesForNearest()); !near.empty())
      // TRANSLATORS: a notice: a --tag or "tag =" word (%1$s, quoted as
      // given) names none of the Steam store's tags; %2$s is the nearest
      // tag's name, quoted.
      SayAboutSettings(TPhrase(VX_N("%1$s is no Steam store tag: did you mean %2$s?"), {quoted, "'" + near + "'"}));
    else
      // TRANSLATORS: a notice: as "%1$s is no Steam store tag: did you mean
      // %2$s?", with no tag's name near it.
      SayAboutSettings(TPhrase(VX_N("%s is no Steam store tag"), {quoted}));
  }
}

} // namespace vorlamix
