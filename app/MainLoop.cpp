#include "app/Controls.h"
#include "app/Globals.h"
#include "app/ListScreen.h"
#include "app/MenuScreen.h"
#include "app/PadHints.h"
#include "app/NoticeView.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/Pick.h"
#include "games/PlayerLists.h"
#include "games/Scan.h"
#include "games/Settings.h"
#include "games/SteamApp.h"
#include "platform/Translate.h"
#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace vorlamix {

namespace {

// The title bobs between y 0 and 40 with a 3.6 s period, following the clock.
int TitleY() {
  const double degrees = double(Millisecs()) * double(0.1f);
  return static_cast<int>(20.0 + std::sin(degrees * std::numbers::pi / 180.0) * 20.0);
}

// The icon font's glyphs: a solid key cap while the music plays, an outline
// while it is muted.
const std::string PlayingGlyph = "y";
const std::string MutedGlyph = "R";

} // namespace

void MuteAtStart() {
  MusicVolume = 0.0f;
  MusicLabel = MutedGlyph;
}

namespace {

void ToggleMusic() {
  MusicVolume = 0.1f - MusicVolume;
  if (MusicVolume == 0.1f) MusicLabel = PlayingGlyph;
  if (MusicVolume == 0.0f) MusicLabel = MutedGlyph;
  char line[32];
  std::snprintf(line, sizeof line, "%#.9g", double(MusicVolume));
  Print(line);
  if (MusicChannel) SetChannelVolume(*MusicChannel, MusicVolume);
  RememberMuted(MusicVolume == 0.0f);
}

// Muted, the key cap is crossed by a red stroke from corner to corner: it
// differs from the playing one by more than its fill.
// A red stroke across the muted key cap, corner to corner inside its border.
// The cap glyph stands 60 to 940 thousandths of its advance across and its
// border is 70 thick (assets/make_icon_font.py): the stroke keeps inside.
void DrawMutedStroke() {
  const float w = float(TextWidth(MusicLabel));
  constexpr float Thick = 4.0f;
  const float left = 10.0f + 0.16f * w, top = 10.0f + 0.12f * w;
  const float right = 10.0f + 0.84f * w - Thick, bottom = 10.0f + 0.80f * w - Thick;
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  SetColor(220, 40, 40);
  const int steps = std::max(1, int(right - left));
  for (int i = 0; i <= steps; ++i)
    FillRect(left + float(i), top + float(i) * (bottom - top) / float(steps), Thick, Thick);
  SetColor(r, g, b);
}

// The ticker runs a line of at most this many bytes (a name is 256 at most):
// a longer one is cut between clusters with "…", so no status line, however
// it came about, is shaped whole every frame.
constexpr size_t TickerMaxBytes = 1024;

void DrawTicker() {
  const std::string status = StatusText.Get();
  const std::string text = status.size() <= TickerMaxBytes
                               ? status
                               : status.substr(0, GraphemeStart(status, TickerMaxBytes)) + "\xE2\x80\xA6";
  DrawText(text, float(StatusTextX), 580.0f);
  StatusTextX -= 1;
  if (StatusTextX < -TextWidth(text)) {
    // A scan that replaced the text meanwhile keeps its message.
    StatusText.SetIf(status, WindowTitle);
    StatusTextX = 810;
  }
}

} // namespace

void StartScan(const TPickSettings& pick) { StartThread([pick] { CreateSteamList(pick); }); }

void RunFrame(const TSettings& settings) {
  // What the pick is over, said once at the end of each scan (the window
  // shows it all along).
  static int lastFinished = -1;
  if (const int finished = ScanFinished.load(std::memory_order_acquire); finished != lastFinished) {
    if (finished == 1)
      if (const std::string line = PickingFromLine(settings.Pick); !line.empty()) Print(line);
    lastFinished = finished;
  }
  Cls();
  PollSystem();
  SampleMouse();
  const std::vector<TControl> controls = TakeControls();
  const int wheel = TakeWheel();
  const std::string typed = TakeTypedText();
  if (BackgroundImage) DrawImage(*BackgroundImage, 0, 0);
  SetImageFont(TitleFont);
  DrawTextButton("Vorlamix", -1, TitleY(), 6, false);

  const int screen = ShowGameList;
  const bool noticesView = NoticesViewShown;
  if (screen == 0) TakeNoticeClick();
  bool endAfterFrame = false;
  if (ShowGameList == 0) endAfterFrame = RunMenuScreen(controls, settings.Pick);
  else if (ShowGameList == 1) RunListScreen(controls, wheel, typed, settings.Pick);
  if (ShowGameList != 1) EndListSearch(), NoticesViewShown = false;
  if (!NoticesViewShown) NoticesFromMenu = false;
  // Another screen: nothing pressed on this one acts there.
  if (ShowGameList != screen || NoticesViewShown != noticesView) LeaveScreen();
  if (ShowGameList == 1 && screen != 1) ReloadPlayerListsIfChanged(); // the list opens on what the files say

  SetImageFont(IconFont);
  // In the buttons' colour on every screen.
  SetColor(139, 69, 19);
  DrawText(MusicLabel, 10, 10);
  if (MusicLabel == MutedGlyph) DrawMutedStroke();
  // M switches the music on the menu; in the list it is typed.
  if (ShowGameList == 0) {
    const float right = float(10 + TextWidth(MusicLabel) + 6);
    SetImageFont(ListFont);
    DrawHint({"M", std::nullopt}, right, 30.0f, 18.0f);
    SetImageFont(IconFont);
  }
  if (IsMouseOver(10, 10, MusicLabel)) ToggleMusic();
  for (const TControl control : controls) {
    // What every screen has: the music and the full screen (in the list, M
    // is typed into the search like any letter).
    const TAction action = ActionFor(screen == 1 ? TScreen::List : TScreen::Menu, control);
    if (action == TAction::Music) ToggleMusic();
    if (action == TAction::Fullscreen) ToggleFullscreen();
  }

  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  DrawTicker();
  if (ShowGameList == 0) DrawNoticeCard();
  else ForgetNoticeCard();

  Flip();
  if (FrameTimer) FrameTimer->Wait();
  // A closed window or a signal ends the program as Exit does: the user asked
  // for it, so the exit code is the ordinary 0.
  if (endAfterFrame || QuitRequested()) EndProcess(0);
}

void MainLoop(const TSettings& settings) {
  StartScan(settings.Pick);
  for (;;) RunFrame(settings);
}

} // namespace vorlamix
