#pragma once
#include "app/Options.h"
#include "games/Settings.h"
#include "platform/Input.h"
#include "platform/Stream.h"

#include <vector>

namespace vorlamix {

// The window's language: --language or vorlamix.conf, else Steam's (from the
// registry.vdf of the Steam at SteamPath, found first), else the system's,
// else English; one line of the log says which and whence. A catalog refused
// is said in the window too, which then speaks English.
void ChooseWindowLanguage(const TSettings& settings);
// Gives every global its first value, reads the Steam folder, loads the
// fonts, the background and the music, starts the music and opens the
// window; `settings` are the settings file's with the command line over them.
// False (with the reason on standard error) when no window opens.
bool Startup(const TOptions& options, TSettings& settings);
// The store is asked over HTTPS, checked against the system's CA
// certificates: with none found (`ca`), it is left out as with --offline,
// and the window says so. False when it was left out.
bool CheckStoreCertificates(const TCaCertificates& ca);
// Installs the --frames / --screenshot hooks around every presented frame.
void InstallFrameLimit(const TOptions& options);
// Where Steam is installed when the registry does not say (per system).
std::string DefaultSteamPath();
// Where DefaultSteamPath looks, in its order (none on Windows, where the
// registry says).
std::vector<std::string> SteamPlaces();
// While no Steam installation is found (no folder at SteamPath): what the
// window says of it, the same on the card, the empty strip, the empty list
// and at Start. "" while there is one.
std::string NoSteamMessage();
// The same in at most `maxLines` lines of `width` px in the current font:
// the folders looked in shortened to what fits ("and 5 more: see Notices").
std::vector<std::string> NoSteamLines(int width, int maxLines);

// Starts the first scan and runs frames for ever.
[[noreturn]] void MainLoop(const TSettings& settings);
// One frame of the main loop, from clearing to the Escape test.
void RunFrame(const TSettings& settings);
// Starts a library scan on a thread of its own.
void StartScan(const TPickSettings& pick);
// The music off from the start (kept so last time), without the line a
// toggle prints.
void MuteAtStart();

} // namespace vorlamix
