#pragma once
// What a library scan takes from the player's own Steam files: the data the
// pick goes by, the games added to Steam by hand, and the library's games
// not installed.
#include "steamlib/AppId.h"
#include "steamlib/Shortcuts.h"
#include "steamlib/SteamUser.h"

#include <optional>
#include <set>
#include <vector>

namespace vorlamix {

struct TDynamicCollection;
struct TPickSettings;

// Hands what the pick needs of the player's data over to it, before any game
// of this scan joins the list: the play records, the achievement counts and
// the collection chosen (found in other letter case when not exactly, said
// in the window). A dynamic collection chosen is given back, to be judged
// once the games' data is known.
std::optional<TDynamicCollection> UsePlayerData(const TSteamUserData& user, const TPickSettings& pick);
// The games the player added to Steam, from the account's shortcuts.vdf;
// when they were last played joins the other games' play records.
std::vector<TShortcut> ReadPlayerShortcuts(TSteamUserData& user);
// --not-installed: the apps the player's Steam library shows, as far as
// Steam's own files say, less those installed. Steam keeps store pictures
// for every app its library shows; the account's play records and
// collections name more. Which of them are games appinfo.vdf decides.
std::set<TAppId> LibraryApps(const TSteamUserData& user, const std::set<TAppId>& installed);

} // namespace vorlamix
