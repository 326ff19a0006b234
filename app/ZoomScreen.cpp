#include "app/ZoomScreen.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/PadHints.h"
#include "app/TextButton.h"
#include "games/SteamApp.h"
#include "games/TitleCard.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <memory>
#include <vector>

namespace vorlamix {

namespace {

// A narrow image needs many frames to reach the window's edge (a 2 px one
// about 8,000): every animation stops after 1.5 s at 60 frames per second.
// Real banners, 184 px wide and more, reach the edge within 82 frames.
constexpr int MaxZoomFrames = 90;

} // namespace

std::deque<TControl>& KeptForCard() {
  static std::deque<TControl> kept;
  return kept;
}

std::string ZoomLabel(const TSteamApp& app) {
  // TRANSLATORS: the big caption under the chosen game's banner as it
  // grows: keep the four dots as they are, in every language.
  return app.NotInstalled ? Tr("Installing Game....")
                          // TRANSLATORS: as "Installing Game....": keep the four dots.
                          : Tr("Starting Game....");
}

int PlayZoomAnimation(const TSteamApp& app, TZoomEnd* end, bool beforeCard) {
  if (end) *end = TZoomEnd::Ran;
  // One picture, made at full size before the animation starts.
  TTitleCards cards;
  std::vector<std::string> lines;
  const std::shared_ptr<TImage> picture = app.AppHeaderImage ? app.AppHeaderImage->Decode(cards, lines) : nullptr;
  for (const std::string& line : lines) Print(line);
  if (!picture) return 0;
  TImage& image = *picture;
  const int W = GraphicsWidth(), H = GraphicsHeight();
  // The image's top-left corner that centres it at scale s.
  const auto left = [&](float s) { return float(W / 2) - float(image.Width() / 2) * s; };
  const auto top = [&](float s) { return float(H / 2) - float(image.Height() / 2) * s; };
  // Escape (and B before a launch) goes back to the menu: nothing has been
  // handed to Steam yet. Before a card, other presses wait for it.
  const TScreen screen = beforeCard ? TScreen::ConfirmZoom : TScreen::Zoom;
  float s = 0.3f;
  int frames = 0;
  // The zoom is a screen of its own: a click acts on nothing here, and one
  // that began before it (a double click on Start) not on what follows.
  NewScreen();
  for (bool done = false; !done;) {
    SetColor(255, 255, 255);
    SetScale(s, s);
    Cls();
    DrawImage(image, left(s), top(s));
    ++frames;
    if (left(s) < 0 || frames >= MaxZoomFrames) done = true;
    SetScale(1, 1);
    DrawHeading(app.AppName, 10);
    DrawTextButton(ZoomLabel(app), -1, H - 50, 6, false);
    // Nothing is handed over yet: Escape (B) still goes back.
    const auto font = GetImageFont();
    SetImageFont(ListFont);
    SetColor(220, 220, 220);
    DrawHintLine({{{"Esc", TControl::PadB}, Tr("Back")}}, 10.0f, float(H - 24));
    SetColor(255, 255, 255);
    SetImageFont(font);
    Flip();
    s += 0.05f;
    if (FrameTimer) FrameTimer->Wait();
    PollSystem();
    TakeClicks();
    if (QuitRequested()) EndProcess(0);
    for (const TControl control : TakeControls()) {
      switch (ActionFor(screen, control)) {
      case TAction::EndProgram:
        EndProcess(0);
      case TAction::Back:
        if (end) *end = TZoomEnd::Back;
        return frames;
      case TAction::Keep:
        KeptForCard().push_back(control);
        break;
      default:
        break;
      }
    }
  }
  return frames;
}

} // namespace vorlamix
