// Every file the program reads where a regular file belongs, met by a FIFO
// with no writer, a folder or a device: refused at once, with the neutral
// value, never a read that waits for good or runs without end.
#include "games/Pick.h"
#include "games/PictureCache.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "registry/Registry.h"
#include "steamlib/AppInfo.h"
#include "steamlib/PraserAcfVdf.h"
#include "steamlib/Shortcuts.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace vorlamix {
namespace {

enum class TKind { Fifo, Folder, Device };

const char* KindName(TKind kind) {
  switch (kind) {
  case TKind::Fifo: return "a FIFO";
  case TKind::Folder: return "a folder";
  case TKind::Device: return "a device";
  }
  return "";
}

// Puts something that is no regular file at `path`. The device is reached
// through a link to /dev/zero, which reads without end.
void Make(TKind kind, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  switch (kind) {
  case TKind::Fifo:
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    break;
  case TKind::Folder:
    std::filesystem::create_directory(path);
    break;
  case TKind::Device:
    std::filesystem::create_symlink("/dev/zero", path);
    break;
  }
}

// One reader: where in the sandbox the odd file goes, and the reading,
// true when it came back with its neutral value.
struct TReader {
  const char* Name;
  std::string Relative; // below the sandbox root
  std::function<bool(const test::TTempDir& root, const std::string& path)> ReadsNothing;
};

std::string ConfigFile(const std::string& name) { return UserConfigFolder() + "/" + name; }

TEST(NotARegularFile, EveryReaderRefusesItAtOnce) {
  const std::string config = UserConfigFolder();
  const TReader readers[] = {
      {"a manifest or libraryfolders.vdf", "steamapps/appmanifest_5.acf",
       [](const test::TTempDir&, const std::string& path) {
         PraserAcfVdf::Read(path);
         return EntryList.empty();
       }},
      {"appinfo.vdf", "appcache/appinfo.vdf",
       [](const test::TTempDir&, const std::string& path) { return !ReadAppCommonFile(path, {5}); }},
      {"shortcuts.vdf", "userdata/1/config/shortcuts.vdf",
       [](const test::TTempDir&, const std::string& path) { return !ReadShortcutsFile(path); }},
      {"localconfig.vdf and the collections", "any.vdf",
       [](const test::TTempDir&, const std::string& path) { return !LoadFileBytes(path); }},
      {"Steam's picture cache", "appcache/librarycache/5/header.jpg",
       [](const test::TTempDir& root, const std::string&) {
         return !LoadFileBeneath(root.Path().string(), "appcache\\librarycache\\5\\header.jpg", 1 << 20);
       }},
      {"Vorlamix's picture cache", "cache/5.jpg",
       [](const test::TTempDir& root, const std::string&) { return !TPictureCache(root / "cache").Load(5); }},
      {"the registry hive", "hive.txt",
       [](const test::TTempDir&, const std::string& path) {
         setenv("VORLAMIX_REGISTRY", path.c_str(), 1);
         const std::string value = ReadRegistryValue(HKEY_CURRENT_USER_, "Software\\Valve\\Steam\\", "SteamPath", "none", 0);
         unsetenv("VORLAMIX_REGISTRY");
         return value == "none";
       }},
  };
  for (const TKind kind : {TKind::Fifo, TKind::Folder, TKind::Device})
    for (const TReader& reader : readers) {
      const test::TTempDir root;
      const std::string path = root / reader.Relative;
      Make(kind, path);
      const test::TWatchdog watchdog(std::chrono::seconds(20), std::string(reader.Name) + " as " + KindName(kind));
      EXPECT_TRUE(reader.ReadsNothing(root, path)) << reader.Name << " read " << KindName(kind);
    }
}

// The player's own files: the lists and the settings. A list that is no
// file is said and not used; the settings are passed over.
TEST(NotARegularFile, ThePlayersFilesAreRefusedAndSaid) {
  for (const TKind kind : {TKind::Fifo, TKind::Folder, TKind::Device})
    for (const char* name : {"never-pick.txt", "last-picks.txt", "vorlamix.conf"}) {
      std::filesystem::remove_all(UserConfigFolder());
      Make(kind, ConfigFile(name));
      const test::TWatchdog watchdog(std::chrono::seconds(20), std::string(name) + " as " + KindName(kind));
      testing::internal::CaptureStdout();
      NeverPick = {1};
      RecentPicks = {1};
      LoadNeverPick();
      LoadRecentPicks();
      const TSettings settings = LoadSettings();
      const std::string printed = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(NeverPick.empty()) << name << " as " << KindName(kind);
      EXPECT_TRUE(RecentPicks.empty()) << name << " as " << KindName(kind);
      EXPECT_EQ(settings.Pick.Prefer, TPrefer::Uniform);
      EXPECT_NE(printed.find("cannot be read: not used"), std::string::npos) << name << " as " << KindName(kind) << ": " << printed;
    }
  std::filesystem::remove_all(UserConfigFolder());
}

} // namespace
} // namespace vorlamix
