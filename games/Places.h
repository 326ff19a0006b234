#pragma once
// Where each installed game is: which of Steam's library folders holds it,
// for --library and the card.
#include "steamlib/AppId.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlamix {

struct TPickFilters;
class TSteamApp;

// Fills PickData's Libraries and LibraryOf (under GameListLock) from the
// scan's library folders (`folders`, the Steam folder's own first; empty
// slots passed over) and the manifests read (path, app id): a manifest
// belongs to the folder whose steamapps folder holds it. Says once when
// --library takes none of the libraries.
void UseLibraryPlaces(const std::vector<std::string>& folders,
                      const std::vector<std::pair<std::string, TAppId>>& manifests, const TPickFilters& filters);

// The card's line of where the game is, when Steam has more than one
// library folder: "On the SD card", "In ~/Games/SteamLibrary"; "" for one
// library, or a game in none (not installed, non-Steam). Under GameListLock.
std::string PlaceLine(const TSteamApp& app);

} // namespace vorlamix
