#include "app/Startup.h"

#include "Version.h"

#include "app/Globals.h"
#include "app/PadHints.h"
#include "app/TextButton.h"
#include "assets/Assets.h"
#include "games/Language.h"
#include "steamlib/AppInfo.h"
#include "platform/Translate.h"
#include "games/HeaderPicture.h"
#include "games/ListOrder.h"
#include "games/Pick.h"
#include "games/Notices.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/StoreTags.h"
#include "games/SteamApp.h"
#include "platform/Text.h"
#include "platform/TextFit.h"
#include "platform/Audio.h"
#include "platform/FileSys.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "registry/Registry.h"

#include <cstdio>

namespace vorlamix {

const std::string SteamRegistryKey = "Software\\Valve\\Steam\\";
const std::string VersionText = "Version " VORLAMIX_VERSION;
std::string WindowTitle;
std::shared_ptr<TFont> TitleFont;
std::shared_ptr<TFont> ListFont;
std::shared_ptr<TFont> IconFont;
std::shared_ptr<TImage> BackgroundImage;
std::shared_ptr<TSound> MusicSound;
std::shared_ptr<TChannel> MusicChannel;
float MusicVolume = 0.1f;
std::string MusicLabel = "y";
int StatusTextX = 810;
uint8_t ShowGameList = 0;

void ChooseWindowLanguage(const TSettings& settings) {
  RememberLanguageVariable();
  const std::string steam = SteamLanguage(SteamPath);
  const TLanguageChoice choice =
      ChooseLanguage(settings.Language, settings.LanguageFrom, steam, SystemLanguage(GetEnv), ShippedCatalog);
  std::string refused;
  if (!UseLanguage(choice.Code, CatalogFolder(), &refused)) {
    if (refused.empty()) refused = "it cannot be read";
    Say(VX_N("Language: the catalog for %1$s is refused (%2$s): the window speaks English"), {choice.Code, refused});
  } else {
    Print("Language: " + LanguageInUse() + " (" + choice.From + ")");
  }
  // Games' names as Steam shows them: in Steam's own language, catalog or not.
  SetLocalizedNameLanguage(NamesLanguage(steam, LanguageInUse()));
}

bool Startup(const TOptions& options, TSettings& settings) {
  RegisterAssets();
  StoreBase = options.Store.empty() ? StoreBase : options.Store;
  // The settings file first; the command line has the last word.
  settings = WithOptions(LoadSettings(), options);
  // Named by the player (the command line, then vorlamix.conf), else the
  // registry's, else the first of the usual places that is there. Found
  // before the language: that Steam's own registry file says Steam's.
  SteamPath = settings.SteamPath;
  if (SteamPath.empty()) SteamPath = ReadRegistryValue(HKEY_CURRENT_USER_, SteamRegistryKey, "SteamPath", "", 0);
  if (SteamPath.empty()) SteamPath = DefaultSteamPath();
  ChooseWindowLanguage(settings);
  ResolveTags(settings.Pick.Filters);
  StoreSettings.Offline = settings.Offline;
  if (!StoreSettings.Offline) CheckStoreCertificates(FindCaCertificates());
  ListOrder = settings.Show.Sort;
  if (settings.Pick.NoRepeat) LoadRecentPicks();
  // Steam sets SteamDeck=1 on the Deck: the first scan's status line says
  // once that --deck exists. It changes nothing by itself.
  MentionDeckFilter = GetEnv("SteamDeck") == "1" && settings.Pick.Filters.Deck == TDeckFilter::Any;
  LoadNeverPick();
  TSteamApp::DeleteGameList();
  CreateScanGlobals();
  FrameTimer = std::make_unique<TTimer>(60);

  if (SteamPath.empty()) Notify(NoSteamMessage());

  TitleFont = LoadImageFont("incbin::incbin/Capture it.ttf", 40, true);
  ListFont = LoadImageFont("incbin::incbin/Arial.ttf", 16, true);
  IconFont = LoadImageFont("incbin::incbin/LL_RECOR.ttf", 40, true);
  BackgroundImage = LoadImage("incbin::incbin/background.png");
  MusicSound = LoadSound("incbin::incbin/Dubstep_drop_example.ogg", true);
  SetPadHintFont(ListFont);
  // A Steam Deck is played with its controls: their buttons show at once.
  PadFirst = GetEnv("SteamDeck") == "1";
  if (!TitleFont || !ListFont || !IconFont || !BackgroundImage || !MusicSound)
    std::fprintf(stderr, "vorlamix: a built-in asset could not be loaded\n");
  // In the window's language, chosen above: the ticker shows it between
  // its news, and the window's title bar.
  // TRANSLATORS: the program's name and version (%s, "1.9"), in the
  // window's title bar and the ticker at its foot.
  WindowTitle = Fill(Tr("Vorlamix Version %s"), {VORLAMIX_VERSION});
  MusicChannel = PlaySound(MusicSound);
  SetCaption(WindowTitle);
  // Muted last time: silent from the start, without a line.
  if (settings.Show.Muted) MuteAtStart();
  SetChannelVolume(*MusicChannel, MusicVolume);
  if (!Graphics(800, 600, 60)) return false;
  // Steam's game mode has no desktop to show a window on: full screen,
  // unless the settings or the command line say otherwise.
  const std::string gameMode = GameModeSeen(GetEnv);
  if (!gameMode.empty() && !settings.Show.FullscreenSaid)
    Print("Steam's game mode (" + gameMode + "): full screen (fullscreen = no or --no-fullscreen keeps a window)");
  if (StartsFullscreen(settings.Show, gameMode)) ToggleFullscreen();
  SetBlend(TBlend::Alpha);
  InstallFrameLimit(options);
  return true;
}

bool CheckStoreCertificates(const TCaCertificates& ca) {
  if (ca.Found || !StoreBase.starts_with("https::")) return true;
  std::string places;
  for (const std::string_view place : CaBundlePlaces) places += (places.empty() ? "" : ", ") + std::string(place);
  StoreSettings.Offline = true;
  Say(VX_N("No CA certificates found (SSL_CERT_FILE, %s): the Steam store is left out, as with --offline; pictures "
           "come from the caches"),
      {places});
  return false;
}

void InstallFrameLimit(const TOptions& options) {
  if (options.Frames <= 0) return;
  struct TRun {
    int Presented = 0;
    bool ScreenshotFailed = false;
  };
  auto run = std::make_shared<TRun>();
  SetFlipHooks(
      [run, frames = options.Frames, file = options.Screenshot] {
        if (run->Presented + 1 != frames || file.empty()) return;
        const auto pixels = ReadFramePixels();
        if (pixels.empty() || !SavePng(file, GraphicsWidth(), GraphicsHeight(), pixels)) {
          std::fprintf(stderr, "vorlamix: cannot write the screenshot %s\n", file.c_str());
          run->ScreenshotFailed = true;
        }
      },
      // A screenshot asked for and not written is a failed run: scripts that
      // take pictures see it in the exit code.
      [run, frames = options.Frames] {
        if (++run->Presented >= frames) EndProcess(run->ScreenshotFailed ? 1 : 0);
      });
}

std::string NoSteamMessage() {
  if (!SteamPath.empty() && FileType(SteamPath) == 2) return {};
  return NoSteamText(SteamPath.empty() ? SteamPlaces() : std::vector<std::string>{});
}

std::vector<std::string> NoSteamLines(int width, int maxLines) {
  if (!SteamPath.empty() && FileType(SteamPath) == 2) return {};
  const std::vector<std::string> places = SteamPath.empty() ? SteamPlaces() : std::vector<std::string>{};
  const auto measure = [](std::string_view piece) { return TextWidth(piece); };
  std::vector<std::string> lines;
  for (size_t shown = places.size(); shown >= 1 || lines.empty(); --shown) {
    lines = WrapText(NoSteamText(places, shown), width, maxLines + 1, measure);
    if (int(lines.size()) <= maxLines || shown <= 1) break;
  }
  if (int(lines.size()) > maxLines) {
    lines.resize(size_t(maxLines));
    lines.back() = FitText(lines.back() + " \xE2\x80\xA6", width);
  }
  return lines;
}

} // namespace vorlamix
