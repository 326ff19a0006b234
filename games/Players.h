#pragma once
// Who is playing: the --players words, each a set of Steam's store category
// ids (appinfo's common/category), and how a game's categories read on the
// confirm card.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

enum class TPlayers { Single, Multi, Coop, SplitScreen, Online, RemotePlay };

// "coop" -> TPlayers::Coop, without case ("split-screen", "remote-play", ...).
std::optional<TPlayers> ParsePlayers(std::string_view word);
// The words, for --help and error lines: "single, multi, coop, ...".
std::string PlayersWords();
// Whether a game with these category ids is one `who` plays.
bool PlayedBy(TPlayers who, const std::vector<int>& categories);
// Whether a game with these categories is one the split-screen word takes:
// the list marks it.
bool SharedScreen(const std::vector<int>& categories);
// "Single-player · Online Co-op · Split screen · Remote Play Together": how
// the game is played, by Steam's names, the plain kinds first. A generic
// name (Multi-player, Co-op, PvP) is left off when a more precise one of
// its kind is there. "" when none of its categories says.
std::string PlayersLine(const std::vector<int>& categories);

} // namespace vorlamix
