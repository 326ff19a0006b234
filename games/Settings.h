#pragma once
// The player's settings file, vorlamix.conf in the user's config folder: one
// "name = value" a line, read once at start-up and handed on as a value; the
// music button keeps its "muted" line there. This is the one place that
// reads or writes it.
#include "games/ListOrder.h"
#include "games/Pick.h"
#include "platform/Translate.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorlamix {

// How the program shows itself: "fullscreen = yes|no", "muted = yes|no"
// (kept by RememberMuted), "sort = newest|name|played".
struct TShowSettings {
  bool Fullscreen = false;
  bool FullscreenSaid = false; // the settings file or the command line said yes or no
  bool Muted = false;
  TListOrder Sort = TListOrder::Newest;
};

// Where Steam's game mode runs the program (a Steam Deck, Big Picture's
// gamepad UI, gamescope's session): `env` reads the environment. The
// variable that told it, or "" outside game mode.
std::string GameModeSeen(const std::function<std::string(std::string_view)>& env);
// Full screen from the start: as the settings said, else in game mode.
bool StartsFullscreen(const TShowSettings& show, std::string_view gameModeSeen);

struct TSettings {
  TPickSettings Pick;
  TShowSettings Show;
  // "steam-path = DIR": the Steam folder, over the registry's and the usual
  // places (a Steam Deck starts Vorlamix from Steam with no arguments). "" for none.
  std::string SteamPath;
  // "offline = yes": pictures from the caches only, the store never asked.
  bool Offline = false;
  // "language = CODE": the window's language, over Steam's ("" for Steam's).
  std::string Language;
  std::string LanguageFrom; // "vorlamix.conf" or "--language"
};

// The player's files (the settings, the lists of ids) are a few KiB; up to
// this size a damaged one (a line of a megabyte) is still read and its damage
// set aside. A larger file is not read, and never written over.
inline constexpr size_t MaxPlayerFileBytes = size_t{4} << 20;

// The defaults with what vorlamix.conf sets over them: "prefer =
// unplayed|stale|uniform", "collection = NAME", "deck = verified|playable",
// "controller = full|partial", "achievements = unfinished|any", "genre =
// NAME" and "players = WHO" (one line
// each, or names split by commas), "min-review = N", "no-repeat", "confirm", "not-installed",
// "offline", "fullscreen" and "muted" (each yes or no), "sort = name|newest". Names are read
// without case, words as --genre's are (case, spaces and dashes aside). A later line
// overrides an earlier one. Unknown lines and values are passed over with a line
// saying so, and the setting or word most like them; a missing file sets nothing.
TSettings LoadSettings();

// Where vorlamix.conf is, or "" when there is no settings folder.
std::string SettingsFilePath();

// Writes "muted = yes|no" into vorlamix.conf: that line alone changes (or is
// added), every other line of the player's stays as it is. A file Vorlamix
// makes itself begins with every setting, commented out, as an example.
void RememberMuted(bool muted);

// A switch's value, in the settings file and after "--name=" on the command
// line: yes/no, true/false, on/off, 1/0.
std::optional<bool> ParseSwitch(std::string_view word);

// What the settings file says of a line "key = value" it would not use at
// all ("'great' is not known (verified or playable)", with "did you mean"
// for a near miss); an empty phrase for one it would use, even in part. The
// command line says its own mistakes in the same words.
TPhrase SettingTrouble(std::string_view key, std::string_view value);

// The word of `words` (split by commas, "or" and spaces) a mistyped one
// most likely meant: two letters off at most, and less than half the word;
// "" when none is that near. Case, spaces and dashes do not count.
std::string NearestWord(std::string_view typed, std::string_view words);

} // namespace vorlamix
