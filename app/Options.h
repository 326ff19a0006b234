#pragma once
// The command line. Without options the program runs as it always has.
#include <optional>
#include <string>
#include <vector>

namespace vorlamix {

struct TOptions {
  std::optional<std::string> SteamPath; // --steam-path DIR
  std::string Store;                    // --store URL, in stream form
  int Frames = 0;                       // --frames N: end after N frames (0: never)
  std::string Screenshot;               // --screenshot FILE: the last of those frames
  // The switches: set on or off on the command line, else nothing (the
  // settings file's value, or the default, then holds).
  std::optional<bool> Offline;          // --offline / --online: pictures from the caches only
  std::string Prefer;                   // --prefer unplayed|stale|uniform ("" when not given)
  std::optional<std::string> Collection; // --collection NAME
  std::string Deck;                      // --deck verified|playable ("" when not given)
  std::string Controller;                // --controller full|partial ("" when not given)
  std::vector<std::string> Genres;       // --genre NAME, once for each
  std::vector<std::string> Tags;         // --tag NAME, once for each
  std::optional<int> MinReview;          // --min-review N
  std::vector<std::string> Players;      // --players WHO, once for each
  std::string Achievements;              // --achievements unfinished|any ("" when not given)
  std::string Library;                   // --library sd|PATH ("" when not given)
  std::optional<bool> NoRepeat;          // --no-repeat / --repeat
  std::string Sort;                      // --sort name|newest ("" when not given)
  std::optional<bool> Fullscreen;        // --fullscreen / --no-fullscreen
  std::optional<bool> Confirm;           // --confirm / --no-confirm
  std::optional<bool> NotInstalled;      // --not-installed / --installed-only
  std::string Language;                  // --language CODE ("" when not given)
};

enum class TParse { Run, Exit, Error };

struct TSettings;
// The settings file's values with the command line's over them: an option
// given, on or off, has the last word; one not given leaves the file's.
TSettings WithOptions(TSettings settings, const TOptions& options);

// Fills `options`; prints help or version (TParse::Exit). A player's mistake
// (an unknown option or word, a bad value for an option vorlamix.conf takes
// too) is passed over and said as one in vorlamix.conf is: a settings
// notice, with the option or word meant when one is near, and a line on
// standard error; the rest runs (TParse::Run). A bad value for --store,
// --frames or --screenshot, the scripts' options, is one line on standard
// error and TParse::Error.
TParse ParseOptions(const std::vector<std::string>& args, TOptions& options);

// This system's own settings folder and cache as --help names them
// ("$XDG_CONFIG_HOME/vorlamix or ~/.config/vorlamix"): each system's file
// (steampath_*.cpp) names its own, never another's.
std::string SettingsFolderHelp();
std::string CacheFolderHelp();

// "http://host:port/x" -> "http::host:port/x", the same for https; "" when the
// address is neither.
std::string StreamAddress(const std::string& url);

} // namespace vorlamix
