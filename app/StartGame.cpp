#include "app/StartGame.h"

#include "app/TextButton.h"
#include "games/Launch.h"
#include "games/Pick.h"
#include "games/SteamApp.h"
#include "games/TitleCard.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace vorlamix {

namespace {

// A narrow image needs many frames to reach the window's edge (a 2 px one
// about 8,000): every animation stops after 1.5 s at 60 frames per second.
// Real banners, 184 px wide and more, reach the edge within 82 frames.
constexpr int MaxZoomFrames = 90;

} // namespace

int PlayZoomAnimation(const TSteamApp& app) {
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
  float s = 0.3f;
  int frames = 0;
  for (bool done = false; !done;) {
    SetColor(255, 255, 255);
    SetScale(s, s);
    Cls();
    DrawImage(image, left(s), top(s));
    ++frames;
    if (left(s) < 0 || frames >= MaxZoomFrames) done = true;
    SetScale(1, 1);
    DrawTextButton(app.AppName, -1, 10, 6, false);
    DrawTextButton("Starting Game....", -1, H - 50, 6, false);
    Flip();
    s += 0.05f;
    if (FrameTimer) FrameTimer->Wait();
    PollSystem();
    if (EscapeHits() > 0 || QuitRequested()) EndProcess(0);
  }
  return frames;
}

int StartGame() {
  static TRandom random;
  random.Seed(Millisecs());
  const std::shared_ptr<TSteamApp> app = PickGame(random);
  if (!app) return 0;
  if (PickSettings.NoRepeat) RememberPick(app->AppID);
  LaunchGame(*app);
}

void LaunchGame(const TSteamApp& app) {
  Print("Start Game: " + app.AppName + "(" + app.IdText() + ")");
  const std::string address = LaunchAddress(app.GameId());
  PlayZoomAnimation(app);
  Print(address);
  OpenUrl(address);
  Delay(5000);
  EndProcess(0);
}

} // namespace vorlamix
