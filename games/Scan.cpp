#include "games/Scan.h"

#include "games/Collections.h"
#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Places.h"
#include "games/ScanPlayer.h"
#include "games/ScanReport.h"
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
#include "steamlib/PraserAcfVdf.h"
#include "steamlib/Shortcuts.h"
#include "steamlib/SteamUser.h"

#include <algorithm>
#include <charconv>
#include <bitset>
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

// Steam's fully-installed state bit.
constexpr int FullyInstalled = 4;

// Steam names each app's manifest "appmanifest_<id>.acf".
std::optional<TAppId> IdFromManifestName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  constexpr std::string_view front = "appmanifest_", back = ".acf";
  if (name.size() <= front.size() + back.size() || !name.starts_with(front) || !name.ends_with(back))
    return std::nullopt;
  return ParseAppId(name.substr(front.size(), name.size() - front.size() - back.size()));
}

// The app cache and then the player's own files (the achievement counts of
// a large library are a few MB of JSON), read on a thread of their own
// while the scan's thread reads the manifests. Whatever escapes the reading
// leaves its part empty, to be read again after; the thread ends its own
// work, never the program. Joined at the latest when it goes.
struct TEarlyRead {
  std::optional<TAppCache> Cache;
  std::optional<TSteamUserData> User;
  std::thread Thread;

  // Starts reading Steam's data on the apps `named` (kept by the caller
  // until Wait), when there are any and a thread to be had; else the cache
  // is read after the manifests.
  void Start(const std::set<TAppId>& named) {
    if (named.empty()) return;
    try {
      Thread = std::thread([this, &named] {
        try {
          Cache = ReadAppCache(SteamPath, named, 1);
        } catch (const std::exception&) {
          Cache.reset();
        }
        try {
          User = ReadSteamUserData(SteamPath);
        } catch (const std::exception&) {
          User.reset();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the cache is read after the manifests.
    }
  }
  void Wait() {
    if (Thread.joinable()) Thread.join();
  }
  ~TEarlyRead() { Wait(); }
};

// What the scan knows by the time it chooses the games.
struct TFound {
  std::vector<TManifest> Manifests; // those naming an app
  std::vector<std::string> Paths;   // each one's file
  // Steam's data on the apps; none without an app cache. Without it, a
  // picture is the last sign left that an app is a game (tools and
  // runtimes have none): games without one are left out then.
  std::optional<TAppCommons> Commons;
  // An app missing from a cache read whole is absent from it; from one not
  // read whole, its data is unknown, and it is not taken for a game on a
  // guess.
  bool UnknownWhenMissing = false;
  TSteamUserData User;

  const TAppCommon* CommonOf(TAppId id) const {
    if (!Commons) return nullptr;
    const auto found = Commons->find(id);
    return found == Commons->end() ? nullptr : &found->second;
  }
  bool Hidden(TAppId id) const { return User.Collections && User.Collections->Hidden.count(id); }
};

// Steam's data on the apps `wanted`: the early reading's, with the apps it
// was not asked about (a manifest not named for its app, renamed by hand)
// read now; all of it read now when there was no early reading.
TAppCache ReadWantedApps(std::optional<TAppCache>& early, const std::set<TAppId>& wanted,
                         const std::set<TAppId>& named) {
  if (!early) return ReadAppCache(SteamPath, wanted);
  TAppCache cache = std::move(*early);
  std::set<TAppId> missed;
  std::set_difference(wanted.begin(), wanted.end(), named.begin(), named.end(), std::inserter(missed, missed.end()));
  if (!missed.empty() && cache.Commons) {
    TAppCache more = ReadAppCache(SteamPath, missed);
    if (more.Commons) cache.Commons->merge(*more.Commons);
    cache.Whole = cache.Whole && more.Whole; // memory run out there leaves those apps unknown too
  }
  return cache;
}

// The installed games, by Steam's own data: appinfo's type where it has
// one, a tool's own manifest where it has none; and only what can be
// started, and is not hidden in Steam.
void AddInstalledGames(const TFound& found, TLeftOut& leftOut, std::vector<TGameToFetch>& games) {
  for (size_t i = 0; i < found.Manifests.size(); ++i) {
    const TManifest& m = found.Manifests[i];
    if (!m.StateFlags.empty() && (ToInt(m.StateFlags) & FullyInstalled) == 0) {
      ++leftOut.Downloading;
      continue;
    }
    const TAppCommon* common = found.CommonOf(m.AppId);
    if (common && !common->Type.empty()) {
      if (!IsPlayableType(common->Type)) {
        ++leftOut.Types[common->Type];
        continue;
      }
    } else if (IsToolFolder(found.Paths[i], m.InstallDir)) {
      ++leftOut.Tools;
      continue;
    } else if (!common && found.UnknownWhenMissing) {
      ++leftOut.Unknown;
      continue;
    }
    if (found.Hidden(m.AppId)) {
      ++leftOut.Hidden;
      continue;
    }
    const std::string english = CutName(m.Name.empty() && common ? common->Name : m.Name);
    // As Steam shows it in the player's language, where it has that name.
    const std::string name = common && !common->LocalizedName.empty() ? CutName(common->LocalizedName) : english;
    games.push_back({.AppId = m.AppId, .Name = name, .OtherName = name == english ? std::string() : english,
                     .TitleCardAllowed = found.Commons.has_value(), .LastUpdated = m.LastUpdated});
  }
}

// The games the player added to Steam, less those hidden there and
// Vorlamix itself (the way to it in game mode: Steam would be handed
// Vorlamix again).
TShortcutsLeftOut AddShortcuts(const std::vector<TShortcut>& shortcuts, const TFound& found,
                               std::vector<TGameToFetch>& games) {
  TShortcutsLeftOut leftOut;
  for (const TShortcut& shortcut : shortcuts) {
    if (shortcut.Hidden || found.Hidden(shortcut.AppId)) {
      ++leftOut.Hidden;
      continue;
    }
    if (IsOwnProgram(ShortcutProgram(shortcut.Exe))) {
      ++leftOut.Own;
      continue;
    }
    games.push_back({.AppId = shortcut.AppId, .Name = CutName(shortcut.Name), .OtherName = {}, .NonSteam = true,
                     .TitleCardAllowed = true});
  }
  return leftOut;
}

// Games of the library not installed, after the installed ones: only what
// appinfo types a game (or a playtest), never one hidden in Steam.
void AddNotInstalledGames(const std::set<TAppId>& uninstalled, const TFound& found, std::vector<TGameToFetch>& games) {
  for (const TAppId id : uninstalled) {
    const TAppCommon* common = found.CommonOf(id);
    if (!common || !IsPlayableType(common->Type) || found.Hidden(id)) continue;
    const std::string english = CutName(common->Name.empty() ? std::to_string(id) : common->Name);
    const std::string name = common->LocalizedName.empty() ? english : CutName(common->LocalizedName);
    games.push_back({.AppId = id, .Name = name, .OtherName = name == english ? std::string() : english,
                     .TitleCardAllowed = true, .NotInstalled = true});
  }
}

// What the filters and the collection chosen read of the games, handed to
// the pick before any of them joins the list.
void HandOverGameData(const std::optional<TDynamicCollection>& dynamic, const std::vector<TGameToFetch>& games,
                      const TFound& found, const TPickSettings& pick) {
  // A dynamic collection's games, by the same data.
  if (dynamic) {
    std::set<uint32_t> held =
        DynamicCollectionGames(*dynamic, games, found.Commons ? &*found.Commons : nullptr, found.User.Plays);
    const std::lock_guard guard(GameListLock);
    PickData.Collection = std::move(held);
  }
  // What the filters read of each Steam game.
  if (found.Commons) {
    std::map<uint32_t, TAppCommon> facts;
    for (const TGameToFetch& game : games)
      if (const TAppCommon* common = found.CommonOf(game.AppId); !game.NonSteam && common)
        facts.emplace(game.AppId, *common);
    const std::lock_guard guard(GameListLock);
    PickData.Facts = std::move(facts);
  }
  std::vector<std::pair<std::string, TAppId>> where;
  for (size_t i = 0; i < found.Manifests.size(); ++i) where.emplace_back(found.Paths[i], found.Manifests[i].AppId);
  UseLibraryPlaces({LibraryFolders.begin(), LibraryFolders.begin() + LibraryFolderCount}, where, pick.Filters);
}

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
  TEarlyRead early;
  early.Start(named);

  TFound found;
  for (int i = 0; i < ManifestCount; ++i) {
    const std::string& path = ManifestFiles[static_cast<size_t>(i)];
    TManifest m = ReadManifest(path);
    if (!m.HasAppId) continue;
    found.Manifests.push_back(std::move(m));
    found.Paths.push_back(path);
  }

  std::set<TAppId> ids;
  for (const TManifest& m : found.Manifests) ids.insert(m.AppId);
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
  TAppCache cache;
  early.Wait();
  WithdrawAppCacheNotices();
  if (!wanted.empty()) {
    cache = ReadWantedApps(early.Cache, wanted, named);
    SayAppCache(cache);
    found.Commons = std::move(cache.Commons);
  }
  found.UnknownWhenMissing = found.Commons && !cache.Whole;
  found.User = userFirst    ? std::move(*userFirst)
               : early.User ? std::move(*early.User)
                            : ReadSteamUserData(SteamPath);
  const std::vector<TShortcut> shortcuts = ReadPlayerShortcuts(found.User);
  const std::optional<TDynamicCollection> dynamic = UsePlayerData(found.User, pick);

  TLeftOut leftOut;
  std::vector<TGameToFetch> games;
  AddInstalledGames(found, leftOut, games);
  const TShortcutsLeftOut shortcutsLeftOut = AddShortcuts(shortcuts, found, games);
  AddNotInstalledGames(uninstalled, found, games);
  HandOverGameData(dynamic, games, found, pick);

  const TStoreReport store =
      CreateGames(games, SteamPath, found.User.Account, [](const std::string& news) { StatusText.Set(news); });
  // The store tags' names in the window's language, for the card and the
  // filter's words: asked of the store once a month, after the games joined.
  if (FileType(SteamPath) == 2) {
    THttpClient client;
    LoadStoreTagNames(SteamLanguageName(LanguageInUse()), StoreSettings.Offline, client);
  }
  SayScanSummary(leftOut, static_cast<int>(found.Manifests.size()), cache, store, shortcutsLeftOut);
  StatusText.Set(ScanTicker(ManifestCount, store));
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
