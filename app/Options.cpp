#include "app/Options.h"

#include "Version.h"

#include <charconv>
#include <optional>
#include <cstdio>

namespace vorlamix {

namespace {

constexpr const char* Usage =
    "Usage: vorlamix [options]\n"
    "Picks one of your installed Steam games at random and starts it.\n"
    "\n"
    "  --steam-path DIR   use DIR as the Steam installation folder\n"
    "  --store URL        store web API base (default https://store.steampowered.com)\n"
    "  --frames N         end after N presented frames\n"
    "  --screenshot FILE  with --frames: save the last frame as a PNG file\n"
    "  --offline          never ask the store: pictures from the caches only\n"
    "  --prefer WHAT      lean the pick: 'unplayed' picks games never played 4 times\n"
    "                     as often as played ones; 'stale' weighs each game 1 plus\n"
    "                     the months since it was last played (at most 24, never\n"
    "                     played counting as 24); 'uniform' (the default) does not\n"
    "  --collection NAME  pick only among the games of a Steam collection\n"
    "  -h, --help         show this text\n"
    "  -V, --version      show the version\n"
    "\n"
    "Every option with a value also takes the form --name=value.\n"
    "\n"
    "--prefer and --collection can be kept in vorlamix.conf in the settings\n"
    "folder ($XDG_CONFIG_HOME/vorlamix or ~/.config/vorlamix; %APPDATA%\\Vorlamix on\n"
    "Windows) as lines 'prefer = unplayed' and 'collection = NAME'. A right-click\n"
    "(X on a gamepad) on a name in the games list keeps that game out of the pick\n"
    "(never-pick.txt in the same folder) or lets it back in.\n"
    "\n"
    "Keys: Space or Enter Start, L Games List, Backspace Back, R Refresh,\n"
    "M music on/off, F11 full screen, Escape end. In the list: the arrow keys,\n"
    "Page Up/Down and the mouse wheel scroll; Enter or a click starts the game.\n"
    "Gamepad: A Start, Y Games List, B Back, X Refresh, Back/View music,\n"
    "the d-pad scrolls the list.\n"
    "\n"
    "Header pictures come from Steam's own cache (appcache/librarycache in the\n"
    "Steam folder) first, then from Vorlamix's cache, then from the store, whose\n"
    "pictures are kept in Vorlamix's cache for 30 days: $XDG_CACHE_HOME/vorlamix\n"
    "or ~/.cache/vorlamix (~/Library/Caches/Vorlamix on macOS,\n"
    "%LOCALAPPDATA%\\Vorlamix\\cache on Windows). Deleting that folder empties it.\n";

TParse Fail(const std::string& message) {
  std::fprintf(stderr, "vorlamix: %s (see --help)\n", message.c_str());
  return TParse::Error;
}

} // namespace

std::string StreamAddress(const std::string& url) {
  for (const char* scheme : {"http", "https"}) {
    const std::string prefix = std::string(scheme) + "://";
    if (url.compare(0, prefix.size(), prefix) == 0 && url.size() > prefix.size()) {
      std::string rest = url.substr(prefix.size());
      while (!rest.empty() && rest.back() == '/') rest.pop_back();
      return rest.empty() ? std::string() : std::string(scheme) + "::" + rest;
    }
  }
  return {};
}

TParse ParseOptions(const std::vector<std::string>& args, TOptions& options) {
  options.Store = "https::store.steampowered.com";
  for (size_t i = 0; i < args.size(); ++i) {
    // "--name=value" is "--name value", as GNU programs take it.
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    if (arg == "-h") arg = "--help";
    if (arg == "-V") arg = "--version";
    const bool takesValue = arg == "--steam-path" || arg == "--store" || arg == "--frames" || arg == "--screenshot" ||
                            arg == "--prefer" || arg == "--collection";
    if (inlineValue && !takesValue) return Fail(arg + " takes no value");
    if (arg == "--help") {
      std::fputs(Usage, stdout);
      return TParse::Exit;
    }
    if (arg == "--version") {
      std::puts("Vorlamix " VORLAMIX_VERSION);
      return TParse::Exit;
    }
    if (arg == "--offline") {
      options.Offline = true;
      continue;
    }
    if (!takesValue) return Fail("unknown option '" + args[i] + "'");
    if (!inlineValue && i + 1 >= args.size()) return Fail(arg + " needs a value");
    const std::string value = inlineValue ? *inlineValue : args[++i];
    if (arg == "--steam-path") {
      options.SteamPath = value;
    } else if (arg == "--store") {
      options.Store = StreamAddress(value);
      if (options.Store.empty()) return Fail("--store takes an http:// or https:// address, not '" + value + "'");
    } else if (arg == "--frames") {
      int n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (error != std::errc() || end != value.data() + value.size() || n < 1)
        return Fail("--frames takes a whole number of at least 1, not '" + value + "'");
      options.Frames = n;
    } else if (arg == "--prefer") {
      if (value != "unplayed" && value != "stale" && value != "uniform")
        return Fail("--prefer takes unplayed, stale or uniform, not '" + value + "'");
      options.Prefer = value;
    } else if (arg == "--collection") {
      options.Collection = value;
    } else {
      options.Screenshot = value;
    }
  }
  if (!options.Screenshot.empty() && options.Frames == 0) return Fail("--screenshot goes with --frames");
  return TParse::Run;
}

} // namespace vorlamix
