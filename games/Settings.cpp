#include "games/Settings.h"

#include "games/Notices.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vorlamix {

TShowSettings ShowSettings;

namespace {

std::string SettingsFile() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/vorlamix.conf";
}

// What a settings file Vorlamix makes itself begins with: every setting,
// with an example, for the player to take in by removing its '#'.
constexpr const char* SettingsFileHeader =
    "# Vorlamix settings: one 'name = value' a line; the command line has the last word.\n"
    "# prefer = unplayed       lean the pick: unplayed, stale or uniform (--prefer)\n"
    "# collection = Favourites pick only among one Steam collection's games (--collection)\n"
    "# deck = verified         only games verified on the Steam Deck, or playable (--deck)\n"
    "# controller = full       only games with full controller support, or partial (--controller)\n"
    "# genre = RPG, Indie      only games of these Steam genres (--genre)\n"
    "# min-review = 80         only games with at least this % of positive reviews (--min-review)\n"
    "# players = coop, split-screen   only games played so: single, multi, coop, split-screen, online, remote-play (--players)\n"
    "# no-repeat = yes         never one of the last 10 picks while others remain (--no-repeat)\n"
    "# confirm = yes           the chosen game waits for Play, Pick another or Back (--confirm)\n"
    "# not-installed = yes     games of your library that are not installed join the pick (--not-installed)\n"
    "# sort = name             the games list by name, or played (last played first), not newest first (--sort)\n"
    "# fullscreen = yes        start in full screen (--fullscreen)\n"
    "# muted = yes             the music off; kept here by the music button\n"
    "# steam-path = /home/deck/.local/share/Steam   the Steam folder, when it is not found (--steam-path)\n";

// One "name = value" line taken into `settings`; false when it is passed over.
bool TakeLine(std::string_view key, std::string_view value, TSettings& settings) {
  TPickSettings& pick = settings.Pick;
  TPickFilters& filters = pick.Filters;
  TShowSettings& show = settings.Show;
  // The switches: each a yes or a no.
  const std::pair<const char*, bool*> switches[] = {{"no-repeat", &pick.NoRepeat},
                                                    {"confirm", &pick.Confirm},
                                                    {"not-installed", &pick.NotInstalled},
                                                    {"fullscreen", &show.Fullscreen},
                                                    {"muted", &show.Muted}};
  for (const auto& [name, field] : switches) {
    if (key != name) continue;
    const auto on = ParseSwitch(value);
    if (on) *field = *on;
    return on.has_value();
  }
  if (key == "prefer" && ParsePrefer(value)) pick.Prefer = *ParsePrefer(value);
  else if (key == "collection") pick.Collection = std::string(value);
  else if (key == "steam-path" && !value.empty()) settings.SteamPath = std::string(value);
  else if (key == "deck" && ParseDeckFilter(value)) filters.Deck = *ParseDeckFilter(value);
  else if (key == "controller" && ParseControllerFilter(value)) filters.Controller = *ParseControllerFilter(value);
  else if (key == "min-review" && ParseMinReview(value)) filters.MinReview = *ParseMinReview(value);
  else if (key == "sort" && ParseListOrder(value)) show.Sort = *ParseListOrder(value);
  else if (key == "genre") {
    // Names split by commas, each compared as --genre compares them.
    bool taken = true;
    for (const std::string& name : Split(value, ',')) {
      const auto id = GenreId(name);
      if (id) filters.Genres.push_back(*id);
      taken = taken && id.has_value();
    }
    return taken;
  } else if (key == "players") {
    // Words split by commas, each compared as --players compares them.
    bool taken = true;
    for (const std::string& word : Split(value, ',')) {
      const auto who = ParsePlayers(Trim(word));
      if (who) filters.Players.push_back(*who);
      taken = taken && who.has_value();
    }
    return taken;
  } else return false;
  return true;
}

} // namespace

std::optional<bool> ParseSwitch(std::string_view word) {
  const std::string lower = Lower(word);
  for (const char* yes : {"yes", "true", "on", "1"})
    if (lower == yes) return true;
  for (const char* no : {"no", "false", "off", "0"})
    if (lower == no) return false;
  return std::nullopt;
}

TSettings LoadSettings() {
  TSettings settings;
  const std::string file = SettingsFile();
  if (file.empty()) return settings;
  const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes);
  if (!bytes) {
    if (PathExists(file)) Say("Settings: " + NativePath(file) + " cannot be read: not used");
    return settings;
  }
  const std::string_view text = WithoutByteOrderMark({bytes->data(), bytes->size()});
  TReadStream stream{std::vector<char>(text.begin(), text.end())};
  // Keys given on more than one line, in their first order: the last line
  // counts (and is the one RememberMuted rewrites). "genre" and "players"
  // lines add up instead.
  std::vector<std::pair<std::string, int>> repeated;
  while (!stream.Eof()) {
    const std::string raw = stream.ReadLine();
    const std::string_view line = Trim(raw);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t equals = line.find('=');
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    if (!TakeLine(key, value, settings)) {
      Say("Settings: passed over \"" + QuotedLine(line) + "\" in " + NativePath(file));
      continue;
    }
    if (key == "genre" || key == "players") continue;
    const auto seen = std::find_if(repeated.begin(), repeated.end(), [&](const auto& k) { return k.first == key; });
    if (seen == repeated.end()) repeated.emplace_back(std::string(key), 1);
    else ++seen->second;
  }
  for (const auto& [key, lines] : repeated)
    if (lines > 1)
      Say("Settings: \"" + key + "\" is set on " + std::to_string(lines) + " lines of " + NativePath(file) +
          ": the last one counts");
  return settings;
}

void RememberMuted(bool muted) {
  const std::string file = SettingsFile();
  if (file.empty() || !MakeFolders(UserConfigFolder())) return;
  const TFileLock lock(file + ".lock");
  const auto bytes = LoadFileBytes(file, MaxPlayerFileBytes);
  if (!bytes && PathExists(file)) return; // there but unreadable: left alone, never replaced
  std::string text = bytes ? std::string(bytes->data(), bytes->size()) : std::string();
  const std::string line = std::string("muted = ") + (muted ? "yes" : "no");
  // The last "muted" line, the one LoadSettings reads, is replaced where it
  // stands; without one, a line is added.
  size_t lastAt = std::string::npos, lastEnd = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view current = Trim(std::string_view(text).substr(at, end - at));
    const size_t equals = current.find('=');
    if (equals != std::string_view::npos && Trim(current.substr(0, equals)) == "muted") lastAt = at, lastEnd = end;
    at = end + 1;
  }
  if (lastAt != std::string::npos) {
    const bool crlf = lastEnd > lastAt && text[lastEnd - 1] == '\r';
    text.replace(lastAt, lastEnd - lastAt - (crlf ? 1 : 0), line);
  }
  if (!bytes) text = SettingsFileHeader;
  if (lastAt == std::string::npos) text += (text.empty() || text.back() == '\n' ? "" : "\n") + line + "\n";
  if (!ReplaceFile(file, text, 0644))
    std::fprintf(stderr, "vorlamix: cannot keep the music setting in %s\n", NativePath(file).c_str());
}

} // namespace vorlamix
