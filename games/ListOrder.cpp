/*
 * Gives the games list its order without moving GameList: a vector of places in it is sorted and
 * kept between calls. TakeListRows holds GameListLock while it asks ListRowPlace for each row, so
 * rows and generation belong to the same list. The kept vector has no lock of its own and relies
 * on that one.
 */
#include "games/ListOrder.h"

#include "games/Pick.h"
#include "games/SteamApp.h"
#include "platform/Text.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vorlamix {

TListOrder ListOrder = TListOrder::Newest;

std::optional<TListOrder> ParseListOrder(std::string_view word) {
  const std::string lower = WordKey(word);
  if (lower == "newest") return TListOrder::Newest;
  if (lower == "name") return TListOrder::Name;
  if (lower == "played") return TListOrder::Played;
  return std::nullopt;
}

std::string NameKey(std::string_view utf8) { return FoldedKey(utf8); }

int ListRowPlace(int row) {
  const int count = static_cast<int>(GameList.size());
  if (row < 0 || row >= count) return -1;
  // Worked out again when a game joined, a new list began or the order changed.
  static std::vector<int> places;
  static uint32_t generation = 0;
  static TListOrder order = TListOrder::Newest;
  // On the first call the vector is empty while GameList is not, so the sizes differ and it is
  // filled.
  if (places.size() != GameList.size() || generation != GameListGeneration || order != ListOrder) {
    places.resize(GameList.size());
    for (int place = 0; place < count; ++place) places[size_t(place)] = place;
    const auto app = [](int place) -> const TSteamApp& { return *GameList[size_t(place)]; };
    if (ListOrder == TListOrder::Name) {
      std::vector<std::string> keys;
      keys.reserve(GameList.size());
      // Folded once for each game, not in each comparison; keys are indexed by place in GameList,
      // not by sorted row.
      for (int place = 0; place < count; ++place) keys.push_back(NameKey(app(place).AppName));
      std::stable_sort(places.begin(), places.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    } else if (ListOrder == TListOrder::Played) {
      const auto lastPlayed = [&](int place) {
        // A game without a play record counts as 0, never played.
        const auto play = PickData.Plays.find(app(place).AppID);
        return play == PickData.Plays.end() ? int64_t{0} : play->second.LastPlayed;
      };
      // Last played first; among the never played, installed games before
      // those that are not.
      std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
        const int64_t pa = lastPlayed(a), pb = lastPlayed(b);
        if (pa != pb) return pa > pb;
        // Two never played games that are both installed, or both not, compare false either way,
        // so the stable sort keeps them as found.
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

void TakeListRows(TListRows& rows) {
  rows.Rows.clear();
  const std::lock_guard guard(GameListLock);
  rows.Generation = GameListGeneration;
  rows.Rows.reserve(GameList.size());
  // The copied shared pointers keep the games alive after the lock is released.
  for (int row = 0; row < static_cast<int>(GameList.size()); ++row)
    rows.Rows.push_back(GameList[static_cast<size_t>(ListRowPlace(row))]);
}

} // namespace vorlamix
