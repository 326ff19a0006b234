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
  std::optional<int> MinReview;          // --min-review N
  std::vector<std::string> Players;      // --players WHO, once for each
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

// Fills `options`; prints help or version (TParse::Exit), or one line on
// standard error (TParse::Error) for an unknown option or a bad value.
TParse ParseOptions(const std::vector<std::string>& args, TOptions& options);

// "http://host:port/x" -> "http::host:port/x", the same for https; "" when the
// address is neither.
std::string StreamAddress(const std::string& url);

} // namespace vorlamix
