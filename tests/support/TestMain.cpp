// The test programs' entry: before any test runs, the user's folders (home,
// cache, config, temporary) point into a fresh folder of this run's own, so
// no test can touch the real ones; the folder goes when the run ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

std::filesystem::path MakeSandbox() {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("vorlamix-run-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
  std::fprintf(stderr, "no sandbox folder could be made\n");
  std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
  const std::filesystem::path sandbox = MakeSandbox();
  for (const char* sub : {"home", "cache", "config", "tmp", "localappdata"}) std::filesystem::create_directory(sandbox / sub);
  SetEnv("HOME", (sandbox / "home").string());
  SetEnv("XDG_CACHE_HOME", (sandbox / "cache").string());
  SetEnv("XDG_CONFIG_HOME", (sandbox / "config").string());
  SetEnv("LOCALAPPDATA", (sandbox / "localappdata").string());
  SetEnv("TMPDIR", (sandbox / "tmp").string());
  SetEnv("temp", (sandbox / "tmp").string());
  // Headless, however the run was started: an offscreen window with the
  // software renderer and a dummy sound card. (Set here rather than by CTest,
  // whose discovered tests would take only the first of several variables.)
  SetEnv("SDL_VIDEODRIVER", "offscreen");
  SetEnv("SDL_RENDER_DRIVER", "software");
  SetEnv("SDL_AUDIODRIVER", "dummy");
#ifndef _WIN32
  unsetenv("VORLAMIX_REGISTRY");
#endif
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(sandbox, ignored);
  return result;
}
