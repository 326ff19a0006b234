#pragma once
// The library scan: Steam's library folders, their app manifests, and the
// game records made from them. It runs on a worker thread of its own.
#include "platform/SharedText.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlamix {

struct TPickSettings;

inline constexpr int LibraryFolderSlots = 99;
inline constexpr int ManifestFileSlots = 99999;

// A whole library scan; the scan thread's entry. `pick`: the collection to
// look for and whether games not installed join.
void CreateSteamList(const TPickSettings& pick);

// What the window says while no Steam installation is found, whole: where it
// was looked for (`lookedIn`, the usual places when none was named; the
// named folder otherwise) and how to name it, with where vorlamix.conf is.
// `shownPlaces` of the folders looked in are named (home as "~"), the rest
// counted: "in ~/.steam/steam and 5 more: see Notices".
std::string NoSteamText(const std::vector<std::string>& lookedIn, size_t shownPlaces = SIZE_MAX);
// Fills LibraryFolders from the Steam folder and its libraryfolders.vdf.
// Always 0.
int ReadLibraryFolders();
// Prints the number of library folders and gives the one in slot `index`
// ("" outside the slots).
std::string GetLibraryFolders(int index);
// Fills ManifestFiles with every "*.acf*" of every library's steamapps
// folder. Always 0.
int ReadAppmanifestList();

// The scan thread's alone while a scan runs (the ScanFinished gate keeps two
// scans apart).
extern std::vector<std::string> LibraryFolders; // slot 0 is SteamPath
extern int LibraryFolderCount;
extern std::vector<std::string> ManifestFiles;
extern int ManifestCount;
extern std::string SteamPath;

// Shared with the main thread.
extern TSharedText StatusText;
// 1 once a scan has ended and no other has started since. The scan sets it
// (release) after every other write; the main loop reads it (acquire).
extern std::atomic<uint8_t> ScanFinished;

// Makes the start-up state of the scan's globals: the arrays at their full
// capacity, every count at its first value.
void CreateScanGlobals();

} // namespace vorlamix
