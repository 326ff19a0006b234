// Where Vorlamix looks for Steam and keeps its own files is each system's
// own: the window's "no Steam found" text and --help name this system's
// folders, never another's.
#include "app/Options.h"
#include "app/Startup.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "platform/FileSys.h"
#include "platform/Translate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorlamix {
namespace {

// What would show on another system: its folders and the variables that name them.
#if defined(_WIN32)
constexpr const char* OtherSystems[] = {"Library/", "XDG_", "~/.config", "~/.cache", "~/.steam", ".local/share"};
#elif defined(__APPLE__)
constexpr const char* OtherSystems[] = {"XDG_", "~/.config", "~/.cache", "~/.steam", ".local/share", "APPDATA", "Flatpak", ".var/app", "snap"};
#else
constexpr const char* OtherSystems[] = {"Library/", "APPDATA", "macOS", "Windows"};
#endif

TEST(Places, TheNoSteamTextNamesThisSystemsFoldersOnly) {
  const std::string home = GetEnv("HOME");
  ASSERT_FALSE(home.empty());
  SteamPath.clear();
  const std::string message = NoSteamMessage();
  ASSERT_FALSE(message.empty());
  for (const char* other : OtherSystems)
    EXPECT_EQ(message.find(other), std::string::npos) << "expected no '" << other << "', got: " << message;
  for (const std::string& place : SteamPlaces()) {
    EXPECT_NE(message.find(ShownPath(place)), std::string::npos) << place << " in: " << message;
    for (const char* other : OtherSystems) EXPECT_EQ(place.find(other), std::string::npos) << place;
  }
#if !defined(_WIN32)
  EXPECT_FALSE(SteamPlaces().empty());
#endif
}

TEST(Places, HelpNamesThisSystemsSettingsAndCacheFolders) {
  TOptions options;
  testing::internal::CaptureStdout();
  ASSERT_EQ(ParseOptions({"--help"}, options), TParse::Exit);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* other : OtherSystems)
    EXPECT_EQ(help.find(other), std::string::npos) << "expected no '" << other << "' in --help";
#if defined(_WIN32)
  for (const char* own : {"%APPDATA%\\Vorlamix", "%LOCALAPPDATA%\\Vorlamix\\cache"})
#elif defined(__APPLE__)
  for (const char* own : {"~/Library/Application Support/Vorlamix", "~/Library/Caches/Vorlamix"})
#else
  for (const char* own : {"~/.config/vorlamix", "~/.cache/vorlamix"})
#endif
    EXPECT_NE(help.find(own), std::string::npos) << "expected '" << own << "' in --help";
}

#if !defined(_WIN32)
// The window speaks the language of the Steam whose folder was found: a
// native registry.vdf left behind does not speak for the Flatpak's Steam.
TEST(Places, TheWindowSpeaksTheLanguageOfTheSteamFound) {
  const std::filesystem::path home(GetEnv("HOME"));
  const std::filesystem::path flatpak = home / ".var/app/com.valvesoftware.Steam";
  const auto registry = [](const char* language) {
    return std::string("\"Registry\" { \"HKCU\" { \"Software\" { \"Valve\" { \"Steam\" { \"language\" \"") + language +
           "\" } } } } }\n";
  };
  std::filesystem::create_directories(home / ".steam");
  std::filesystem::create_directories(flatpak / ".steam");
  std::filesystem::create_directories(flatpak / ".local/share/Steam");
  ASSERT_TRUE(ReplaceFile((home / ".steam/registry.vdf").string(), registry("german")));
  ASSERT_TRUE(ReplaceFile((flatpak / ".steam/registry.vdf").string(), registry("schinese")));
  SteamPath = (flatpak / ".local/share/Steam").string();
  testing::internal::CaptureStdout();
  ChooseWindowLanguage(TSettings{});
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(LanguageInUse(), "zh_CN") << log;
  ASSERT_TRUE(UseLanguage("en", ""));
  SteamPath.clear();
  std::filesystem::remove_all(home / ".steam");
  std::filesystem::remove_all(home / ".var");
}
#endif

} // namespace
} // namespace vorlamix
