#pragma once
// The games list's order: newest first by when Steam last installed or
// updated each game (the manifest's LastUpdated; games without one after,
// as they were found), by name (--sort name, compared without case and
// accents), or last played first (--sort played; never played after).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

struct TSteamApp;

enum class TListOrder { Newest, Name, Played };
// "newest", "name", "played", without case; nothing for other words.
std::optional<TListOrder> ParseListOrder(std::string_view word);
// Set at start-up (main thread).
extern TListOrder ListOrder;

// A name as the list sorts and searches it: case folded with accents and
// other marks dropped, in every script ("Ärger" -> "arger", "ΌΡΟΣ" ->
// "ορος"); characters without case (Chinese, Japanese) as they are, so they
// sort by code point.
std::string NameKey(std::string_view utf8);

// The place in GameList of the list's row `row`, or -1 past its end. The
// caller holds GameListLock. The order is worked out again only when the
// list or the order has changed; games alike keep the order they were found in.
int ListRowPlace(int row);

// The list's rows in order and the list's generation, taken together under
// GameListLock: what one frame of the list draws, hovers and acts on, while
// the scan goes on adding games.
struct TListRows {
  uint32_t Generation = 0;
  std::vector<std::shared_ptr<TSteamApp>> Rows;
};
// Into `rows`, whose room is used again.
void TakeListRows(TListRows& rows);

} // namespace vorlamix
