#include "games/ScanPlayer.h"

#include "games/Collections.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "steamlib/LibraryCache.h"

#include <mutex>
#include <string>
#include <utility>

namespace vorlamix {

std::optional<TDynamicCollection> UsePlayerData(const TSteamUserData& user, const TPickSettings& pick) {
  std::optional<TDynamicCollection> dynamic;
  TPickData data;
  data.Plays = user.Plays;
  // Steam's achievement counts: a file that cannot be read gives none, as
  // no file does; the pick is then as it would be without it.
  if (user.AchievementsUnreadable)
    // TRANSLATORS: a notice: Steam's file of the player's achievement
    // counts (its name, never translated) is damaged or too large.
    Say(TPhrase(VX_N("Steam's achievement counts (achievement_progress.json) cannot be read: no achievement counts from it"), {}));
  if (user.Achievements) {
    data.Achievements = user.Achievements->Counts;
    if (const size_t odd = user.Achievements->PassedOver; odd > 0)
      // TRANSLATORS: a notice: %d entries of Steam's file of achievement
      // counts (its name, never translated) hold no counts that could be
      // true (a wrong type, more unlocked than there are): those games have
      // no count.
      Say(TPhrase(VX_NN("Steam's achievement counts (achievement_progress.json): %d entry passed over, it holds no counts",
                        "Steam's achievement counts (achievement_progress.json): %d entries passed over, they hold no counts"),
                  odd, {TPhrase::Number(static_cast<long long>(odd))}));
  }
  std::string wanted = pick.Collection;
  if (!wanted.empty() && user.Collections && !user.Collections->Static.count(wanted) &&
      !user.Collections->Dynamic.count(wanted)) {
    // Named exactly first; else the one collection of that name in other
    // letter case, said in a line ("favourites" finds "Favourites").
    std::vector<std::string> alike;
    for (const auto& [name, members] : user.Collections->Static)
      if (Lower(name) == Lower(wanted)) alike.push_back(name);
    for (const auto& [name, collection] : user.Collections->Dynamic)
      if (Lower(name) == Lower(wanted)) alike.push_back(name);
    if (alike.size() == 1) {
      Say(VX_N("No collection named \"%s\" in Steam; taking \"%s\""), {wanted, alike.front()});
      wanted = alike.front();
    }
  }
  if (!wanted.empty()) {
    if (user.Collections && user.Collections->Static.count(wanted)) data.Collection = user.Collections->Static.at(wanted);
    else if (user.Collections && user.Collections->Dynamic.count(wanted)) {
      dynamic = user.Collections->Dynamic.at(wanted);
      SayDynamicCollection(wanted, *dynamic);
      data.Collection.emplace(); // its games, once known
    } else
      Say(VX_N("No collection named \"%s\" in Steam: picking among all games"), {wanted});
  }
  const std::lock_guard guard(GameListLock);
  PickData = std::move(data);
  return dynamic;
}

std::vector<TShortcut> ReadPlayerShortcuts(TSteamUserData& user) {
  if (user.Account.empty()) return {};
  std::string why;
  auto shortcuts = ReadShortcutsFile(SteamPath + "\\userdata\\" + user.Account + "\\config\\shortcuts.vdf", &why);
  if (!shortcuts) {
    if (!why.empty()) Say(VX_N("Steam's shortcuts.vdf could not be read (%s): no non-Steam games"), {why});
    return {};
  }
  for (const TShortcut& shortcut : *shortcuts)
    if (shortcut.LastPlayTime > 0) user.Plays.try_emplace(shortcut.AppId, TPlayRecord{shortcut.LastPlayTime, 0});
  return std::move(*shortcuts);
}

std::set<TAppId> LibraryApps(const TSteamUserData& user, const std::set<TAppId>& installed) {
  std::set<TAppId> apps;
  if (const auto names = ListSteamPictureCache(SteamPath)) apps = AppsInPictureCache(*names);
  for (const auto& [id, play] : user.Plays) apps.insert(id);
  if (user.Collections)
    for (const auto& [name, members] : user.Collections->Static) apps.insert(members.begin(), members.end());
  for (const TAppId id : installed) apps.erase(id);
  return apps;
}

} // namespace vorlamix
