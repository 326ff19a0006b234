#pragma once
// Steam's store tags by name: the English names built in (store-tags.tsv,
// read the first time a name is asked for, never at start-up), and the names
// in the player's language, asked of Steam's store once and kept in the
// user's cache for 30 days.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlamix {

class THttpClient;

// An answer, or a cached one, over this is not read: the store's English
// list is about 16 KB, every other language's a few times that.
inline constexpr size_t MaxStoreTagAnswerBytes = size_t{1} << 20;
// More tags than this (Steam has about 450) make an answer untrusted.
inline constexpr size_t MaxStoreTags = 2048;
// Tag ids run from 9 to about 1,400,000 as Steam gives them out.
inline constexpr int64_t MaxStoreTagId = 999'999'999;
// A name longer than this (in bytes; Steam's longest in any script is under
// 100) makes an answer untrusted.
inline constexpr size_t MaxStoreTagNameBytes = 200;
// The cached names are asked for again once the cache is this old.
inline constexpr int64_t StoreTagCacheSeconds = int64_t{30} * 24 * 60 * 60;

// English name for an id ("" for an id not known).
std::string StoreTagEnglishName(int id);
// The tags the built-in table holds, by id.
const std::vector<std::pair<int, std::string>>& StoreTagTable();

// The ids and names of a store answer ({"response":{"tags":[{"tagid":19,
// "name":"Action"}, ...]}}), by id, their HTML escapes ("&amp;") undone; a
// tag whose name is blank is left out. Nothing when the answer is over
// MaxStoreTagAnswerBytes, no such JSON, holds no tag, or holds anything
// untrusted: an entry of another shape, an id outside 1 to MaxStoreTagId,
// a name over MaxStoreTagNameBytes or with control characters, more than
// MaxStoreTags entries.
std::optional<std::vector<std::pair<int, std::string>>> ParseStoreTagList(std::string_view answer);

// One set of tag names: the built-in English ones and, once loaded, the ones
// in the player's language. Read from any thread while one thread loads.
class TStoreTagNames {
public:
  // Sets the player's language (Steam's name for it: "german", "schinese";
  // "" or "english" for English alone) and reads the names cached for it in
  // `cacheFolder`. Then, unless `offline`, asks the store at `apiBase`
  // (stream form, "https::api.steampowered.com") when that cache is missing
  // or older than StoreTagCacheSeconds, and caches what it answers. The store
  // is asked at most once for a language by one set of names, whatever comes
  // back; a failure keeps the cached names, or the English ones, and prints
  // one line. Blocks while the store is asked.
  void Load(std::string_view steamLanguage, bool offline, THttpClient& client, std::string_view apiBase,
            std::string_view cacheFolder);
  // The name in the player's language when one is known, else the English
  // one; "" for an id not known.
  std::string Name(int id) const;
  // The tag a player's word names: an English name first, else one in the
  // player's language, compared by their letters and digits alone, without
  // case (LetterDigitKey: "Co-op" is "coop", "rogue-like" "Roguelike").
  // Nothing for an empty word or one no tag has.
  std::optional<int> Id(std::string_view word) const;
  // Every name known, English and the player's language's, split by ", "
  // as NearestWord takes them (a comma in a name becomes a space).
  std::string NamesForNearest() const;
  // Steam's name for the language whose names are loaded; "" for English.
  std::string Language() const;
  // How many tags have a name in that language.
  size_t TranslatedCount() const;

private:
  mutable std::mutex Lock; // over the fields below
  std::string Loaded;      // the language of Translated
  std::vector<std::pair<int, std::string>> Translated; // by id
  std::vector<std::pair<std::string, int>> Keys;       // Translated's LetterDigitKeys, sorted; first id for each
  std::set<std::string> Asked; // languages the store was asked for
  std::mutex LoadLock;         // one Load at a time
};

// The program's own names, loaded by LoadStoreTagNames.
TStoreTagNames& StoreTagNames();

// What crosses the edge: one GET of <ApiBase>/IStoreService/GetTagList/v1/
// with the language as its only query; nothing of the player's, no key, no
// account. The answer is cached as "<UserCacheFolder>/store-tags-<language>.json".
void LoadStoreTagNames(std::string_view steamLanguage, bool offline, THttpClient& client);
// StoreTagNames()'s, as its methods above say.
std::string StoreTagName(int id);
std::optional<int> StoreTagId(std::string_view name);
std::string StoreTagNamesForNearest();

struct TPickFilters;
// Turns the filters' TagWords into their Tags: each word an English name,
// or one of the window's language as last cached, as StoreTagId reads it.
// A word no tag has is said, as a settings notice, with the nearest name;
// it narrows nothing. Once the window's language is chosen.
void ResolveTags(TPickFilters& filters);

// The cache file for a language in `cacheFolder`; "" for a language that is
// not one of Steam's (nothing else ever names a file).
std::string StoreTagCachePath(std::string_view cacheFolder, std::string_view steamLanguage);

} // namespace vorlamix
