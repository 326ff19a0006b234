#include "games/Players.h"

#include "games/Pick.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <algorithm>
#include <initializer_list>

namespace vorlamix {
namespace {

struct TWord {
  TPlayers Who;
  const char* Word;
  std::initializer_list<int> Categories;
};

// Steam's store category ids: 1 Multi-player, 2 Single-player, 9 Co-op,
// 20 MMO, 24 Shared/Split Screen, 27 Cross-Platform Multiplayer, 36 Online
// PvP, 37 Shared/Split Screen PvP, 38 Online Co-op, 39 Shared/Split Screen
// Co-op, 44 Remote Play Together, 47 LAN PvP, 48 LAN Co-op, 49 PvP.
constexpr TWord Words[] = {
    {TPlayers::Single, "single", {2}},
    {TPlayers::Multi, "multi", {1, 9, 20, 24, 27, 36, 37, 38, 39, 44, 47, 48, 49}},
    {TPlayers::Coop, "coop", {9, 38, 39, 48}},
    {TPlayers::SplitScreen, "split-screen", {24, 37, 39}},
    {TPlayers::Online, "online", {20, 27, 36, 38}},
    {TPlayers::RemotePlay, "remote-play", {44}},
};

bool Has(const std::vector<int>& categories, int id) {
  return std::find(categories.begin(), categories.end(), id) != categories.end();
}

// The card's names in the order shown. `Unless`: a more precise category
// that makes this generic one say nothing more.
struct TShown {
  int Id;
  const char* Name;
  std::initializer_list<int> Unless;
};
constexpr TShown Shown[] = {
    // TRANSLATORS: a Steam store category, in the players line of the game's
    // card ("Single-player · Online Co-op"): use the name Steam shows in
    // your language.
    {2, VX_N("Single-player"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {1, VX_N("Multi-player"), {9, 20, 24, 27, 36, 37, 38, 39, 47, 48, 49}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {49, VX_N("PvP"), {36, 37, 47}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {36, VX_N("Online PvP"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {9, VX_N("Co-op"), {38, 39, 48}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {38, VX_N("Online Co-op"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {20, VX_N("MMO"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {24, VX_N("Split screen"), {37, 39}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {37, VX_N("Split screen PvP"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {39, VX_N("Split screen Co-op"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {47, VX_N("LAN PvP"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {48, VX_N("LAN Co-op"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {27, VX_N("Cross-platform"), {}},
    // TRANSLATORS: a Steam store category on the card: use the name Steam shows.
    {44, VX_N("Remote Play Together"), {}},
};

} // namespace

std::optional<TPlayers> ParsePlayers(std::string_view text) {
  // "Co-op", "split screen" and "splitscreen" are words of the list too.
  const std::string word = WordKey(text);
  for (const TWord& w : Words)
    if (!word.empty() && word == WordKey(w.Word)) return w.Who;
  return std::nullopt;
}

std::string PlayersWords() {
  std::string words;
  for (const TWord& w : Words) words += (words.empty() ? "" : ", ") + std::string(w.Word);
  return words;
}

bool PlayedBy(TPlayers who, const std::vector<int>& categories) {
  for (const TWord& w : Words)
    if (w.Who == who) return std::any_of(w.Categories.begin(), w.Categories.end(), [&](int id) { return Has(categories, id); });
  return false;
}

bool SharedScreen(const std::vector<int>& categories) { return PlayedBy(TPlayers::SplitScreen, categories); }

std::string PlayersLine(const std::vector<int>& categories) {
  std::string line;
  for (const TShown& shown : Shown) {
    if (!Has(categories, shown.Id)) continue;
    if (std::any_of(shown.Unless.begin(), shown.Unless.end(), [&](int id) { return Has(categories, id); })) continue;
    line += (line.empty() ? "" : " \xC2\xB7 ") + std::string(Tr(shown.Name));
  }
  return line;
}

} // namespace vorlamix
