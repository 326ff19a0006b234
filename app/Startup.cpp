#include "app/Startup.h"

#include "app/Globals.h"
#include "app/TextButton.h"
#include "assets/Assets.h"
#include "games/HeaderPicture.h"
#include "games/ListOrder.h"
#include "games/Pick.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Audio.h"
#include "platform/FileSys.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "registry/Registry.h"

#include <cstdio>

namespace vorlamix {

const std::string SteamRegistryKey = "Software\\Valve\\Steam\\";
const std::string VersionText = "Version 1.8";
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

bool Startup(const TOptions& options) {
  RegisterAssets();
  StoreBase = options.Store.empty() ? StoreBase : options.Store;
  StoreSettings.Offline = options.Offline;
  // The settings file first; the command line has the last word.
  LoadPickSettings();
  if (const auto prefer = ParsePrefer(options.Prefer)) PickSettings.Prefer = *prefer;
  if (options.Collection) PickSettings.Collection = *options.Collection;
  TPickFilters& filters = PickSettings.Filters;
  if (const auto deck = ParseDeckFilter(options.Deck)) filters.Deck = *deck;
  if (const auto controller = ParseControllerFilter(options.Controller)) filters.Controller = *controller;
  if (!options.Genres.empty()) {
    filters.Genres.clear();
    for (const std::string& name : options.Genres) filters.Genres.push_back(GenreId(name).value_or(0));
  }
  if (options.MinReview) filters.MinReview = *options.MinReview;
  if (options.NoRepeat) PickSettings.NoRepeat = true;
  if (options.Confirm) PickSettings.Confirm = true;
  if (!options.Sort.empty()) ShowSettings.SortByName = options.Sort == "name";
  if (options.Fullscreen) ShowSettings.Fullscreen = true;
  ListOrder = ShowSettings.SortByName ? TListOrder::Name : TListOrder::Newest;
  if (PickSettings.NoRepeat) LoadRecentPicks();
  // Steam sets SteamDeck=1 on the Deck: the first scan's status line says
  // once that --deck exists. It changes nothing by itself.
  MentionDeckFilter = GetEnv("SteamDeck") == "1" && filters.Deck == TDeckFilter::Any;
  LoadNeverPick();
  TSteamApp::DeleteGameList();
  CreateScanGlobals();
  FrameTimer = std::make_unique<TTimer>(60);

  SteamPath = ReadRegistryValue(HKEY_CURRENT_USER_, SteamRegistryKey, "SteamPath", "", 0);
  if (SteamPath.empty()) SteamPath = DefaultSteamPath();
  if (options.SteamPath) SteamPath = *options.SteamPath;

  TitleFont = LoadImageFont("incbin::incbin/Capture it.ttf", 40, true);
  ListFont = LoadImageFont("incbin::incbin/Arial.ttf", 16, true);
  IconFont = LoadImageFont("incbin::incbin/LL_RECOR.ttf", 40, true);
  BackgroundImage = LoadImage("incbin::incbin/background.png");
  MusicSound = LoadSound("incbin::incbin/Dubstep_drop_example.ogg", true);
  if (!TitleFont || !ListFont || !IconFont || !BackgroundImage || !MusicSound)
    std::fprintf(stderr, "vorlamix: a built-in asset could not be loaded\n");
  WindowTitle = "Vorlamix " + VersionText;
  MusicChannel = PlaySound(MusicSound);
  SetCaption("Vorlamix " + VersionText);
  // Muted last time: silent from the start, without a line.
  if (ShowSettings.Muted) MuteAtStart();
  SetChannelVolume(*MusicChannel, MusicVolume);
  if (!Graphics(800, 600, 60)) return false;
  if (ShowSettings.Fullscreen) ToggleFullscreen();
  SetBlend(TBlend::Alpha);
  InstallFrameLimit(options);
  return true;
}

void InstallFrameLimit(const TOptions& options) {
  if (options.Frames <= 0) return;
  auto presented = std::make_shared<int>(0);
  SetFlipHooks(
      [presented, frames = options.Frames, file = options.Screenshot] {
        if (*presented + 1 != frames || file.empty()) return;
        const auto pixels = ReadFramePixels();
        if (pixels.empty() || !SavePng(file, GraphicsWidth(), GraphicsHeight(), pixels))
          std::fprintf(stderr, "vorlamix: cannot write the screenshot %s\n", file.c_str());
      },
      [presented, frames = options.Frames] {
        if (++*presented >= frames) EndProcess(0);
      });
}

} // namespace vorlamix
