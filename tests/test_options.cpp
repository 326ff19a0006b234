#include "app/Options.h"
#include "games/Notices.h"
#include "games/Players.h"
#include "games/Settings.h"
#include "platform/FileSys.h"

#include <filesystem>
#include <functional>
#include <map>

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
  EXPECT_EQ(options.Offline, true);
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
      {"--frames"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames", "-1"},
      {"--store", "ftp://host"}, {"--store", "store.steampowered.com"}, {"--screenshot", "x.png"},
      {"--help=1"}, {"--frames="},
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

// Every switch turns on and off from the command line, whatever the settings
// file says: the last word given counts, and one not given leaves the file's.
TEST(Options, SwitchesTurnOnAndOffOverTheSettingsFile) {
  struct TCase {
    std::vector<std::string> Args;
    bool FileSays;
    bool Expected;
  };
  const TCase cases[] = {
      {{}, true, true},
      {{}, false, false},
      {{"--no-confirm"}, true, false},
      {{"--confirm=no"}, true, false},
      {{"--confirm=off"}, true, false},
      {{"--confirm"}, false, true},
      {{"--confirm=YES"}, false, true},
      {{"--no-confirm=no"}, false, true},
      {{"--confirm", "--no-confirm"}, false, false},
      {{"--no-confirm", "--confirm"}, true, true},
  };
  for (const TCase& c : cases) {
    // The same words for each switch: --confirm, --fullscreen, --no-repeat.
    for (const auto& [on, off, field] :
         {std::tuple{"--confirm", "--no-confirm", +[](TSettings& s) -> bool& { return s.Pick.Confirm; }},
          std::tuple{"--fullscreen", "--no-fullscreen", +[](TSettings& s) -> bool& { return s.Show.Fullscreen; }},
          std::tuple{"--no-repeat", "--repeat", +[](TSettings& s) -> bool& { return s.Pick.NoRepeat; }}}) {
      std::vector<std::string> args;
      for (std::string arg : c.Args) {
        if (arg.starts_with("--no-confirm")) arg = off + arg.substr(12);
        else if (arg.starts_with("--confirm")) arg = on + arg.substr(9);
        args.push_back(arg);
      }
      TOptions options;
      ASSERT_EQ(ParseOptions(args, options), TParse::Run) << testing::PrintToString(args);
      TSettings file;
      field(file) = c.FileSays;
      TSettings result = WithOptions(file, options);
      EXPECT_EQ(field(result), c.Expected) << testing::PrintToString(args) << " over a file saying " << c.FileSays;
    }
  }
}

// In Steam's game mode (a Deck, the gamepad UI, a gamescope session) the
// program starts in full screen by itself; what the settings file or the
// command line say still decides.
TEST(Options, GameModeStartsInFullScreenUnlessTheSettingsSayOtherwise) {
  struct TCase {
    std::map<std::string, std::string> Env;
    std::string FileLine; // in vorlamix.conf, or ""
    std::vector<std::string> Args;
    bool Fullscreen;
  };
  const TCase cases[] = {
      {{}, "", {}, false},
      {{{"SteamDeck", "1"}}, "", {}, true},
      {{{"SteamDeck", "0"}}, "", {}, false},
      {{{"SteamGamepadUI", "1"}}, "", {}, true},
      {{{"XDG_CURRENT_DESKTOP", "gamescope"}}, "", {}, true},
      {{{"XDG_CURRENT_DESKTOP", "KDE:Gamescope"}}, "", {}, true},
      {{{"XDG_CURRENT_DESKTOP", "GNOME"}}, "", {}, false},
      {{{"SteamDeck", "1"}}, "fullscreen = no", {}, false},
      {{{"SteamDeck", "1"}}, "", {"--no-fullscreen"}, false},
      {{{"SteamDeck", "1"}}, "fullscreen = no", {"--fullscreen"}, true},
      {{}, "fullscreen = yes", {}, true},
      {{}, "", {"--fullscreen"}, true},
  };
  for (const TCase& c : cases) {
    const auto env = [&](std::string_view name) {
      const auto found = c.Env.find(std::string(name));
      return found == c.Env.end() ? std::string() : found->second;
    };
    MakeFolders(UserConfigFolder());
    ReplaceFile(SettingsFilePath(), c.FileLine + "\n");
    const TSettings file = LoadSettings();
    TOptions options;
    ASSERT_EQ(ParseOptions(c.Args, options), TParse::Run);
    const TSettings settings = WithOptions(file, options);
    EXPECT_EQ(StartsFullscreen(settings.Show, GameModeSeen(env)), c.Fullscreen)
        << testing::PrintToString(c.Env) << " " << c.FileLine << " " << testing::PrintToString(c.Args);
  }
  std::filesystem::remove(SettingsFilePath());
}

// Option values are words without case, on the command line and in the
// settings file alike.
TEST(Options, ValuesAreTakenWithoutCase) {
  TOptions options;
  ASSERT_EQ(ParseOptions({"--deck", "Verified", "--controller=FULL", "--prefer", "Stale", "--sort", "Name"}, options),
            TParse::Run);
  const TSettings settings = WithOptions({}, options);
  EXPECT_EQ(settings.Pick.Filters.Deck, TDeckFilter::Verified);
  EXPECT_EQ(settings.Pick.Filters.Controller, TControllerFilter::Full);
  EXPECT_EQ(settings.Pick.Prefer, TPrefer::Stale);
  EXPECT_EQ(settings.Show.Sort, TListOrder::Name);
  MakeFolders(UserConfigFolder());
  ASSERT_TRUE(ReplaceFile(UserConfigFolder() + "/vorlamix.conf", "deck = Playable\nsort = NAME\nprefer = UnPlayed\n"));
  testing::internal::CaptureStdout();
  const TSettings file = LoadSettings();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "every line taken";
  std::filesystem::remove(UserConfigFolder() + "/vorlamix.conf");
  EXPECT_EQ(file.Pick.Filters.Deck, TDeckFilter::Playable);
  EXPECT_EQ(file.Pick.Prefer, TPrefer::Unplayed);
  EXPECT_EQ(file.Show.Sort, TListOrder::Name);
}

// A settings line is read as the player meant it: names without case, words
// as --genre's are, offline a setting of its own; a near miss is passed over
// naming the setting or word meant.
TEST(Options, SettingsLinesAreReadForgivinglyAndANearMissNamesWhatWasMeant) {
  struct TCase {
    std::string Line;
    std::string Said; // in the line printed, "" for a line taken whole
    std::function<bool(const TSettings&)> Took;
  };
  const auto unchanged = [](const TSettings& s) { return s.Pick.Filters.Players.empty() && !s.Offline; };
  const TCase cases[] = {
      {"plyers = coop", "'plyers' is no setting: did you mean 'players'?", unchanged},
      {"controller = ful", "'ful' is not known: did you mean 'full'? ('full' or 'partial')", unchanged},
      {"deck = verfied", "'verfied' is not known: did you mean 'verified'?", unchanged},
      {"players = cop", "players: 'cop' is no players word: did you mean 'coop'?", unchanged},
      {"colour = blue", "'colour' is no setting (settings: 'prefer', 'collection',", unchanged},
      {"deck = great", "'great' is not known ('verified' or 'playable')", unchanged},
      {"prefer = often", "'often' is not known ('unplayed', 'stale' or 'uniform')", unchanged},
      {"Sort = name", "", [](const TSettings& s) { return s.Show.Sort == TListOrder::Name; }},
      {"OFFLINE = yes", "", [](const TSettings& s) { return s.Offline; }},
      {"players = Co-op, splitscreen, Split Screen, remote_play", "",
       [](const TSettings& s) {
         return s.Pick.Filters.Players == std::vector{TPlayers::Coop, TPlayers::SplitScreen, TPlayers::SplitScreen,
                                                      TPlayers::RemotePlay};
       }},
      {"Controller = Full", "", [](const TSettings& s) { return s.Pick.Filters.Controller == TControllerFilter::Full; }},
  };
  MakeFolders(UserConfigFolder());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_TRUE(ReplaceFile(SettingsFilePath(), c.Line + "\n"));
    testing::internal::CaptureStdout();
    const TSettings settings = LoadSettings();
    const std::string said = testing::internal::GetCapturedStdout();
    if (c.Said.empty()) EXPECT_EQ(said, "");
    else EXPECT_NE(said.find(c.Said), std::string::npos) << said;
    EXPECT_TRUE(c.Took(settings));
  }
  // offline = yes holds until --online says otherwise.
  ASSERT_TRUE(ReplaceFile(SettingsFilePath(), "offline = yes\n"));
  const TSettings file = LoadSettings();
  for (const auto& [args, offline] : {std::pair{std::vector<std::string>{}, true}, {{"--online"}, false}, {{"--offline=no"}, false}}) {
    TOptions options;
    ASSERT_EQ(ParseOptions(args, options), TParse::Run);
    EXPECT_EQ(WithOptions(file, options).Offline, offline) << testing::PrintToString(args);
  }
  std::filesystem::remove(SettingsFilePath());
  // The command line takes the same words.
  TOptions options;
  ASSERT_EQ(ParseOptions({"--players", "Co-op", "--players=splitscreen"}, options), TParse::Run);
  EXPECT_EQ(WithOptions({}, options).Pick.Filters.Players, (std::vector{TPlayers::Coop, TPlayers::SplitScreen}));
}

// A player's mistake on the command line (Steam's Launch Options on a Deck,
// where no one sees standard error) is one in vorlamix.conf: the option is
// passed over, with what was meant when it is near, and the program runs; the
// window says it first (a settings card), standard error and the log too.
TEST(Options, AMistakeIsPassedOverAndSaidInTheWindowAndTheRestIsTaken) {
  struct TCase {
    std::vector<std::string> Args; // each followed by --offline, which must still count
    std::string Said;
  };
  const TCase cases[] = {
      {{"--deck", "great"}, "passed over \"--deck great\": 'great' is not known ('verified' or 'playable')"},
      {{"--deck=verfied"}, "passed over \"--deck=verfied\": 'verfied' is not known: did you mean 'verified'?"},
      // An unknown option's next word is taken as its value, and passed over with it.
      {{"--plyers", "coop"}, "passed over \"--plyers coop\": '--plyers' is no option: did you mean --players?"},
      {{"--players", "cop"}, "passed over \"--players cop\": players: 'cop' is no players word: did you mean 'coop'?"},
      {{"--norepeat"}, "'--norepeat' is no option: did you mean --no-repeat?"},
      {{"--bogus"}, "passed over \"--bogus\": '--bogus' is no option (see --help)"},
      {{"--bogus=1"}, "passed over \"--bogus=1\": '--bogus' is no option (see --help)"},
      {{"-x"}, "'-x' is no option (see --help)"},
      {{"coop"}, "passed over \"coop\": 'coop' is no option (see --help)"},
      {{"--no-confirm=later"},
       "'later' is neither 'yes' nor 'no' ('yes', 'no', 'true', 'false', 'on', 'off', '1' or '0')"},
      {{"--min-review", "120"}, "'120' is no whole number from 0 to 100"},
      {{"--language", "klingon"}, "'klingon' is no language there is a translation for"},
      {{"--genre", "RPG,Indie"}, "--genre takes one value at a time: give it once for each"},
      {{"--sort", "nme"}, "did you mean 'name'? ('newest', 'name' or 'played')"},
      {{"--steam-path"}, "passed over \"--steam-path\": --steam-path needs a value"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    ClearNotices();
    std::vector<std::string> args = c.Args;
    if (args != std::vector<std::string>{"--steam-path"}) args.push_back("--offline");
    else args.insert(args.begin(), "--offline");
    TOptions options;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions(args, options), TParse::Run);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("vorlamix: Command line: ")) << said;
    EXPECT_NE(said.find(c.Said), std::string::npos) << "expected '" << c.Said << "', got: " << said;
    EXPECT_NE(log.find(c.Said), std::string::npos) << "expected in the log: " << log;
    const std::vector<TNotice> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices.front().Settings) << "a settings card, shown before any other notice";
    EXPECT_NE(notices.front().Shown().find(c.Said), std::string::npos) << notices.front().Shown();
    EXPECT_EQ(options.Offline, true) << "the options around the mistake still count";
    const TSettings settings = WithOptions({}, options);
    EXPECT_EQ(settings.Pick.Filters.Deck, TDeckFilter::Any);
    EXPECT_TRUE(settings.Pick.Filters.Players.empty());
    EXPECT_TRUE(settings.Pick.Filters.Genres.empty());
    EXPECT_FALSE(options.MinReview);
    EXPECT_EQ(options.Language, "");
    EXPECT_FALSE(options.SteamPath);
  }
  ClearNotices();
}

// The settings file takes a switch's yes or no in the words people use.
TEST(Options, TheSettingsFileTakesTheSwitchWords) {
  for (const char* yes : {"yes", "Yes", "true", "on", "1"}) EXPECT_EQ(ParseSwitch(yes), true) << yes;
  for (const char* no : {"no", "NO", "false", "off", "0"}) EXPECT_EQ(ParseSwitch(no), false) << no;
  for (const char* neither : {"", "y", "2", "yes please"}) EXPECT_EQ(ParseSwitch(neither), std::nullopt) << neither;
}

} // namespace
} // namespace vorlamix
