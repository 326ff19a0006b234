#include "games/SteamApp.h"
#include "platform/FileSys.h"
#include "platform/Text.h"
#include "steamlib/PraserAcfVdf.h"

#include <bitset>

namespace vorlamix {

std::vector<std::string> LibraryFolders;
int LibraryFolderCount = 1;
std::vector<std::string> ManifestFiles;
int ManifestCount = 0;
std::string SteamPath;
TSharedText StatusText;
std::atomic<uint8_t> ScanFinished{0};

void CreateScanGlobals() {
  LibraryFolders.assign(LibraryFolderSlots, std::string());
  ManifestFiles.assign(ManifestFileSlots, std::string());
  LibraryFolderCount = 1;
  ManifestCount = 0;
  EntryList.clear();
}

namespace {

// Slot n of LibraryFolders, when n fits. The count grows once per slot
// taken by this scan, so it never passes the number of slots however many
// entries (repeated, or numbered past the slots) the list holds.
void TakeLibrary(int number, std::string_view folder, std::bitset<LibraryFolderSlots>& taken) {
  if (number < 1 || number >= LibraryFolderSlots) return;
  LibraryFolders[static_cast<size_t>(number)] = std::string(folder);
  if (!taken.test(static_cast<size_t>(number))) ++LibraryFolderCount;
  taken.set(static_cast<size_t>(number));
}

} // namespace

void PraserAcfVdf::CreateSteamList() {
  TSteamApp::DeleteGameList();
  ReadLibraryFolders();
  ReadAppmanifestList();
  for (int i = 0; i < ManifestCount; ++i) {
    Read(ManifestFiles[static_cast<size_t>(i)]);
    // Each manifest stands alone: one that cannot be read, or names no app,
    // makes no game (rather than the game of the manifest before it again).
    bool hasAppId = false;
    int appId = 0;
    std::string appName;
    for (const PraserAcfVdf& entry : EntryList) {
      if (entry.VarName == "appid") {
        appId = ToInt(entry.VarEntry);
        hasAppId = true;
      } else if (entry.VarName == "name") {
        appName = std::string(entry.VarEntry);
      }
    }
    if (hasAppId) TSteamApp::Create(appId, appName);
  }
  StatusText.Set("Steam Games Found(" + std::to_string(ManifestCount) + ")");
  LibraryFolderCount = 1;
  ManifestCount = 0;
  ScanFinished.store(1, std::memory_order_release);
}

int PraserAcfVdf::ReadLibraryFolders() {
  LibraryFolders[0] = SteamPath;
  const std::string listPath = SteamPath + "\\steamapps\\libraryfolders.vdf";
  if (FileType(listPath) == 0) return 0;
  Read(listPath);
  std::bitset<LibraryFolderSlots> taken;
  for (const PraserAcfVdf& entry : EntryList) {
    // The old list: numbered keys standing directly in the top-level section
    // name library folders. The current one: numbered sub-sections, each
    // with its folder under "path".
    if (entry.UnderTree.empty()) {
      if (const int number = ToInt(entry.VarName); number >= 1) TakeLibrary(number, entry.VarEntry, taken);
    } else if (entry.VarName == "path") {
      if (const int number = ToInt(entry.UnderTree); number >= 1) TakeLibrary(number, entry.VarEntry, taken);
    }
  }
  return 0;
}

std::string PraserAcfVdf::GetLibraryFolders(int index) {
  Print("Entrys:" + std::to_string(LibraryFolderCount));
  if (index < 0 || index >= LibraryFolderSlots) return {};
  return LibraryFolders[static_cast<size_t>(index)];
}

int PraserAcfVdf::ReadAppmanifestList() {
  int skipped = 0;
  for (int i = 0; i < LibraryFolderCount; ++i) {
    const std::string& folder = LibraryFolders[static_cast<size_t>(i)];
    const auto listing = ReadDir(folder + "\\steamapps");
    Print("Read Steam Games Folder: " + folder);
    if (!listing) continue;
    for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) {
      if (name == "." || name == ".." || name.find(".acf") == std::string::npos) continue;
      if (ManifestCount >= ManifestFileSlots) {
        ++skipped;
        continue;
      }
      ManifestFiles[static_cast<size_t>(ManifestCount++)] = folder + "\\steamapps\\" + name;
    }
  }
  if (skipped > 0) Print("Too many app manifests: " + std::to_string(skipped) + " skipped");
  return 0;
}

} // namespace vorlamix
