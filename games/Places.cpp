#include "games/Places.h"

#include "games/Notices.h"
#include "games/Pick.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Translate.h"

#include <map>
#include <mutex>

namespace vorlamix {

void UseLibraryPlaces(const std::vector<std::string>& folders,
                      const std::vector<std::pair<std::string, TAppId>>& manifests, const TPickFilters& filters) {
  std::vector<TLibraryPlace> libraries;
  for (const std::string& folder : folders)
    if (!folder.empty()) libraries.push_back({.Path = folder, .Removable = OnRemovableStorage(folder)});
  const size_t chosen = ChooseLibraries(libraries, filters.Library);
  // The scan lists each library's manifests as "<folder>\steamapps\<name>".
  std::map<uint32_t, size_t> where;
  for (const auto& [path, id] : manifests)
    for (size_t i = 0; i < libraries.size(); ++i) {
      const std::string& folder = libraries[i].Path;
      if (path.size() > folder.size() + 10 && path.compare(0, folder.size(), folder) == 0 &&
          path.compare(folder.size(), 10, "\\steamapps") == 0) {
        where.try_emplace(id, i);
        break;
      }
    }
  if (!filters.Library.empty() && chosen == 0) {
    std::vector<TPhrase> places;
    for (const TLibraryPlace& place : libraries) places.emplace_back(ShownPath(place.Path));
    if (filters.Library == LibrarySdWord)
      // TRANSLATORS: a notice: the library filter asks for the games on
      // removable storage (the SD card), and none of Steam's library folders
      // (%s) is on such storage.
      Say(TPhrase(VX_N("None of Steam's library folders (%s) is on an SD card or other removable storage: the library "
                       "filter leaves out every game"),
                  {ListPhrase(std::move(places))}));
    else
      // TRANSLATORS: a notice: %1$s is the folder the library filter names,
      // %2$s Steam's library folders, of which it is none.
      Say(TPhrase(VX_N("%1$s is none of Steam's library folders (%2$s): the library filter leaves out every game"),
                  {ShownPath(filters.Library), ListPhrase(std::move(places))}));
  }
  const std::lock_guard guard(GameListLock);
  PickData.Libraries = std::move(libraries);
  PickData.LibraryOf = std::move(where);
}

std::string PlaceLine(const TSteamApp& app) {
  if (app.NonSteam || app.NotInstalled || PickData.Libraries.size() < 2) return {};
  const auto found = PickData.LibraryOf.find(app.AppID);
  if (found == PickData.LibraryOf.end() || found->second >= PickData.Libraries.size()) return {};
  const TLibraryPlace& place = PickData.Libraries[found->second];
  // TRANSLATORS: a line of the game's card: it is installed on removable
  // storage (the Steam Deck's SD card, a USB stick).
  if (place.Removable) return Tr("On the SD card");
  // TRANSLATORS: a line of the game's card: the Steam library folder it is
  // installed in (%s, a path).
  return Fill(Tr("In %s"), {ShownPath(place.Path)});
}

} // namespace vorlamix
