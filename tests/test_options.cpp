#include "app/Options.h"

#include "Version.h"

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

TEST(Options, ValuesAreTakenAndAddressesTurnedIntoStreamForm) {
  TOptions options;
  ASSERT_EQ(ParseOptions({"--steam-path", "/games/Steam", "--store", "http://127.0.0.1:8080/", "--frames", "3",
                          "--screenshot", "shot.png", "--offline"},
                         options),
            TParse::Run);
  EXPECT_TRUE(options.Offline);
  EXPECT_EQ(options.SteamPath, "/games/Steam");
  EXPECT_EQ(options.Store, "http::127.0.0.1:8080");
  EXPECT_EQ(options.Frames, 3);
  EXPECT_EQ(options.Screenshot, "shot.png");

  TOptions defaults;
  ASSERT_EQ(ParseOptions({}, defaults), TParse::Run);
  EXPECT_EQ(defaults.Store, "https::store.steampowered.com");
  EXPECT_FALSE(defaults.SteamPath);
  EXPECT_EQ(defaults.Frames, 0);
  EXPECT_FALSE(defaults.Offline);
}

TEST(Options, BadCommandLinesSayWhatIsWrongOnOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames", "-1"},
      {"--store", "ftp://host"}, {"--store", "store.steampowered.com"}, {"--screenshot", "x.png"},
      {"--offline=yes"}, {"--frames="}, {"--bogus=1"}, {"-x"},
  };
  for (const auto& args : bad) {
    TOptions options;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParseOptions(args, options), TParse::Error) << args[0];
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("vorlamix: ")) << said;
  }
}

TEST(Options, HelpAndVersionEndWithoutRunningInTheirShortFormsToo) {
  for (const char* version : {"--version", "-V"}) {
    TOptions options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions({version}, options), TParse::Exit) << version;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vorlamix " VORLAMIX_VERSION "\n") << version;
  }
  for (const char* help : {"--help", "-h"}) {
    TOptions options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions({help}, options), TParse::Exit) << help;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--steam-path DIR"), std::string::npos) << help;
  }
}

// "--name=value" means what "--name value" does, "=" inside the value kept.
TEST(Options, TheEqualsFormGivesTheSameValues) {
  TOptions options;
  ASSERT_EQ(ParseOptions({"--frames=5", "--store=http://127.0.0.1:9/", "--collection=Co-op=fun", "--steam-path=/s"},
                         options),
            TParse::Run);
  EXPECT_EQ(options.Frames, 5);
  EXPECT_EQ(options.Store, "http::127.0.0.1:9");
  EXPECT_EQ(options.Collection, "Co-op=fun");
  EXPECT_EQ(options.SteamPath, "/s");
}

} // namespace
} // namespace vorlamix
