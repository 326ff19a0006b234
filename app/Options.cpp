#include "app/Options.h"

#include "Version.h"
#include "games/Language.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <optional>
#include <cstdio>

namespace vorlamix {

namespace {

// The help, with the places of the settings folder (%1$s) and the cache (%2$s).
constexpr const char* Usage =
    "Usage: vorlamix [options]\n"
    "Picks one of your installed Steam games at random and starts it.\n"
    "\n"
    "  --steam-path DIR   use DIR as the Steam installation folder\n"
    "  --store URL        store web API base (default https://store.steampowered.com)\n"
    "  --frames N         end after N presented frames\n"
    "  --screenshot FILE  with --frames: save the last frame as a PNG file\n"
    "  --offline          never ask the store: pictures from the caches only\n"
    "  --language CODE    the window's language: de, fr, ru, pt_BR, zh_CN, ... or\n"
    "                     Steam's name for it (schinese); Steam's own by default\n"
    "  --prefer WHAT      lean the pick: 'unplayed' picks games never played 4 times\n"
    "                     as often as played ones; 'stale' weighs each game 1 plus\n"
    "                     the months since it was last played (at most 24, never\n"
    "                     played counting as 24); 'uniform' (the default) does not\n"
    "  --collection NAME  pick only among the games of a Steam collection\n"
    "  --deck GRADE       pick only games Steam rates 'verified' on the Steam Deck,\n"
    "                     or 'playable' (verified ones too): --deck verified\n"
    "  --controller WHAT  pick only games with 'full' controller support, or\n"
    "                     'partial' (full ones too): --controller full\n"
    "  --genre NAME       pick only games of this Steam genre; give it again for\n"
    "                     more (any of them): --genre RPG --genre Indie. Genres:\n"
    "                     Action, Strategy, RPG, Casual, Racing, Sports, Indie,\n"
    "                     Adventure, Simulation, Massively Multiplayer (MMO),\n"
    "                     Free to Play, Early Access\n"
    "  --tag NAME         pick only games with this Steam store tag, named in\n"
    "                     English or in your language; give it again for more\n"
    "                     (any of them): --tag Roguelike --tag Cozy\n"
    "  --min-review N     pick only games at least N % of whose Steam reviews are\n"
    "                     positive: --min-review 80\n"
    "  --players WHO      pick only games played so, by Steam's own categories;\n"
    "                     give it again for more (any of them): 'single',\n"
    "                     'multi' (any multiplayer), 'coop', 'split-screen' (one\n"
    "                     screen, shared), 'online' or 'remote-play' (Remote Play\n"
    "                     Together): --players split-screen --controller full\n"
    "  --achievements WHICH\n"
    "                     pick only games with Steam achievements not all\n"
    "                     unlocked ('unfinished'), by the counts Steam keeps of\n"
    "                     them: --achievements unfinished; 'any' (the default)\n"
    "                     does not narrow the pick\n"
    "  --library WHERE    pick only games installed in one Steam library folder:\n"
    "                     its full path, or 'sd' for the libraries on an SD card\n"
    "                     or other removable storage (on a Steam Deck, under\n"
    "                     /run/media): --library sd\n"
    "  --no-repeat        never pick one of the last 10 games picked while others\n"
    "                     remain (kept in last-picks.txt in the settings folder)\n"
    "  --sort ORDER       the games list by 'name' (without case and accents),\n"
    "                     'played' (last played first) or 'newest' (last\n"
    "                     installed or updated first, the default): --sort name\n"
    "  --fullscreen       start in full screen (F11 switches; the default in Steam's\n"
    "                     game mode, where --no-fullscreen keeps a window)\n"
    "  --confirm          after the zoom, show the chosen game with what is known of\n"
    "                     it: Play (Enter, A), Pick another (Space, X), Show in\n"
    "                     Steam (S, Y) or Back (Backspace, B, Escape)\n"
    "  --not-installed    the games your Steam library shows that are not\n"
    "                     installed join the list and the pick, after the\n"
    "                     installed ones; Start on one asks Steam to install it\n"
    "  -h, --help         show this text\n"
    "  -V, --version      show the version\n"
    "\n"
    "Every option with a value also takes the form --name=value. A switch also\n"
    "takes =yes or =no, and each has its opposite: --online, --repeat,\n"
    "--no-fullscreen, --no-confirm, --installed-only, so the command line\n"
    "overrides vorlamix.conf either way.\n"
    "\n"
    "The filters read Steam's own data (its app cache) and narrow the pick alone:\n"
    "every game is still shown, those outside them dimmed in the list. A game\n"
    "must pass each filter given. Games added to Steam by hand have no such\n"
    "data and are left out by a filter, as are games Steam gives no categories\n"
    "by --players and games Steam has no achievement count for by\n"
    "--achievements.\n"
    "\n"
    "The options can be kept in vorlamix.conf in the settings folder\n"
    "(%1$s) as lines 'prefer = unplayed', 'collection = NAME', 'deck = verified',\n"
    "'controller = full', 'genre = RPG, Indie', 'tag = Roguelike', 'min-review = 80',\n"
    "'players = coop, split-screen', 'achievements = unfinished', 'library = sd',\n"
    "'no-repeat = yes', 'sort = name', 'fullscreen = yes', 'confirm = yes' and\n"
    "'not-installed = yes';\n"
    "the command line has the last word. The music's on/off is kept there too\n"
    "('muted = yes'). A right-click\n"
    "(X on a gamepad) on a name in the games list keeps that game out of the pick\n"
    "(never-pick.txt in the same folder) or lets it back in.\n"
    "\n"
    "Keys (by their place, in any layout): Space or Enter Start, L Games\n"
    "List, Backspace or Escape Back, R Refresh, M music on/off, N notices, F11\n"
    "full screen, Escape on the menu end. In the list: the arrow keys, Page\n"
    "Up/Down, Home, End and the mouse wheel scroll; typing the start of a name\n"
    "jumps to it (the search lasts 3 s after its last key; M and Space are\n"
    "typed there, Backspace takes back a letter; Space never picks at random\n"
    "there); Enter or a click starts the game (with --confirm, after its card).\n"
    "After a launch the window says what Steam was handed for 5 s; Escape ends\n"
    "it at once. Escape during the zoom goes back to the menu: nothing starts.\n"
    "Gamepad: A or Start Start, Y Games List (in the list: notices), B Back,\n"
    "X Refresh (in the list: never-pick), Back/View music, the d-pad scrolls\n"
    "the list and the shoulder buttons page it.\n"
    "\n"
    "Header pictures come from Steam's own cache (appcache/librarycache in the\n"
    "Steam folder) first, then from Vorlamix's cache, then from the store, whose\n"
    "pictures are kept in Vorlamix's cache for 30 days: %2$s.\n"
    "Deleting that folder empties it.\n";

// The text with this system's own folders in it: each system names its own.
std::string UsageText() { return Fill(Usage, {SettingsFolderHelp(), CacheFolderHelp()}); }

// Gives back TParse::Error so that a caller can report and leave in one statement: return
// Fail(...).
TParse Fail(const std::string& message) {
  std::fprintf(stderr, "vorlamix: %s (see --help)\n", message.c_str());
  return TParse::Error;
}

} // namespace

TSettings WithOptions(TSettings settings, const TOptions& options) {
  TPickSettings& pick = settings.Pick;
  if (const auto prefer = ParsePrefer(options.Prefer)) pick.Prefer = *prefer;
  if (options.Collection) pick.Collection = *options.Collection;
  TPickFilters& filters = pick.Filters;
  if (const auto deck = ParseDeckFilter(options.Deck)) filters.Deck = *deck;
  if (const auto controller = ParseControllerFilter(options.Controller)) filters.Controller = *controller;
  if (!options.Genres.empty()) {
    filters.Genres.clear();
    for (const std::string& name : options.Genres) filters.Genres.push_back(GenreId(name).value_or(0));
  }
  if (!options.Tags.empty()) filters.TagWords = options.Tags;
  if (options.MinReview) filters.MinReview = *options.MinReview;
  if (!options.Players.empty()) {
    filters.Players.clear();
    for (const std::string& word : options.Players)
      if (const auto who = ParsePlayers(word)) filters.Players.push_back(*who);
  }
  if (const auto achievements = ParseAchievementsFilter(options.Achievements)) filters.Achievements = *achievements;
  if (const auto library = ParseLibraryFilter(options.Library)) filters.Library = *library;
  settings.Offline = options.Offline.value_or(settings.Offline);
  pick.NoRepeat = options.NoRepeat.value_or(pick.NoRepeat);
  pick.Confirm = options.Confirm.value_or(pick.Confirm);
  pick.NotInstalled = options.NotInstalled.value_or(pick.NotInstalled);
  if (const auto order = ParseListOrder(options.Sort)) settings.Show.Sort = *order;
  if (options.Fullscreen) settings.Show.Fullscreen = *options.Fullscreen, settings.Show.FullscreenSaid = true;
  if (options.SteamPath) settings.SteamPath = *options.SteamPath;
  if (!options.Language.empty()) settings.Language = options.Language, settings.LanguageFrom = "--language";
  return settings;
}

std::string StreamAddress(const std::string& url) {
  for (const char* scheme : {"http", "https"}) {
    const std::string prefix = std::string(scheme) + "://";
    if (url.compare(0, prefix.size(), prefix) == 0 && url.size() > prefix.size()) {
      std::string rest = url.substr(prefix.size());
      while (!rest.empty() && rest.back() == '/') rest.pop_back();
      return rest.empty() ? std::string() : std::string(scheme) + "::" + rest;
    }
  }
  return {};
}

namespace {

constexpr const char* OptionNames =
    "--steam-path, --store, --frames, --screenshot, --offline, --online, --language, --prefer, --collection, "
    "--deck, --controller, --genre, --tag, --min-review, --players, --achievements, --library, --no-repeat, --repeat, --sort, --fullscreen, "
    "--no-fullscreen, --confirm, --no-confirm, --not-installed, --installed-only, --help, --version";

// The options with a value that vorlamix.conf takes too, and its name there.
// A mistake in one is the player's, said as one in the file would be.
constexpr std::pair<const char*, const char*> SettingOptions[] = {
    {"--steam-path", "steam-path"}, {"--prefer", "prefer"},         {"--collection", "collection"},
    {"--deck", "deck"},             {"--controller", "controller"}, {"--genre", "genre"},
    {"--min-review", "min-review"}, {"--players", "players"},       {"--sort", "sort"},
    {"--language", "language"},     {"--achievements", "achievements"}, {"--library", "library"}, {"--tag", "tag"},
};

// A player's mistake on the command line: the words as given are passed
// over and the program runs. Steam's Launch Options (a Steam Deck's way to
// give options) show no standard error: the window says it first, as a
// settings card; standard error and the log say it too.
void PassOver(const std::string& given, TPhrase why) {
  // TRANSLATORS: an option of the command line (or of Steam's Launch
  // Options) is not used: %1$s is what was given, as given (never translate
  // it), %2$s why.
  const TPhrase phrase(VX_N("Command line: passed over \"%1$s\": %2$s"), {QuotedLine(given), std::move(why)});
  std::fprintf(stderr, "vorlamix: %s\n", phrase.English().c_str());
  SayAboutSettings(phrase);
}

std::string QuotedWord(std::string_view word) { return "'" + QuotedLine(word) + "'"; }

// Why an unknown word is no option, with the one meant when one is near.
TPhrase NoOption(const std::string& word) {
  // Only a word that starts with a dash is compared with the option names; a stray plain word goes
  // straight to the general answer below.
  if (word.starts_with("-"))
    if (const std::string near = NearestWord(word, OptionNames); !near.empty())
      // TRANSLATORS: %1$s is the word given, %2$s the nearest option
      // ("--players"), as it must be typed: never translate it.
      return TPhrase(VX_N("%1$s is no option: did you mean %2$s?"), {QuotedWord(word), near});
  // TRANSLATORS: %s is the word given; --help is typed as it is.
  return TPhrase(VX_N("%s is no option (see --help)"), {QuotedWord(word)});
}

} // namespace

TParse ParseOptions(const std::vector<std::string>& args, TOptions& options) {
  options.Store = DefaultStoreBase;
  for (size_t i = 0; i < args.size(); ++i) {
    // "--name=value" is "--name value", as GNU programs take it.
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    if (arg == "-h") arg = "--help";
    if (arg == "-V") arg = "--version";
    const auto setting = std::find_if(std::begin(SettingOptions), std::end(SettingOptions),
                                      [&](const auto& option) { return arg == option.first; });
    const bool takesValue = arg == "--store" || arg == "--frames" || arg == "--screenshot" ||
                            setting != std::end(SettingOptions);
    if (arg == "--help" || arg == "--version") {
      if (inlineValue) return Fail(arg + " takes no value");
      if (arg == "--help") std::fputs(UsageText().c_str(), stdout);
      else std::puts("Vorlamix " VORLAMIX_VERSION);
      return TParse::Exit;
    }
    // The switches, each with a word for on and one for off; "--NAME=no"
    // (yes/no, true/false, on/off, 1/0) sets it either way too. The last one
    // given counts, so the command line overrides the settings file both ways.
    struct TSwitch {
      const char* On;
      const char* Off;
      std::optional<bool> TOptions::*Field;
    };
    static constexpr TSwitch Switches[] = {{"--offline", "--online", &TOptions::Offline},
                                           {"--no-repeat", "--repeat", &TOptions::NoRepeat},
                                           {"--fullscreen", "--no-fullscreen", &TOptions::Fullscreen},
                                           {"--confirm", "--no-confirm", &TOptions::Confirm},
                                           {"--not-installed", "--installed-only", &TOptions::NotInstalled}};
    if (const auto found = std::find_if(std::begin(Switches), std::end(Switches),
                                        [&](const TSwitch& s) { return arg == s.On || arg == s.Off; });
        found != std::end(Switches)) {
      std::optional<bool> on = arg == found->On;
      if (inlineValue) {
        const auto word = ParseSwitch(*inlineValue);
        if (!word) {
          PassOver(args[i], SettingTrouble(std::string_view(found->On).substr(2), *inlineValue));
          continue;
        }
        on = *on == *word;
      }
      options.*found->Field = on;
      continue;
    }
    if (!takesValue) {
      // An unknown option's next word, when it is no option itself, is
      // taken as its value ("--plyers coop"): passed over with it, rather
      // than said again as a stray word of its own.
      std::string given = args[i];
      if (arg.starts_with("-") && !inlineValue && i + 1 < args.size() && !args[i + 1].starts_with("-"))
        given += " " + args[++i];
      PassOver(given, NoOption(arg));
      continue;
    }
    if (!inlineValue && i + 1 >= args.size()) {
      if (setting == std::end(SettingOptions)) return Fail(arg + " needs a value");
      // TRANSLATORS: %s is an option, as it is typed ("--deck").
      PassOver(args[i], TPhrase(VX_N("%s needs a value"), {arg}));
      continue;
    }
    const std::string value = inlineValue ? *inlineValue : args[++i];
    // What was given, as given, to quote when it is passed over.
    const std::string given = inlineValue ? args[i] : arg + " " + value;
    const auto passOverValue = [&] {
      TPhrase why = SettingTrouble(setting->second, value);
      // Taken by the file (a list split by commas) but one value at a time here.
      // TRANSLATORS: %s is an option, as it is typed ("--genre"): a list
      // such as "RPG, Indie" is given as "--genre RPG --genre Indie".
      if (why.Empty()) why = TPhrase(VX_N("%s takes one value at a time: give it once for each"), {arg});
      PassOver(given, std::move(why));
    };
    if (arg == "--steam-path") {
      if (value.empty()) {
        PassOver(given, TPhrase(VX_N("%s needs a value"), {arg}));
        continue;
      }
      options.SteamPath = value;
    } else if (arg == "--store") {
      options.Store = StreamAddress(value);
      if (options.Store.empty()) return Fail("--store takes an http:// or https:// address, not '" + value + "'");
    } else if (arg == "--frames") {
      int n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (error != std::errc() || end != value.data() + value.size() || n < 1)
        return Fail("--frames takes a whole number of at least 1, not '" + value + "'");
      options.Frames = n;
    } else if (arg == "--prefer") {
      if (!ParsePrefer(value)) passOverValue();
      else options.Prefer = value;
    } else if (arg == "--collection") {
      options.Collection = value;
    } else if (arg == "--language") {
      if (!KnownLanguage(value, ShippedCatalog)) passOverValue();
      else options.Language = value;
    } else if (arg == "--deck") {
      if (!ParseDeckFilter(value)) passOverValue();
      else options.Deck = value;
    } else if (arg == "--controller") {
      if (!ParseControllerFilter(value)) passOverValue();
      else options.Controller = value;
    } else if (arg == "--genre") {
      if (!GenreId(value)) passOverValue();
      else options.Genres.push_back(value);
    } else if (arg == "--tag") {
      // Named in English or the window's language, which is not chosen yet:
      // the words are read once it is.
      options.Tags.push_back(value);
    } else if (arg == "--players") {
      if (!ParsePlayers(value)) passOverValue();
      else options.Players.push_back(value);
    } else if (arg == "--achievements") {
      if (!ParseAchievementsFilter(value)) passOverValue();
      else options.Achievements = value;
    } else if (arg == "--library") {
      if (!ParseLibraryFilter(value)) passOverValue();
      else options.Library = value;
    } else if (arg == "--sort") {
      if (!ParseListOrder(value)) passOverValue();
      else options.Sort = value;
    } else if (arg == "--min-review") {
      const auto percent = ParseMinReview(value);
      if (!percent) passOverValue();
      else options.MinReview = percent;
    } else {
      options.Screenshot = value;
    }
  }
  if (!options.Screenshot.empty() && options.Frames == 0) return Fail("--screenshot goes with --frames");
  return TParse::Run;
}

} // namespace vorlamix
