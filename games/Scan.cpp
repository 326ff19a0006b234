#include "games/Scan.h"

#include "games/Collections.h"
#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Places.h"
#include "games/Settings.h"
#include "games/StoreTags.h"
#include "games/Language.h"
#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "steamlib/AppCache.h"
#include "steamlib/AppInfo.h"
#include "steamlib/LibraryCache.h"
#include "steamlib/PraserAcfVdf.h"
#include "steamlib/Shortcuts.h"
#include "steamlib/SteamUser.h"

#include <algorithm>
#include <charconv>
#include <bitset>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace vorlamix {

std::vector<std::string> LibraryFolders;
int LibraryFolderCount = 1;
std::vector<std::string> ManifestFiles;
int ManifestCount = 0;
std::string SteamPath;
TSharedText StatusText;
std::atomic<uint8_t> ScanFinished{0};

void CreateScanGlobals() {
  LibraryFolders.assign(LibraryFolderSlots, std::string());
  ManifestFiles.assign(ManifestFileSlots, std::string());
  LibraryFolderCount = 1;
  ManifestCount = 0;
  EntryList.clear();
}

namespace {

// Slot n of LibraryFolders, when n fits. The count grows once per slot
// taken by this scan, so it never passes the number of slots however many
// entries (repeated, or numbered past the slots) the list holds.
void TakeLibrary(int number, std::string_view folder, std::bitset<LibraryFolderSlots>& taken) {
  if (number < 1 || number >= LibraryFolderSlots) return;
  LibraryFolders[static_cast<size_t>(number)] = std::string(folder);
  if (!taken.test(static_cast<size_t>(number))) ++LibraryFolderCount;
  taken.set(static_cast<size_t>(number));
}

// What one manifest says of its app.
struct TManifest {
  bool HasAppId = false;
  TAppId AppId = 0;
  std::string Name;
  std::string StateFlags; // "" when the manifest has none
  int64_t LastUpdated = 0; // Unix seconds; 0 when the manifest has none
  std::string InstallDir;
};

TManifest ReadManifest(const std::string& path) {
  PraserAcfVdf::Read(path);
  // Each manifest stands alone: one that cannot be read, or names no app,
  // makes no game (rather than the game of the manifest before it again).
  TManifest m;
  for (const PraserAcfVdf& entry : EntryList) {
    if (entry.VarName == "appid") {
      m.AppId = static_cast<TAppId>(ToInt(entry.VarEntry)); // a manifest's number, as written
      m.HasAppId = true;
    } else if (entry.VarName == "name") {
      m.Name = std::string(entry.VarEntry);
    } else if (entry.VarName == "LastUpdated") {
      // Unix seconds, past 2038 too: read in 64 bits; anything else is none.
      int64_t seconds = 0;
      const std::string_view text = Trim(entry.VarEntry);
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      m.LastUpdated = error == std::errc() && end == text.data() + text.size() && seconds > 0 ? seconds : 0;
    } else if (entry.VarName == "StateFlags") {
      m.StateFlags = std::string(entry.VarEntry);
    } else if (entry.VarName == "installdir") {
      m.InstallDir = std::string(entry.VarEntry);
    }
  }
  return m;
}

// Compatibility tools and runtimes (Proton, the Steam Linux Runtime) carry a
// toolmanifest.vdf in their install folder. The folder name comes from the
// manifest, so one that could step out of "common" is not looked at.
bool IsToolFolder(const std::string& manifestPath, const std::string& installDir) {
  if (installDir.empty() || installDir == "." || installDir == ".." ||
      installDir.find_first_of("/\\") != std::string::npos)
    return false;
  const size_t cut = manifestPath.rfind('\\');
  if (cut == std::string::npos) return false;
  return FileType(manifestPath.substr(0, cut) + "\\common\\" + installDir + "\\toolmanifest.vdf") == 1;
}

// Why installed apps were left out, for the scan's summary line.
struct TLeftOut {
  std::map<std::string, int> Types; // not a game or demo, by appinfo's type
  int Tools = 0;                    // by their toolmanifest.vdf
  int Downloading = 0;              // not fully installed
  int Hidden = 0;                   // hidden by the player in Steam
  int Unknown = 0;                  // no data: the shard that would hold it was not read
  int Total() const {
    int n = Tools + Downloading + Hidden + Unknown;
    for (const auto& [type, count] : Types) n += count;
    return n;
  }
  std::string Line(int installed) const {
    std::string line = "Left out " + std::to_string(Total()) + " of " + std::to_string(installed) + " installed apps:";
    const char* separator = " ";
    if (!Types.empty()) {
      int count = 0;
      std::string kinds;
      for (const auto& [type, n] : Types) {
        count += n;
        kinds += (kinds.empty() ? "" : ", ") + type + " " + std::to_string(n);
      }
      // Appended piece by piece: GCC 12 warns (wrongly) of an overlapping copy
      // in the one-expression form at -O2.
      line += separator;
      line += std::to_string(count) + " not games (" + kinds + ")";
      separator = "; ";
    }
    if (Tools > 0) line += separator + std::to_string(Tools) + " tools or runtimes", separator = "; ";
    if (Downloading > 0) line += separator + std::to_string(Downloading) + " not fully installed", separator = "; ";
    if (Hidden > 0) line += separator + std::to_string(Hidden) + " hidden in Steam", separator = "; ";
    if (Unknown > 0) line += separator + std::to_string(Unknown) + " without app data (their shards were not read)";
    return line;
  }
};

// Hands what the pick needs of the player's data over to it, before any game
// of this scan joins the list. A dynamic collection chosen is given back, to
// be judged once the games' data is known.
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

// The games the player added to Steam, from the account's shortcuts.vdf;
// when they were last played joins the other games' play records.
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

// --not-installed: the apps the player's Steam library shows, as far as
// Steam's own files say, less those installed. Steam keeps store pictures
// for every app its library shows; the account's play records and
// collections name more. Which of them are games appinfo.vdf decides.
std::set<TAppId> LibraryApps(const TSteamUserData& user, const std::set<TAppId>& installed) {
  std::set<TAppId> apps;
  if (const auto names = ListSteamPictureCache(SteamPath)) apps = AppsInPictureCache(*names);
  for (const auto& [id, play] : user.Plays) apps.insert(id);
  if (user.Collections)
    for (const auto& [name, members] : user.Collections->Static) apps.insert(members.begin(), members.end());
  for (const TAppId id : installed) apps.erase(id);
  return apps;
}

// "1 game", "2 games".
std::string Count(int n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// Steam's fully-installed state bit.
constexpr int FullyInstalled = 4;

// "a", "a and b", "a, b and 3 more": a few names of a list, the rest counted.
std::string FewNames(const std::vector<std::string>& names) {
  constexpr size_t Shown = 4;
  std::string text;
  const size_t shown = std::min(names.size(), Shown);
  for (size_t i = 0; i < shown; ++i) {
    text += i == 0 ? "" : (i + 1 == shown && names.size() <= Shown ? " and " : ", ");
    text += names[i];
  }
  if (names.size() > Shown) text += " and " + std::to_string(names.size() - Shown) + " more";
  return text;
}

// What the app cache's notices are kept under: each scan's reading of it
// takes the last one's away first, so none outlives the state it was about.
constexpr std::string_view AppCacheTopic = "app cache";

// What reading Steam's app cache found, said: which form was read (a log
// line), and whatever leaves apps without their data (in the window too).
// Shards Steam is writing are named in the log alone: what they cost the
// player is said once the scan knows it (SayUnknownApps).
void SayAppCache(const TAppCache& cache) {
  if (cache.OutOfMemory) {
    Print("App data: memory ran out while reading Steam's app cache");
    SayOnTopic(AppCacheTopic,
               TPhrase(VX_N("There was not enough memory to read Steam's app cache: tools and other apps are told from "
                            "games by their tool manifests alone, and games without a picture are left out"),
                       {}));
    return;
  }
  if (cache.Form == TAppCacheForm::None) {
    // Only a Steam folder that is there lacks it; no folder is said elsewhere.
    if (FileType(SteamPath) == 2)
      SayOnTopic(AppCacheTopic,
                 TPhrase(VX_N("Steam's app data is missing (no appcache/appinfo.vdf, no shards in appcache/appinfo): "
                              "the filters (deck, controller, genre, reviews, players) have no data to go by, games not "
                              "installed cannot be found, the card shows no genres, reviews or Deck rating, and games "
                              "without a picture are left out"),
                         {}));
    return;
  }
  const std::string shardCount =
      std::to_string(cache.ShardsRead) + " of " + std::to_string(cache.ShardCount) + " shards";
  if (cache.OlderFormTaken) {
    const bool single = cache.Form == TAppCacheForm::SingleFile;
    Print(single ? "App data read from appcache/appinfo.vdf: no shard of appcache/appinfo could be read (" +
                       shardCount + ")"
                 : "App data read from appcache/appinfo: appinfo.vdf is newer but could not be read (" +
                       cache.SingleFileTrouble + ")");
    SayOnTopic(AppCacheTopic,
               TPhrase(VX_N("Steam's newer app cache (%1$s) could not be read; the older one (%2$s) was read instead, and "
                            "what Steam changed since is missing from it"),
                       {single ? "appcache/appinfo" : "appcache/appinfo.vdf",
                        single ? "appcache/appinfo.vdf" : "appcache/appinfo"}));
  } else if (cache.Form == TAppCacheForm::SingleFile) {
    Print(std::string("App data read from appcache/appinfo.vdf") +
          (cache.OtherFormPassedOver ? "; the shards in appcache/appinfo are older and were passed over" : ""));
    if (!cache.Commons)
      SayOnTopic(AppCacheTopic,
                 TPhrase(VX_N("Steam's appinfo.vdf could not be read (%s): tools and other apps are told from games by "
                              "their tool manifests alone, and games without a picture are left out"),
                         {cache.SingleFileTrouble}));
    return;
  } else {
    Print("App data read from appcache/appinfo: " + shardCount +
          (cache.OtherFormPassedOver ? "; appinfo.vdf is older and was passed over" : ""));
  }
  std::vector<std::string> torn, damaged;
  std::string damagedWhy, newer;
  for (const TShardTrouble& trouble : cache.Troubles) {
    if (trouble.State == TShardState::Torn) {
      torn.push_back(trouble.Name + (trouble.Why == "it is missing" ? " (missing)" : ""));
    } else if (trouble.State == TShardState::Damaged) {
      damaged.push_back(trouble.Name);
      if (damagedWhy.empty()) damagedWhy = trouble.Why;
    } else if (newer.empty()) {
      newer = trouble.Name + ", " + trouble.Why;
    }
  }
  if (!torn.empty())
    Print("Steam's app cache: " + FewNames(torn) + (torn.size() == 1 ? " is" : " are") +
          " being written or cut short; the apps in " + (torn.size() == 1 ? "it" : "them") + " are unknown");
  if (cache.OlderFormTaken) return; // the older form is read whole: the newer's troubles cost nothing more
  if (!damaged.empty())
    SayOnTopic(AppCacheTopic,
               TPhrase(VX_NN("Steam's app cache: %s is damaged (%s); the apps in it are unknown until Steam writes it "
                             "again and Refresh reads it",
                             "Steam's app cache: %s are damaged (%s); the apps in them are unknown until Steam writes "
                             "them again and Refresh reads them"),
                       damaged.size(), {FewNames(damaged), damagedWhy}));
  if (!newer.empty())
    SayOnTopic(AppCacheTopic,
               TPhrase(VX_N("Steam's app cache is in a newer format than this Vorlamix reads (%s): the apps in those "
                            "shards are taken as unknown"),
                       {newer}));
  if (!cache.Commons && newer.empty())
    SayOnTopic(AppCacheTopic,
               TPhrase(VX_N("No shard of Steam's app cache could be read: tools and other apps are told from games by "
                            "their tool manifests alone, and games without a picture are left out"),
                       {}));
}

// Installed apps left out because the shard that would hold their data was
// not read: what a half-written app cache costs the player, said as that.
void SayUnknownApps(int unknown, const TAppCache& cache) {
  if (unknown == 0) return;
  const bool writing = std::any_of(cache.Troubles.begin(), cache.Troubles.end(),
                                   [](const TShardTrouble& t) { return t.State == TShardState::Torn; });
  // A damaged or newer shard's own notice has said what is wrong.
  if (!writing) return;
  SayOnTopic(AppCacheTopic,
             TPhrase(VX_NN("%d of your installed apps has no Steam data yet, so it is not offered as a game: Steam "
                           "is writing its app cache",
                           "%d of your installed apps have no Steam data yet, so they are not offered as games: "
                           "Steam is writing its app cache"),
                     static_cast<unsigned long>(unknown), {TPhrase::Number(unknown)}));
}

} // namespace

namespace {

// Steam names each app's manifest "appmanifest_<id>.acf".
std::optional<TAppId> IdFromManifestName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  constexpr std::string_view front = "appmanifest_", back = ".acf";
  if (name.size() <= front.size() + back.size() || !name.starts_with(front) || !name.ends_with(back))
    return std::nullopt;
  return ParseAppId(name.substr(front.size(), name.size() - front.size() - back.size()));
}

// Joins a thread that is still running when the scope ends.
struct TJoinAtEnd {
  std::thread& Thread;
  ~TJoinAtEnd() {
    if (Thread.joinable()) Thread.join();
  }
};

} // namespace

void CreateSteamList(const TPickSettings& pick) {
  ScanGamesDone = 0;
  ScanGamesTotal = 0;
  TSteamApp::DeleteGameList();
  ReadLibraryFolders();
  ReadAppmanifestList();

  // The app cache is read while the manifests are: Steam names each manifest
  // for its app, so the apps to ask about are known before one is opened.
  // (--not-installed also asks about the library's other apps, known only
  // from the player's data: it reads the cache after, as a scan always did.)
  std::set<TAppId> named;
  if (!pick.NotInstalled)
    for (int i = 0; i < ManifestCount; ++i)
      if (const auto id = IdFromManifestName(ManifestFiles[static_cast<size_t>(i)])) named.insert(*id);
  std::optional<TAppCache> early;
  // The player's own files (the achievement counts of a large library are
  // a few MB of JSON) are read by the same thread after the cache.
  std::optional<TSteamUserData> userEarly;
  std::thread reader;
  if (!named.empty()) {
    try {
      // One thread of its own: this one is busy with the manifests.
      // It ends its own work, never the program: whatever escapes the
      // reading leaves `early` (or `userEarly`) empty, and it is read again
      // after.
      reader = std::thread([&early, &userEarly, &named] {
        try {
          early = ReadAppCache(SteamPath, named, 1);
        } catch (const std::exception&) {
          early.reset();
        }
        try {
          userEarly = ReadSteamUserData(SteamPath);
        } catch (const std::exception&) {
          userEarly.reset();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the cache is read after the manifests.
    }
  }
  const TJoinAtEnd joinReader{reader};

  std::vector<TManifest> manifests;
  std::vector<std::string> paths;
  for (int i = 0; i < ManifestCount; ++i) {
    const std::string& path = ManifestFiles[static_cast<size_t>(i)];
    TManifest m = ReadManifest(path);
    if (!m.HasAppId) continue;
    manifests.push_back(std::move(m));
    paths.push_back(path);
  }

  // Games only, by Steam's own data: appinfo's type where it has one, a
  // tool's own manifest where it has none; and only what can be started.
  std::set<TAppId> ids;
  for (const TManifest& m : manifests) ids.insert(m.AppId);
  // --not-installed reads the player's data first: it names apps to ask
  // appinfo about. Without it the scan reads as it always has.
  std::optional<TSteamUserData> userFirst;
  std::set<TAppId> uninstalled;
  if (pick.NotInstalled) {
    userFirst = ReadSteamUserData(SteamPath);
    uninstalled = LibraryApps(*userFirst, ids);
  }
  std::set<TAppId> wanted = ids;
  wanted.insert(uninstalled.begin(), uninstalled.end());
  // Without app data, a picture is the last sign left that an app is a game
  // (tools and runtimes have none): games without one are left out then.
  std::optional<TAppCommons> commons;
  // An app missing from a cache read whole is absent from it; from one not
  // read whole, its data is unknown, and it is not taken for a game on a guess.
  TAppCache cache;
  if (reader.joinable()) reader.join();
  WithdrawTopic(AppCacheTopic);
  if (!wanted.empty()) {
    if (early) {
      cache = std::move(*early);
      // A manifest not named for its app (renamed by hand) is asked about now.
      std::set<TAppId> missed;
      std::set_difference(wanted.begin(), wanted.end(), named.begin(), named.end(), std::inserter(missed, missed.end()));
      if (!missed.empty() && cache.Commons) {
        TAppCache more = ReadAppCache(SteamPath, missed);
        if (more.Commons) cache.Commons->merge(*more.Commons);
        cache.Whole = cache.Whole && more.Whole; // memory run out there leaves those apps unknown too
      }
    } else {
      cache = ReadAppCache(SteamPath, wanted);
    }
    SayAppCache(cache);
    commons = std::move(cache.Commons);
  }
  const bool dataUnknownWhenMissing = commons && !cache.Whole;
  TSteamUserData user = userFirst    ? std::move(*userFirst)
                        : userEarly ? std::move(*userEarly)
                                    : ReadSteamUserData(SteamPath);
  const std::vector<TShortcut> shortcuts = ReadPlayerShortcuts(user);
  const std::optional<TDynamicCollection> dynamic = UsePlayerData(user, pick);
  TLeftOut leftOut;
  std::vector<TGameToFetch> games;
  for (size_t i = 0; i < manifests.size(); ++i) {
    const TManifest& m = manifests[i];
    if (!m.StateFlags.empty() && (ToInt(m.StateFlags) & FullyInstalled) == 0) {
      ++leftOut.Downloading;
      continue;
    }
    const TAppCommon* common = nullptr;
    if (commons)
      if (const auto found = commons->find(m.AppId); found != commons->end()) common = &found->second;
    if (common && !common->Type.empty()) {
      if (!IsPlayableType(common->Type)) {
        ++leftOut.Types[common->Type];
        continue;
      }
    } else if (IsToolFolder(paths[i], m.InstallDir)) {
      ++leftOut.Tools;
      continue;
    } else if (!common && dataUnknownWhenMissing) {
      ++leftOut.Unknown;
      continue;
    }
    if (user.Collections && user.Collections->Hidden.count(m.AppId)) {
      ++leftOut.Hidden;
      continue;
    }
    const std::string english = CutName(m.Name.empty() && common ? common->Name : m.Name);
    // As Steam shows it in the player's language, where it has that name.
    const std::string name = common && !common->LocalizedName.empty() ? CutName(common->LocalizedName) : english;
    games.push_back({.AppId = m.AppId, .Name = name, .OtherName = name == english ? std::string() : english,
                     .TitleCardAllowed = commons.has_value(), .LastUpdated = m.LastUpdated});
  }
  int hiddenShortcuts = 0, ownShortcuts = 0;
  for (const TShortcut& shortcut : shortcuts) {
    if (shortcut.Hidden || (user.Collections && user.Collections->Hidden.count(shortcut.AppId))) {
      ++hiddenShortcuts;
      continue;
    }
    // Vorlamix added to Steam (the way to it in game mode) is no game to
    // pick: Steam would be handed Vorlamix itself.
    if (IsOwnProgram(ShortcutProgram(shortcut.Exe))) {
      ++ownShortcuts;
      continue;
    }
    games.push_back({.AppId = shortcut.AppId, .Name = CutName(shortcut.Name), .OtherName = {}, .NonSteam = true,
                     .TitleCardAllowed = true});
  }
  // Games of the library not installed, after the installed ones: only what
  // appinfo types a game (or a playtest), never one hidden in Steam.
  if (commons)
    for (const TAppId id : uninstalled) {
      const auto found = commons->find(id);
      if (found == commons->end() || !IsPlayableType(found->second.Type)) continue;
      if (user.Collections && user.Collections->Hidden.count(id)) continue;
      const std::string english = CutName(found->second.Name.empty() ? std::to_string(id) : found->second.Name);
      const std::string name = found->second.LocalizedName.empty() ? english : CutName(found->second.LocalizedName);
      games.push_back({.AppId = id, .Name = name, .OtherName = name == english ? std::string() : english,
                       .TitleCardAllowed = true, .NotInstalled = true});
    }

  // A dynamic collection's games, by the same data.
  if (dynamic) {
    std::set<uint32_t> held = DynamicCollectionGames(*dynamic, games, commons ? &*commons : nullptr, user.Plays);
    const std::lock_guard guard(GameListLock);
    PickData.Collection = std::move(held);
  }
  // What the filters read of each Steam game, before any of them joins.
  if (commons) {
    std::map<uint32_t, TAppCommon> facts;
    for (const TGameToFetch& game : games)
      if (const auto found = commons->find(game.AppId); !game.NonSteam && found != commons->end())
        facts.insert(*found);
    const std::lock_guard guard(GameListLock);
    PickData.Facts = std::move(facts);
  }
  {
    std::vector<std::pair<std::string, TAppId>> where;
    for (size_t i = 0; i < manifests.size(); ++i) where.emplace_back(paths[i], manifests[i].AppId);
    UseLibraryPlaces({LibraryFolders.begin(), LibraryFolders.begin() + LibraryFolderCount}, where, pick.Filters);
  }
  const TStoreReport store =
      CreateGames(games, SteamPath, user.Account, [](const std::string& news) { StatusText.Set(news); });
  // The store tags' names in the window's language, for the card and the
  // filter's words: asked of the store once a month, after the games joined.
  if (FileType(SteamPath) == 2) {
    THttpClient client;
    LoadStoreTagNames(SteamLanguageName(LanguageInUse()), StoreSettings.Offline, client);
  }
  if (leftOut.Total() > 0) Print(leftOut.Line(static_cast<int>(manifests.size())));
  SayUnknownApps(leftOut.Unknown, cache);
  // Only a list with something beyond Steam's own games and pictures adds a
  // summary line of its own.
  if (store.NonSteam > 0 || store.TitleCards > 0 || hiddenShortcuts > 0 || ownShortcuts > 0 || store.NotInstalled > 0)
    Print("Listed " + Count(store.Listed, "game") + ": " + Count(store.NonSteam, "non-Steam game") + "; " +
          std::to_string(store.TitleCards) + " without a picture" +
          (hiddenShortcuts > 0 ? "; " + Count(hiddenShortcuts, "hidden non-Steam game") + " left out" : "") +
          (ownShortcuts > 0 ? "; " + Count(ownShortcuts, "shortcut") + " to Vorlamix itself left out" : "") +
          (store.NotInstalled > 0 ? "; " + std::to_string(store.NotInstalled) + " not installed" : ""));

  // The ticker, in the player's language.
  // TRANSLATORS: the ticker at the window's foot: how many games Steam's
  // manifests name. Keep the form "...(N)" as it is, with no space before
  // the bracket, as the program has always written it.
  std::string status = Fill(Tr("Steam Games Found(%d)"), {LocalNumber(ManifestCount)});
  if (FileType(SteamPath) != 2) {
    std::fprintf(stderr, "vorlamix: no Steam installation found%s%s; name one with --steam-path DIR\n",
                 SteamPath.empty() ? "" : " at ", NativePath(SteamPath).c_str());
    // TRANSLATORS: in the ticker, after "Steam Games Found(0) - ".
    status += std::string(" - ") + Tr("no Steam installation found");
    // With no folder at all, start-up has said where it looked.
    if (!SteamPath.empty()) Notify(NoSteamText({}));
  } else if (*store.Trouble) {
    status += std::string(" - ") + Tr(store.Trouble);
    // TRANSLATORS: a notice: what went wrong with the games' pictures (%s:
    // "the Steam store could not be reached").
    Notify(TPhrase(VX_N("Pictures: %s"), {TPhrase(store.Trouble, {})}));
  }
  if (!store.NetworkError.empty())
    std::fprintf(stderr, "vorlamix: the Steam store could not be reached: %s\n", store.NetworkError.c_str());
  if (MentionDeckFilter.exchange(false))
    // TRANSLATORS: in the ticker on a Steam Deck: "--deck verified" is
    // typed as it is (an option and its value): never translate it.
    status += std::string(" - ") + Tr("on a Steam Deck, --deck verified picks among Deck-verified games only");
  StatusText.Set(status);
  LibraryFolderCount = 1;
  ManifestCount = 0;
  ScanFinished.store(1, std::memory_order_release);
}

std::string NoSteamText(const std::vector<std::string>& lookedIn, size_t shownPlaces) {
  std::string text;
  if (!SteamPath.empty()) {
    text = Fill(Tr("No Steam installation found at %s"), {ShownPath(SteamPath)});
  } else if (!lookedIn.empty() && shownPlaces < lookedIn.size()) {
    std::vector<TPhrase> places;
    for (size_t i = 0; i < std::max<size_t>(1, shownPlaces); ++i) places.emplace_back(ShownPath(lookedIn[i]));
    const size_t more = lookedIn.size() - std::max<size_t>(1, shownPlaces);
    // TRANSLATORS: %s is the first folders looked in for Steam, %d how many
    // more were (the Notices view lists them all). English says "and 3 more"
    // for every count.
    text = TPhrase(VX_NN("No Steam installation found in %s and %d more: see Notices",
                         "No Steam installation found in %s and %d more: see Notices"),
                   more, {ListPhrase(std::move(places)), TPhrase::Number(static_cast<long long>(more))})
               .Shown();
  } else if (!lookedIn.empty()) {
    std::vector<TPhrase> places;
    for (const std::string& place : lookedIn) places.emplace_back(ShownPath(place));
    // TRANSLATORS: %s is the folders looked in for Steam ("~/.steam/steam or
    // ~/.local/share/Steam").
    text = Fill(Tr("No Steam installation found in %s"), {EitherPhrase(std::move(places)).Shown()});
  } else {
    text = Tr("No Steam installation found");
  }
  const std::string conf = SettingsFilePath();
  // TRANSLATORS: --steam-path DIR and "steam-path = DIR" are typed as they are.
  return Fill(Tr("%s. Name its folder with --steam-path DIR, or with a line \"steam-path = DIR\" in %s"),
              {text, conf.empty() ? std::string("vorlamix.conf") : ShownPath(conf)});
}

int ReadLibraryFolders() {
  LibraryFolders[0] = SteamPath;
  const std::string listPath = SteamPath + "\\steamapps\\libraryfolders.vdf";
  if (FileType(listPath) == 0) return 0;
  PraserAcfVdf::Read(listPath);
  std::bitset<LibraryFolderSlots> taken;
  for (const PraserAcfVdf& entry : EntryList) {
    // The old list: numbered keys standing directly in the top-level section
    // name library folders. The current one: numbered sub-sections, each
    // with its folder under "path".
    if (entry.UnderTree.empty()) {
      if (const int number = ToInt(entry.VarName); number >= 1) TakeLibrary(number, entry.VarEntry, taken);
    } else if (entry.VarName == "path") {
      if (const int number = ToInt(entry.UnderTree); number >= 1) TakeLibrary(number, entry.VarEntry, taken);
    }
  }
  return 0;
}

std::string GetLibraryFolders(int index) {
  Print("Entrys:" + std::to_string(LibraryFolderCount));
  if (index < 0 || index >= LibraryFolderSlots) return {};
  return LibraryFolders[static_cast<size_t>(index)];
}

int ReadAppmanifestList() {
  int skipped = 0;
  for (int i = 0; i < LibraryFolderCount; ++i) {
    const std::string& folder = LibraryFolders[static_cast<size_t>(i)];
    const auto listing = ReadDir(folder + "\\steamapps");
    Print("Read Steam Games Folder: " + folder);
    if (!listing) continue;
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
      if (name == "." || name == ".." || name.find(".acf") == std::string::npos) continue;
      if (ManifestCount >= ManifestFileSlots) {
        ++skipped;
        continue;
      }
      ManifestFiles[static_cast<size_t>(ManifestCount++)] = folder + "\\steamapps\\" + name;
    }
  }
  if (skipped > 0)
    // TRANSLATORS: a notice: more games are installed than Vorlamix lists;
    // %d is how many of Steam's app manifests (one a game) were left out.
    Say(TPhrase(VX_NN("Too many app manifests: %d skipped", "Too many app manifests: %d skipped"),
                static_cast<unsigned long>(skipped), {TPhrase::Number(skipped)}));
  return 0;
}

} // namespace vorlamix
