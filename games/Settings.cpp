#include "games/Settings.h"

#include "games/Language.h"
#include "games/Notices.h"
#include "games/Players.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vorlamix {


namespace {

std::string SettingsFile() { return SettingsFilePath(); }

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
    "# achievements = unfinished   only games with Steam achievements not all unlocked, or any (--achievements)\n"
    "# tag = Roguelike, Cozy   only games with one of these Steam store tags, in English or your language (--tag)\n"
    "# library = sd            only games on the SD card (removable storage), or in one library folder: its path (--library)\n"
    "# no-repeat = yes         never one of the last 10 picks while others remain (--no-repeat)\n"
    "# confirm = yes           the chosen game waits for Play, Pick another or Back (--confirm)\n"
    "# not-installed = yes     games of your library that are not installed join the pick (--not-installed)\n"
    "# offline = yes           never ask the store: pictures from the caches only (--offline; --online overrides)\n"
    "# sort = name             the games list by name, or played (last played first), not newest first (--sort)\n"
    "# fullscreen = yes        start in full screen (--fullscreen; by itself in Steam's game mode)\n"
    "# muted = yes             the music off; kept here by the music button\n"
    "# steam-path = /home/deck/.local/share/Steam   the Steam folder, when it is not found (--steam-path)\n"
    "# language = de           the window's language, over Steam's own (--language)\n";

// What became of a line: used whole (Why empty), used in part (Used, and
// Why names what was left out and what is allowed), or passed over (Why
// says why and what is allowed).
struct TTaken {
  bool Used = true;
  TPhrase Why;
};

TTaken PassedOver(TPhrase why) { return {false, std::move(why)}; }

std::string Quoted(std::string_view value) { return "'" + QuotedLine(value) + "'"; }

// A word the file takes, as it must be written there: quoted, the same in
// every language (a translated "yes" is no word the file takes).
TPhrase Written(std::string_view word) { return TPhrase(Quoted(word)); }
std::vector<TPhrase> WrittenWords(std::string_view list) {
  std::vector<TPhrase> words;
  for (const std::string& word : Split(list, ','))
    if (!Trim(word).empty()) words.push_back(Written(Trim(word)));
  return words;
}
// The words of a comma list ("full, partial") as the choices of one value,
// "'full' or 'partial'", or as the names there are, "'Action', 'RPG'".
TPhrase Choices(std::string_view list) { return EitherPhrase(WrittenWords(list)); }
TPhrase Names(std::string_view list) { return ListPhrase(WrittenWords(list)); }

// The edit distance of two short words (letters added, dropped or changed).
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

} // namespace

std::string NearestWord(std::string_view typed, std::string_view words) {
  const std::string key = WordKey(typed);
  if (key.empty() || key.size() > 40) return {};
  std::string best;
  size_t bestDistance = 3;
  for (std::string word : Split(words, ',')) {
    word = std::string(Trim(word));
    if (word.starts_with("or ")) word = std::string(Trim(std::string_view(word).substr(3)));
    for (const std::string& piece : word.find(" or ") != std::string::npos ? Split(word, ' ') : std::vector{word}) {
      if (piece == "or" || piece.empty()) continue;
      const std::string other = WordKey(piece);
      const size_t d = Distance(key, other);
      if (d < bestDistance && d * 2 < std::max(key.size(), other.size())) best = piece, bestDistance = d;
    }
  }
  return best;
}

namespace {

// The words a list setting says, each kind in its own sentences so that a
// language can inflect the noun.
struct TListWords {
  const char* Near;    // one unknown word near a known one
  const char* One;     // unknown ones, in the plural forms
  const char* Many;
  const char* UsedOne; // the same with some used
  const char* UsedMany;
};

constexpr TListWords GenreWords{
    // TRANSLATORS: a "genre = ..." line (or --genre) names no Steam genre:
    // %1$s is "genre", %2$s the name written, %3$s the nearest genre and %4$s
    // those there are, each quoted as the file takes it: never translate
    // them (the file takes Steam's English names).
    VX_N("%1$s: %2$s is no Steam genre: did you mean %3$s? (Steam genres: %4$s)"),
    // TRANSLATORS: as the one before: %2$s the names written, %3$s the
    // genres there are, quoted as the file takes them.
    VX_NN("%1$s: %2$s is no Steam genre (Steam genres: %3$s)", "%1$s: %2$s are no Steam genres (Steam genres: %3$s)"),
    // TRANSLATORS: as the one before: %3$s says which names were used
    // ("'Racing' is used"), %4$s the genres there are.
    VX_NN("%1$s: %2$s is no Steam genre (%3$s; Steam genres: %4$s)",
          "%1$s: %2$s are no Steam genres (%3$s; Steam genres: %4$s)")};
constexpr TListWords PlayersWords_{
    // TRANSLATORS: a "players = ..." line (or --players) has a word the
    // setting does not take: %1$s is "players", %2$s the word written, %3$s
    // the nearest word it takes and %4$s those it takes ("'single', 'coop'"),
    // quoted as they must be written: never translate them.
    VX_N("%1$s: %2$s is no players word: did you mean %3$s? (players words: %4$s)"),
    // TRANSLATORS: as the one before: %2$s the words written, %3$s the words
    // the setting takes, quoted as they must be written.
    VX_NN("%1$s: %2$s is no players word (players words: %3$s)", "%1$s: %2$s are no players words (players words: %3$s)"),
    // TRANSLATORS: as the one before: %3$s says which words were used
    // ("'coop' is used"), %4$s the words the setting takes.
    VX_NN("%1$s: %2$s is no players word (%3$s; players words: %4$s)",
          "%1$s: %2$s are no players words (%3$s; players words: %4$s)")};

TPhrase Joined(const std::vector<std::string>& items) {
  std::vector<TPhrase> phrases(items.begin(), items.end());
  return ListPhrase(std::move(phrases));
}

// A list of names split by commas (genre, players): each known one is used,
// the others said with what is used and what is allowed.
template <typename T>
TTaken TakeList(std::string_view key, std::string_view value, const TListWords& words, std::string_view allowed,
                std::optional<T> (*parse)(std::string_view), std::vector<T>& into) {
  std::vector<std::string> used, unknown;
  for (const std::string& piece : Split(value, ',')) {
    const std::string_view name = Trim(piece);
    if (const auto parsed = parse(name)) {
      into.push_back(*parsed);
      used.push_back(Quoted(name));
    } else {
      unknown.push_back(Quoted(name));
    }
  }
  if (unknown.empty()) return {};
  const std::string setting(key);
  const TPhrase allowedText = Names(allowed);
  if (unknown.size() == 1 && used.empty())
    if (const std::string near = NearestWord(Trim(value), allowed); !near.empty())
      return PassedOver(TPhrase(words.Near, {setting, unknown.front(), Written(near), allowedText}));
  const unsigned long n = unknown.size();
  if (used.empty()) return PassedOver(TPhrase(words.One, words.Many, n, {setting, Joined(unknown), allowedText}));
  // TRANSLATORS: the names of a "genre = ..." or "players = ..." line that
  // are used (%s, quoted as written), beside those that are not.
  const TPhrase usedPart(VX_NN("%s is used", "%s are used"), used.size(), {Joined(used)});
  return {true, TPhrase(words.UsedOne, words.UsedMany, n, {setting, Joined(unknown), usedPart, allowedText})};
}

std::optional<TPlayers> PlayersWord(std::string_view word) { return ParsePlayers(word); }
std::optional<int> GenreWord(std::string_view name) { return GenreId(name); }

// The words a switch takes for on and off.
constexpr const char* SwitchWords = "yes, no, true, false, on, off, 1, 0";

constexpr const char* SettingNames =
    "prefer, collection, deck, controller, genre, tag, players, achievements, library, min-review, no-repeat, confirm, not-installed, offline, "
    "sort, fullscreen, muted, steam-path, language";

// A value none of `allowed` (the words the file takes, "full, partial"),
// with the nearest of them when one is near.
TTaken NotKnown(std::string_view value, std::string_view allowed) {
  if (const std::string near = NearestWord(value, allowed); !near.empty())
    // TRANSLATORS: a setting's value is none the setting takes: %1$s is the
    // value written, %2$s the nearest one the setting takes and %3$s those
    // it takes ("'verified' or 'playable'"), each quoted as it must be
    // written: never translate them.
    return PassedOver(TPhrase(VX_N("%1$s is not known: did you mean %2$s? (%3$s)"),
                              {Quoted(value), Written(near), Choices(allowed)}));
  // TRANSLATORS: as "%1$s is not known: did you mean %2$s? (%3$s)": %2$s is
  // the values the setting takes, quoted as they must be written.
  return PassedOver(TPhrase(VX_N("%1$s is not known (%2$s)"), {Quoted(value), Choices(allowed)}));
}

// One "name = value" line taken into `settings`.
TTaken TakeLine(std::string_view key, std::string_view value, TSettings& settings) {
  TPickSettings& pick = settings.Pick;
  TPickFilters& filters = pick.Filters;
  TShowSettings& show = settings.Show;
  // The switches: each a yes or a no.
  const std::pair<const char*, bool*> switches[] = {{"no-repeat", &pick.NoRepeat},
                                                    {"confirm", &pick.Confirm},
                                                    {"not-installed", &pick.NotInstalled},
                                                    {"offline", &settings.Offline},
                                                    {"fullscreen", &show.Fullscreen},
                                                    {"muted", &show.Muted}};
  for (const auto& [name, field] : switches) {
    if (key != name) continue;
    const auto on = ParseSwitch(value);
    if (!on)
      // TRANSLATORS: a switch's value is no word for on or off: %1$s is the
      // value written, %2$s and %3$s the words 'yes' and 'no', %4$s every
      // word the switch takes, each quoted as it must be written in the
      // file: never translate them ("'да' is neither 'yes' nor 'no'").
      return PassedOver(TPhrase(VX_N("%1$s is neither %2$s nor %3$s (%4$s)"),
                                {Quoted(value), Written("yes"), Written("no"), Choices(SwitchWords)}));
    *field = *on;
    if (field == &show.Fullscreen) show.FullscreenSaid = true;
    return {};
  }
  // One value of a few words.
  const auto oneOf = [&](auto parse, auto& field, const char* allowed) -> TTaken {
    const auto parsed = parse(value);
    if (!parsed) return NotKnown(value, allowed);
    field = *parsed;
    return {};
  };
  if (key == "prefer") return oneOf(ParsePrefer, pick.Prefer, "unplayed, stale, uniform");
  if (key == "deck") return oneOf(ParseDeckFilter, filters.Deck, "verified, playable");
  if (key == "controller") return oneOf(ParseControllerFilter, filters.Controller, "full, partial");
  if (key == "achievements") return oneOf(ParseAchievementsFilter, filters.Achievements, "unfinished, any");
  if (key == "sort") return oneOf(ParseListOrder, show.Sort, "newest, name, played");
  if (key == "min-review") {
    const auto percent = ParseMinReview(value);
    // TRANSLATORS: the value written for min-review (%s, quoted) is no
    // whole number from 0 to 100.
    if (!percent) return PassedOver(TPhrase(VX_N("%s is no whole number from 0 to 100"), {Quoted(value)}));
    filters.MinReview = *percent;
    return {};
  }
  if (key == "collection") {
    pick.Collection = std::string(value);
    return {};
  }
  if (key == "language") {
    if (!KnownLanguage(value, ShippedCatalog))
      // TRANSLATORS: %1$s is the language written, %2$s the codes the
      // setting takes ("'de', 'fr' or 'en'"), quoted as they must be written.
      return PassedOver(TPhrase(VX_N("%1$s is no language there is a translation for (%2$s)"),
                                {Quoted(value), Choices(LanguageCodes(ShippedCatalog))}));
    settings.Language = std::string(value);
    settings.LanguageFrom = "vorlamix.conf";
    return {};
  }
  if (key == "tag") {
    // Read once the window's language is known: a tag may be named in it.
    for (const std::string& piece : Split(value, ','))
      if (const std::string_view word = Trim(piece); !word.empty()) filters.TagWords.emplace_back(word);
    return {};
  }
  if (key == "library") {
    if (const auto library = ParseLibraryFilter(value)) {
      filters.Library = *library;
      return {};
    }
    // TRANSLATORS: the value of a "library =" line (or --library) is
    // neither %2$s (the SD card; typed as it is) nor a folder's full path:
    // %1$s is the value written, quoted.
    return PassedOver(TPhrase(VX_N("%1$s is neither %2$s nor a folder's full path"), {Quoted(value), Written(LibrarySdWord)}));
  }
  if (key == "steam-path") {
    // TRANSLATORS: a "steam-path =" line with nothing after it.
    if (value.empty()) return PassedOver(TPhrase(VX_N("it names no folder"), {}));
    settings.SteamPath = std::string(value);
    return {};
  }
  if (key == "genre") return TakeList(key, value, GenreWords, GenreNames(), GenreWord, filters.Genres);
  if (key == "players") return TakeList(key, value, PlayersWords_, PlayersWords(), PlayersWord, filters.Players);
  if (const std::string near = NearestWord(key, SettingNames); !near.empty())
    // TRANSLATORS: a line of the settings file names no setting: %1$s is
    // the name written, %2$s the nearest setting's, quoted as the file
    // takes it: never translate it.
    return PassedOver(TPhrase(VX_N("%1$s is no setting: did you mean %2$s?"), {Quoted(key), Written(near)}));
  // TRANSLATORS: as "%1$s is no setting: did you mean %2$s?": %2$s is the
  // settings there are, quoted as the file takes them.
  return PassedOver(TPhrase(VX_N("%1$s is no setting (settings: %2$s)"), {Quoted(key), Names(SettingNames)}));
}

// One line of the settings file: its text (without its LF, or the CR before
// that) and where that text starts in the file's bytes. Lines end at LF
// alone: a NUL or a CR inside a line is part of it, for the reader and the
// writer alike.
struct TSettingsLine {
  std::string_view Text;
  size_t Offset = 0;
};
std::vector<TSettingsLine> SettingsLines(std::string_view bytes) {
  std::vector<TSettingsLine> lines;
  size_t at = bytes.size() - WithoutByteOrderMark(bytes).size();
  while (at < bytes.size()) {
    const size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view text = bytes.substr(at, end - at);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({text, at});
    at = end + 1;
  }
  return lines;
}

} // namespace

TPhrase SettingTrouble(std::string_view key, std::string_view value) {
  TSettings scratch;
  TTaken taken = TakeLine(key, value, scratch);
  return taken.Used ? TPhrase() : std::move(taken.Why);
}

std::string SettingsFilePath() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/vorlamix.conf";
}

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
    // TRANSLATORS: %s is the settings file (vorlamix.conf) and its folder.
    if (PathExists(file)) SayAboutSettings(VX_N("Settings: %s cannot be read: not used"), {NativePath(file)});
    return settings;
  }
  // Keys given on more than one line, in their first order: the last line
  // counts (and is the one RememberMuted rewrites). "genre" and "players"
  // lines add up instead.
  std::vector<std::pair<std::string, int>> repeated;
  for (const TSettingsLine& at : SettingsLines({bytes->data(), bytes->size()})) {
    const std::string_view line = Trim(at.Text);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t equals = line.find('=');
    // Names without case: "Sort" is sort.
    const std::string lowerKey = Lower(Trim(line.substr(0, equals)));
    const std::string_view key = lowerKey;
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    const TTaken taken = TakeLine(key, value, settings);
    if (!taken.Used) {
      // TRANSLATORS: a line of the settings file is not used: the line as
      // written (never translate it), the file, and why.
      SayAboutSettings(TPhrase(VX_N("Settings: passed over \"%s\" in %s: %s"), {QuotedLine(line), NativePath(file), taken.Why}));
      continue;
    }
    // TRANSLATORS: a line of the settings file is used in part: what was
    // left out and what was used ("genre: 'Shooter' is no Steam genre
    // ('Racing' is used; ...)"), then the file.
    if (!taken.Why.Empty()) SayAboutSettings(TPhrase(VX_N("Settings: %s, in %s"), {taken.Why, NativePath(file)}));
    if (key == "genre" || key == "players") continue;
    const auto seen = std::find_if(repeated.begin(), repeated.end(), [&](const auto& k) { return k.first == key; });
    if (seen == repeated.end()) repeated.emplace_back(std::string(key), 1);
    else ++seen->second;
  }
  for (const auto& [key, lines] : repeated)
    if (lines > 1)
      // TRANSLATORS: %1$s is a setting's name as the file has it (never
      // translate it), %2$d on how many lines (2 or more), %3$s the file.
      SayAboutSettings(TPhrase(VX_NN("Settings: \"%1$s\" is set on %2$d line of %3$s: the last one counts",
                                     "Settings: \"%1$s\" is set on %2$d lines of %3$s: the last one counts"),
                               static_cast<unsigned long>(lines), {key, TPhrase::Number(lines), NativePath(file)}));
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
  // The last "muted" line, the one LoadSettings reads (the same lines, by
  // the same reader), is replaced where it stands; without one, a line is
  // added.
  std::optional<TSettingsLine> last;
  for (const TSettingsLine& at : SettingsLines(text)) {
    const std::string_view current = Trim(at.Text);
    if (current.empty() || current.starts_with('#')) continue;
    if (Lower(Trim(current.substr(0, current.find('=')))) == "muted") last = at;
  }
  const size_t lastAt = last ? last->Offset : std::string::npos;
  if (last) text.replace(last->Offset, last->Text.size(), line);
  if (!bytes) text = SettingsFileHeader;
  if (lastAt == std::string::npos) text += (text.empty() || text.back() == '\n' ? "" : "\n") + line + "\n";
  if (!ReplaceFile(file, text, 0644))
    std::fprintf(stderr, "vorlamix: cannot keep the music setting in %s\n", NativePath(file).c_str());
}

std::string GameModeSeen(const std::function<std::string(std::string_view)>& env) {
  // Steam sets the first on a Deck and the second in its gamepad UI;
  // gamescope names itself as the desktop of its session.
  if (env("SteamDeck") == "1") return "SteamDeck=1";
  if (env("SteamGamepadUI") == "1") return "SteamGamepadUI=1";
  for (const std::string& desktop : Split(env("XDG_CURRENT_DESKTOP"), ':'))
    if (Lower(desktop) == "gamescope") return "XDG_CURRENT_DESKTOP=" + env("XDG_CURRENT_DESKTOP");
  return {};
}

bool StartsFullscreen(const TShowSettings& show, std::string_view gameModeSeen) {
  return show.FullscreenSaid ? show.Fullscreen : !gameModeSeen.empty();
}

} // namespace vorlamix
