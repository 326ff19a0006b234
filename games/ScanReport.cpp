#include "games/ScanReport.h"

#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "steamlib/AppCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vorlamix {

namespace {

// "1 game", "2 games".
std::string Count(int n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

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

int TLeftOut::Total() const {
  int n = Tools + Downloading + Hidden + Unknown;
  for (const auto& [type, count] : Types) n += count;
  return n;
}

std::string TLeftOut::Line(int installed) const {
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

void WithdrawAppCacheNotices() { WithdrawTopic(AppCacheTopic); }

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

void SayScanSummary(const TLeftOut& leftOut, int installed, const TAppCache& cache, const TStoreReport& store,
                    const TShortcutsLeftOut& shortcuts) {
  if (leftOut.Total() > 0) Print(leftOut.Line(installed));
  SayUnknownApps(leftOut.Unknown, cache);
  // Only a list with something beyond Steam's own games and pictures adds a
  // summary line of its own.
  if (store.NonSteam > 0 || store.TitleCards > 0 || shortcuts.Hidden > 0 || shortcuts.Own > 0 || store.NotInstalled > 0)
    Print("Listed " + Count(store.Listed, "game") + ": " + Count(store.NonSteam, "non-Steam game") + "; " +
          std::to_string(store.TitleCards) + " without a picture" +
          (shortcuts.Hidden > 0 ? "; " + Count(shortcuts.Hidden, "hidden non-Steam game") + " left out" : "") +
          (shortcuts.Own > 0 ? "; " + Count(shortcuts.Own, "shortcut") + " to Vorlamix itself left out" : "") +
          (store.NotInstalled > 0 ? "; " + std::to_string(store.NotInstalled) + " not installed" : ""));
}

std::string ScanTicker(int manifests, const TStoreReport& store) {
  // TRANSLATORS: the ticker at the window's foot: how many games Steam's
  // manifests name. Keep the form "...(N)" as it is, with no space before
  // the bracket, as the program has always written it.
  std::string status = Fill(Tr("Steam Games Found(%d)"), {LocalNumber(manifests)});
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
  return status;
}
} // namespace vorlamix
