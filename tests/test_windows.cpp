// Windows only: the batch-file launch through the command processor, and the
// executable's resources, checked from the built executable itself.
#include "games/Launch.h"
#include "platform/FileSys.h"
#include "platform/Process.h"
#include "platform/Stream.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>
#include <vector>
#include <windows.h>
#undef ReplaceFile // windows.h names its own (ReplaceFileA)

namespace vorlamix {
namespace {

// A path in UTF-8, as the program keeps every path (path::string() would
// give the system's code page, which cannot hold every name).
std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Writes `bytes` to `name` in `folder`; gives the file's path in UTF-8.
std::string WriteIn(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
  const std::filesystem::path path = folder / name;
  FILE* f = _wfopen(path.wstring().c_str(), L"wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return Utf8Of(path);
}

// The launch with the temporary folder given the name `tempName`, and a
// marker target in a plain folder beside it.
void LaunchIn(const std::wstring& tempName) {
  const std::string shown = Utf8Of(tempName);
  const test::TWatchdog watchdog(std::chrono::seconds(60), "the launch from a temporary folder \"" + shown + "\"");
  const test::TTempDir base;
  const std::filesystem::path temp = base.Path() / tempName, target = base.Path() / "target";
  std::filesystem::create_directories(temp);
  std::filesystem::create_directories(target);
  _wputenv_s(L"temp", temp.wstring().c_str());
  EXPECT_EQ(TempFolder(), Utf8Of(temp)) << "the variable is read wide, whatever the code page";
  const std::string ran = Utf8Of(target / "ran.txt"), half = Utf8Of(target / "ran.tmp");
  // The target is a batch file of our own, so what `start` opens is known
  // and local: it leaves a mark that the whole route ran. The mark appears
  // by a rename once it is written and closed, so the test never removes a
  // file that the marker still holds.
  const std::string marker =
      WriteIn(target, "marker.bat", "@echo ran> \"" + half + "\"\r\n@move /y \"" + half + "\" \"" + ran + "\" >nul\r\n");
  EXPECT_NE(OpenUrl(marker).Poll(), THandOver::TState::Failed);
  const auto batch = LoadFileBytes(Utf8Of(temp / "ExecFile.bat"));
  ASSERT_TRUE(batch) << "no ExecFile.bat in " << shown;
  EXPECT_EQ(std::string(batch->begin(), batch->end()),
            "@ECHO off\r\nset temp_path=\"" + marker + "\"\r\nstart \"\" %temp_path%\r\n");
  bool marked = false;
  for (int i = 0; i < 200 && !marked; ++i) {
    marked = FileType(ran) == 1;
    if (!marked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(marked) << "the batch file's start command did not run the target with the temporary folder " << shown;
  _wputenv_s(L"temp", L"");
}

TEST(WindowsLaunch, OpenUrlWritesTheBatchFileAndRunsItThroughTheCommandProcessor) { LaunchIn(L"plain"); }

// A user folder such as "Tom (Work)", "R&D", "100%OS%x" (cmd expands %...%
// in what it reads) or one beyond the code page ("Łukasz", "Пример"): the
// batch file is written there and run all the same.
TEST(WindowsLaunch, ATemporaryFolderOfAnyNameStillLaunches) {
  for (const wchar_t* name : {L"Tom (Work)", L"R&D", L"two words", L"100%OS%x", L"\u0141ukasz", L"\u041F\u0440\u0438\u043C\u0435\u0440"})
    LaunchIn(name);
}

// The command processor is a child the launch holds: it gives its exit code
// when it ends, and a batch file that never ends costs the caller the time
// it was given, not more.
TEST(WindowsLaunch, TheCommandProcessorIsWaitedForWithinItsBound) {
  const test::TWatchdog watchdog(std::chrono::seconds(60), "the bounded wait for the command processor");
  const test::TTempDir dir;
  WriteIn(dir.Path(), "three.bat", "@exit /b 3\r\n");
  const TRunResult three = RunBatchFile(dir.Path().string(), "three.bat", 20000);
  EXPECT_TRUE(three.Started) << three.Error;
  EXPECT_TRUE(three.Ended) << three.Error;
  EXPECT_EQ(three.ExitCode, 3u);

  WriteIn(dir.Path(), "forever.bat", "@echo off\r\n:again\r\ngoto again\r\n");
  const TRunResult forever = RunBatchFile(dir.Path().string(), "forever.bat", 500);
  EXPECT_TRUE(forever.Started) << forever.Error;
  EXPECT_FALSE(forever.Ended) << "a batch file that loops for good ended by itself";
  EXPECT_NE(forever.Error.find("still running after 500 ms"), std::string::npos) << forever.Error;
  if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, forever.ProcessId)) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
}

// The command processor ran but failed (the file not found, `start`
// refused): its exit code is said, and the launch is not taken as done.
TEST(WindowsLaunch, ACommandProcessorThatFailsIsSaid) {
  const test::TWatchdog watchdog(std::chrono::seconds(60), "a failing batch file");
  const test::TTempDir dir;
  const std::string batch = Utf8Of(dir.Path() / "ExecFile.bat");
  const std::vector<std::string> fails{"@exit /b 5"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(LaunchThroughBatchFile(batch, fails, "steam://rungameid/620").Poll(), THandOver::TState::Failed);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("ended with exit code 5"), std::string::npos) << said;
  const std::vector<std::string> works{"@exit /b 0"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(LaunchThroughBatchFile(batch, works, "steam://rungameid/620").Poll(), THandOver::TState::Done);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// With NoDefaultCurrentDirectoryInExePath set, cmd does not look in the
// current folder for a bare name: the file is named with its folder, ".\".
TEST(WindowsLaunch, TheBatchFileRunsWhereCmdSearchesNoCurrentFolder) {
  _wputenv_s(L"NoDefaultCurrentDirectoryInExePath", L"1");
  LaunchIn(L"nodefault");
  _wputenv_s(L"NoDefaultCurrentDirectoryInExePath", L"");
}

// A working folder that is not there: the command processor cannot start,
// and the reason names the call that refused.
TEST(WindowsLaunch, ACommandProcessorThatCannotStartSaysWhy) {
  const test::TTempDir dir;
  const TRunResult run = RunBatchFile((dir.Path() / "missing").string(), "ExecFile.bat", 1000);
  EXPECT_FALSE(run.Started);
  EXPECT_NE(run.Error.find("CreateProcessW failed"), std::string::npos) << run.Error;
}

// Steam keeps a manifest open for writing while it updates a game: reading it
// must share that.
// A library folder as the player types it and as Steam writes it: one
// folder, whatever the case and separators; a fixed drive is no SD card.
TEST(WindowsFiles, LibraryFoldersCompareAsWindowsNamesThem) {
  const test::TTempDir dir;
  const std::string library = Utf8Of(dir.Path() / "SteamLibrary");
  std::filesystem::create_directories(dir.Path() / "SteamLibrary");
  std::string typed = library;
  std::replace(typed.begin(), typed.end(), '\\', '/');
  std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
  EXPECT_TRUE(SameFolder(library, typed + "/")) << library << " and " << typed;
  EXPECT_TRUE(SameFolder("D:\\Games\\\\SteamLibrary", "d:/games/steamlibrary/"));
  EXPECT_FALSE(SameFolder("D:\\Games", "D:\\Games2"));
  EXPECT_FALSE(OnRemovableStorage(library)) << "Wine's drives are fixed";
  EXPECT_FALSE(OnRemovableStorage("\\\\server\\share\\Games"));
  EXPECT_EQ(HomeExpanded("~/Games"), "~/Games") << "no ~ on Windows";
}

TEST(WindowsFiles, AFileHeldOpenForWritingIsStillRead) {
  const test::TTempDir dir;
  const std::string path = dir.Write("appmanifest_7.acf", "\"AppState\"\n");
  const HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const auto bytes = LoadFileBytes(path);
  CloseHandle(writer);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\"AppState\"\n");
}

// A library folder with letters beyond ASCII, named in UTF-8 as Steam writes
// it into libraryfolders.vdf: found, listed and read.
TEST(WindowsFiles, NonAsciiPathsAreFoundListedAndRead) {
  const test::TTempDir base;
  // Made the way Steam makes it: with the wide calls, in real Unicode.
  const std::wstring wideFolder = base.Path().wstring() + L"\\Biblioth\u00E8que \u6E38\u620F";
  ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((wideFolder + L"\\steamapps").c_str(), nullptr));
  const HANDLE file = CreateFileW((wideFolder + L"\\steamapps\\appmanifest_620.acf").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "\"AppState\"\n", 11, &written, nullptr);
  CloseHandle(file);
  // The same folder as the program names it, in UTF-8.
  const std::string folder = base.Path().string() + "\\Biblioth\xC3\xA8que \xE6\xB8\xB8\xE6\x88\x8F";
  EXPECT_EQ(FileType(folder), 2);
  std::vector<std::string> names;
  auto listing = ReadDir(folder + "\\steamapps");
  ASSERT_TRUE(listing);
  for (std::string name = listing->NextFile(); !name.empty(); name = listing->NextFile()) names.push_back(name);
  EXPECT_NE(std::find(names.begin(), names.end(), "appmanifest_620.acf"), names.end());
  const auto bytes = LoadFileBytes(folder + "\\steamapps\\appmanifest_620.acf");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\"AppState\"\n");
  EXPECT_TRUE(FileInfo(folder + "\\steamapps\\appmanifest_620.acf"));
}

// The reads that refuse links (Steam's picture cache) on Windows: a plain
// file within its bound is read; a folder, a step out of the base or a file
// over its bound is not. (Wine 8 shows no reparse points: its
// CreateSymbolicLinkW answers success and makes nothing, and a Unix link
// reads as a plain file, so the refusal of a link itself is not shown here.)
TEST(WindowsFiles, ReadsBeneathAFolderTakeOnlyPlainFilesWithinTheirBound) {
  const test::TTempDir dir;
  std::filesystem::create_directories(dir.Path() / "cache" / "10" / "header.jpg");
  const std::string plainPath = WriteIn(dir.Path() / "cache", "10_header.jpg", "PLAIN");
  WriteIn(dir.Path(), "outside.jpg", "OUTSIDE");
  const std::string base = Utf8Of(dir.Path());
  const auto plain = LoadFileBeneath(base, "cache\\10_header.jpg", 1 << 20);
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->end()), "PLAIN");
  EXPECT_FALSE(IsLink(plainPath));
  EXPECT_FALSE(LoadFileBeneath(base, "cache\\10_header.jpg", 4)) << "over its size bound";
  EXPECT_FALSE(LoadFileBeneath(base, "cache\\10\\header.jpg", 1 << 20)) << "a folder";
  EXPECT_FALSE(LoadFileBeneath(base + "\\cache", "..\\outside.jpg", 1 << 20)) << "a step out of the base";
}

// The settings folder under a user name beyond the code page: named in
// UTF-8 like every path, so the never-pick list can be kept there.
TEST(WindowsFiles, TheSettingsAndCacheFoldersComeFromWideVariables) {
  const test::TTempDir dir;
  const std::filesystem::path home = dir.Path() / L"\u0141ukasz \u041F\u0440\u0438\u043C\u0435\u0440";
  _wputenv_s(L"APPDATA", (home / "Roaming").wstring().c_str());
  _wputenv_s(L"LOCALAPPDATA", (home / "Local").wstring().c_str());
  EXPECT_EQ(UserConfigFolder(), Utf8Of(home / "Roaming") + "\\Vorlamix");
  EXPECT_EQ(UserCacheFolder(), Utf8Of(home / "Local") + "\\Vorlamix\\cache");
  ASSERT_TRUE(MakeFolders(UserConfigFolder()));
  EXPECT_TRUE(ReplaceFile(UserConfigFolder() + "\\never-pick.txt", "620\n"));
  EXPECT_TRUE(std::filesystem::exists(home / "Roaming" / "Vorlamix" / "never-pick.txt"));
  _wputenv_s(L"APPDATA", L"");
  _wputenv_s(L"LOCALAPPDATA", L"");
}

std::string VersionString(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
  return std::string(value);
}

TEST(WindowsResources, VersionRecordCarriesTheProjectVersion) {
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(self, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(self, 0, size, info.data()));
  for (const char* name : {"FileVersion", "ProductVersion"})
    EXPECT_EQ(VersionString(info, name), VORLAMIX_VERSION) << name;
  EXPECT_EQ(VersionString(info, "CompanyName"), "The Vorlamix developers");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD(VORLAMIX_VERSION_MAJOR) << 16 | VORLAMIX_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionLS, DWORD(VORLAMIX_VERSION_PATCH) << 16);
  for (const char* name : {"Comments", "FileDescription", "ProductName", "OriginalFilename"})
    EXPECT_EQ(VersionString(info, name), "Vorlamix") << name;
}

std::string_view Resource(LPCSTR name, LPCSTR type) {
  const HRSRC found = FindResourceA(nullptr, name, type);
  if (!found) return {};
  const HGLOBAL loaded = LoadResource(nullptr, found);
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

TEST(WindowsResources, IconGroupHoldsTenImagesFrom16To256) {
  const std::string_view group = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6u);
  const auto count = static_cast<uint16_t>(uint8_t(group[4]) | uint8_t(group[5]) << 8);
  EXPECT_EQ(count, 10);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) {
    const int w = uint8_t(group[6 + 14 * i]);
    sizes.push_back(w == 0 ? 256 : w);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
}

TEST(WindowsResources, ManifestAsksForCommonControls6AsInvokerWithoutDpiAwareness) {
  const std::string manifest(Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))); // RT_MANIFEST
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find(">false</dpiAware>"), std::string::npos);
}

} // namespace
} // namespace vorlamix
