#include "games/Pick.h"

#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace vorlamix {

TPickSettings PickSettings;
TPickData PickData;
std::set<int32_t> NeverPick;

namespace {

constexpr int64_t SecondsPerMonth = int64_t{30} * 24 * 3600;

std::string NeverPickFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/never-pick.txt";
}

int64_t NowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool SaveNeverPick() {
  const std::string file = NeverPickFile();
  if (file.empty() || !MakeFolders(UserConfigFolder())) return false;
  std::string text = "# Games Vorlamix never picks, one Steam app id a line.\n";
  for (const int32_t id : NeverPick) text += std::to_string(id) + "\n";
  return ReplaceFile(file, text, 0644);
}

} // namespace

int PickWeight(const TSteamApp& app, int64_t nowUnix) {
  if (NeverPick.count(app.AppID)) return 0;
  if (PickData.Collection && !PickData.Collection->count(static_cast<uint32_t>(app.AppID))) return 0;
  const auto play = PickData.Plays.find(static_cast<uint32_t>(app.AppID));
  const bool played = play != PickData.Plays.end() && (play->second.LastPlayed > 0 || play->second.PlaytimeMinutes > 0);
  switch (PickSettings.Prefer) {
  case TPrefer::Uniform:
    return 1;
  case TPrefer::Unplayed:
    return played ? 1 : UnplayedWeight;
  case TPrefer::Stale: {
    if (!played || play->second.LastPlayed <= 0) return 1 + MaxStaleMonths;
    const int64_t months = std::max<int64_t>(0, nowUnix - play->second.LastPlayed) / SecondsPerMonth;
    return 1 + static_cast<int>(std::min<int64_t>(months, MaxStaleMonths));
  }
  }
  return 1;
}

std::shared_ptr<TSteamApp> PickGame(TRandom& random) {
  const std::lock_guard guard(GameListLock);
  const int count = static_cast<int>(GameList.size());
  if (count == 0) return nullptr;
  if (PickSettings.Prefer == TPrefer::Uniform && NeverPick.empty() && !PickData.Collection) {
    // Every game alike: a number from 1 to the count names the game.
    const int r = random.Range(1, count);
    for (const auto& app : GameList)
      if (app->AppNr == r) return app;
    return nullptr;
  }
  const int64_t now = NowUnix();
  std::vector<int> weights;
  int total = 0;
  for (const auto& app : GameList) {
    weights.push_back(PickWeight(*app, now));
    total += weights.back();
  }
  if (total == 0) {
    Print("No game can be picked: the never-pick list or the collection leaves none");
    return nullptr;
  }
  int r = random.Range(1, total);
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= weights[i];
    if (r <= 0) return GameList[i];
  }
  return nullptr;
}

void LoadNeverPick() {
  NeverPick.clear();
  const std::string file = NeverPickFile();
  if (file.empty() || FileType(file) == 0) return;
  auto bytes = LoadFileBytes(file);
  bool damaged = !bytes;
  std::set<int32_t> ids;
  if (bytes) {
    TReadStream stream{std::move(*bytes)};
    while (!stream.Eof() && !damaged) {
      const std::string raw = stream.ReadLine();
      const std::string_view line = Trimmed(raw);
      if (line.empty() || line.starts_with('#')) continue;
      int32_t id = 0;
      const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), id);
      if (error != std::errc() || end != line.data() + line.size() || id <= 0) damaged = true;
      else ids.insert(id);
    }
  }
  if (damaged) {
    // Kept aside, never lost: the player can mend it by hand.
    const std::string aside = file + ".damaged";
    const bool moved = std::rename(NativePath(file).c_str(), NativePath(aside).c_str()) == 0;
    Print("The never-pick list " + NativePath(file) + " is damaged" +
          (moved ? ": set aside as " + NativePath(aside) + ", starting empty" : " and cannot be set aside: not used"));
    return;
  }
  NeverPick = std::move(ids);
}

void ToggleNeverPick(int32_t appId) {
  if (!NeverPick.erase(appId)) NeverPick.insert(appId);
  if (!SaveNeverPick()) std::fprintf(stderr, "vorlamix: cannot keep the never-pick list in %s\n", NativePath(NeverPickFile()).c_str());
}

std::optional<TPrefer> ParsePrefer(std::string_view word) {
  if (word == "uniform") return TPrefer::Uniform;
  if (word == "unplayed") return TPrefer::Unplayed;
  if (word == "stale") return TPrefer::Stale;
  return std::nullopt;
}

void LoadPickSettings() {
  const std::string folder = UserConfigFolder();
  if (folder.empty()) return;
  const std::string file = folder + "/vorlamix.conf";
  auto bytes = FileInfo(file) && FileInfo(file)->Size < (1 << 20) ? LoadFileBytes(file) : std::nullopt;
  if (!bytes) return;
  TReadStream stream{std::move(*bytes)};
  while (!stream.Eof()) {
    const std::string raw = stream.ReadLine();
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t equals = line.find('=');
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
    if (key == "prefer" && ParsePrefer(value)) PickSettings.Prefer = *ParsePrefer(value);
    else if (key == "collection") PickSettings.Collection = std::string(value);
    else Print("Settings: passed over \"" + std::string(line) + "\" in " + NativePath(file));
  }
}

} // namespace vorlamix
