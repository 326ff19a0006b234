#pragma once
// The player's dynamic Steam collections (made by a filter of Steam's
// library) judged from what the scan knows offline: the games the pick
// takes for --collection NAME.
#include "steamlib/AppInfo.h"
#include "steamlib/FilterSpec.h"
#include "steamlib/SteamUser.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorlamix {

struct TGameToFetch;

// Says once, in a line and in the window, what of the collection's filter
// is not followed: a filter that cannot be read (only the games added by
// hand are taken), parts that cannot be known offline (friends' games, a
// subscription, the platform) and parts not known at all; those narrow
// nothing.
void SayDynamicCollection(const std::string& name, const TDynamicCollection& collection);

// The games of `games` (the scan's list) the collection holds, by what
// `commons` (the app cache's data, when read) and `plays` say of each.
std::set<uint32_t> DynamicCollectionGames(const TDynamicCollection& collection, const std::vector<TGameToFetch>& games,
                                          const TAppCommons* commons, const std::map<uint32_t, TPlayRecord>& plays);

} // namespace vorlamix
