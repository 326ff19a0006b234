#include "games/ListOrder.h"

#include "games/Pick.h"
#include "games/SteamApp.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vorlamix {

TListOrder ListOrder = TListOrder::Newest;

namespace {

// U+00C0 to U+00FF by their base letters; "" keeps the character (x, ÷).
constexpr const char* Latin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y"};

// U+0100 to U+017F (Latin Extended-A), upper and lower case side by side:
// the first code point of each base letter's run.
constexpr std::pair<char32_t, const char*> ExtendedA[] = {
    {0x100, "a"}, {0x106, "c"}, {0x10E, "d"}, {0x112, "e"}, {0x11C, "g"}, {0x124, "h"}, {0x128, "i"},
    {0x132, "ij"}, {0x134, "j"}, {0x136, "k"}, {0x139, "l"}, {0x143, "n"}, {0x14C, "o"}, {0x152, "oe"},
    {0x154, "r"}, {0x15A, "s"}, {0x162, "t"}, {0x168, "u"}, {0x174, "w"}, {0x176, "y"}, {0x179, "z"},
    {0x17F, "s"}};

const char* BaseLetters(char32_t c) {
  if (c >= 0xC0 && c <= 0xFF) return Latin1[c - 0xC0];
  if (c >= 0x100 && c <= 0x17F) {
    const char* base = "";
    for (const auto& [from, letters] : ExtendedA)
      if (c >= from) base = letters;
    return base;
  }
  return "";
}

// Greek and Cyrillic capitals by their small letters (all two bytes in UTF-8
// either way), so "мор" finds "Мор. Утопия".
char32_t LowerGreekCyrillic(char32_t c) {
  if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  return c;
}

} // namespace

std::optional<TListOrder> ParseListOrder(std::string_view word) {
  const std::string lower = Lower(word);
  if (lower == "newest") return TListOrder::Newest;
  if (lower == "name") return TListOrder::Name;
  if (lower == "played") return TListOrder::Played;
  return std::nullopt;
}

std::string NameKey(std::string_view utf8) {
  std::string key;
  key.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      key.push_back(byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : char(byte));
      ++i;
      continue;
    }
    // Two-byte sequences hold the Latin letters folded here; anything else
    // (or a broken sequence) is kept byte for byte.
    if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      const char32_t c = char32_t(byte & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      if (const char* base = BaseLetters(c); *base) {
        key += base;
        i += 2;
        continue;
      }
      if (const char32_t lower = LowerGreekCyrillic(c); lower != c) {
        AppendUtf8(key, lower);
        i += 2;
        continue;
      }
      key.append(utf8.substr(i, 2));
      i += 2;
      continue;
    }
    key.push_back(char(byte));
    ++i;
  }
  return key;
}

int ListRowPlace(int row) {
  const int count = static_cast<int>(GameList.size());
  if (row < 0 || row >= count) return -1;
  // Worked out again when a game joined, a new list began or the order changed.
  static std::vector<int> places;
  static uint32_t generation = 0;
  static TListOrder order = TListOrder::Newest;
  if (places.size() != GameList.size() || generation != GameListGeneration || order != ListOrder) {
    places.resize(GameList.size());
    for (int place = 0; place < count; ++place) places[size_t(place)] = place;
    const auto app = [](int place) -> const TSteamApp& { return *GameList[size_t(place)]; };
    if (ListOrder == TListOrder::Name) {
      std::vector<std::string> keys;
      keys.reserve(GameList.size());
      for (int place = 0; place < count; ++place) keys.push_back(NameKey(app(place).AppName));
      std::stable_sort(places.begin(), places.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    } else if (ListOrder == TListOrder::Played) {
      const auto lastPlayed = [&](int place) {
        const auto play = PickData.Plays.find(app(place).AppID);
        return play == PickData.Plays.end() ? int64_t{0} : play->second.LastPlayed;
      };
      // Last played first; among the never played, installed games before
      // those that are not.
      std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
        const int64_t pa = lastPlayed(a), pb = lastPlayed(b);
        if (pa != pb) return pa > pb;
        return pa == 0 && !app(a).NotInstalled && app(b).NotInstalled;
      });
    } else {
      std::stable_sort(places.begin(), places.end(),
                       [&](int a, int b) { return app(a).LastUpdated > app(b).LastUpdated; });
    }
    generation = GameListGeneration;
    order = ListOrder;
  }
  return places[size_t(row)];
}

} // namespace vorlamix
