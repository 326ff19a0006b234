#include "games/SteamApp.h"

#include "games/Pick.h"
#include "steamlib/Shortcuts.h"

#include "platform/Graphics.h"
#include "platform/Image.h"

#include <algorithm>
#include <tuple>

namespace vorlamix {

std::deque<std::shared_ptr<TSteamApp>> GameList;
double StripOffset = 0.0;
int32_t StripWidth = 0;
std::mutex GameListLock;
uint32_t GameListGeneration = 0;
int GameListTop = 0;
int GameListHighlight = -1;
std::atomic<int> ScanGamesDone{0};
std::atomic<int> ScanGamesTotal{0};

int TSteamApp::Create(int32_t appId, const std::string& name) { return Add(appId, name, GetHeaderImage(appId)); }

uint64_t TSteamApp::GameId() const {
  return NonSteam ? ShortcutGameId(static_cast<uint32_t>(AppID)) : static_cast<uint64_t>(static_cast<uint32_t>(AppID));
}

std::string TSteamApp::IdText() const {
  return NonSteam ? std::to_string(static_cast<uint32_t>(AppID)) : std::to_string(AppID);
}

int TSteamApp::Add(int32_t appId, const std::string& name, std::shared_ptr<TImage> image, bool nonSteam,
                   bool titleCard) {
  auto app = std::make_shared<TSteamApp>();
  app->AppID = appId;
  app->AppName = name;
  app->NonSteam = nonSteam;
  app->TitleCard = titleCard;
  app->AppHeaderImage = std::move(image);
  const std::lock_guard guard(GameListLock);
  app->PosX = StripWidth;
  app->AppNr = static_cast<int32_t>(GameList.size()) + 1;
  if (!app->AppHeaderImage) return 0;
  GameList.push_front(app);
  // The whole sum is cut each time, so fractions never pile up: 460 px grows
  // the strip by 138, 292 px by 87.
  StripWidth = static_cast<int32_t>(float(StripWidth) + 0.3f * float(app->AppHeaderImage->Width()));
  return 0;
}

int TSteamApp::DrawHeaderImage() {
  SetScale(0.3f, 0.3f);
  {
    const std::lock_guard guard(GameListLock);
    for (const auto& app : GameList) {
      DrawImage(*app->AppHeaderImage, static_cast<float>(app->PosX + StripOffset), 100.0f);
      StripOffset -= 0.01;
    }
    if (!(StripOffset >= -double(StripWidth))) StripOffset = GraphicsWidth();
  }
  SetScale(1.0f, 1.0f);
  return 0;
}

int TSteamApp::DrawGameList() {
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  const std::lock_guard guard(GameListLock);
  const int count = static_cast<int>(GameList.size());
  for (int i = std::max(0, GameListTop), line = 0; i < count && line < GameListRows * 20; ++i, line += 20) {
    const TSteamApp& app = *GameList[static_cast<size_t>(i)];
    const bool dimmed = NeverPick.count(app.AppID) != 0;
    if (i == GameListHighlight) SetColor(255, 200, 60);
    else if (dimmed) SetColor(110, 110, 110);
    DrawText(app.AppName, 10.0f, float(110 + line));
    // A quiet mark after the name tells games added to Steam by the player
    // and games shown by a title card from the others.
    if (app.NonSteam || app.TitleCard) {
      float x = 10.0f + float(TextWidth(app.AppName)) + 8.0f;
      for (const auto& [shown, mark, mr, mg, mb] : {std::tuple{app.NonSteam != 0, "non-Steam", 110, 170, 200},
                                                    std::tuple{app.TitleCard != 0, "title card", 150, 150, 150}}) {
        if (!shown) continue;
        const std::string text = std::string("\xC2\xB7 ") + mark;
        SetColor(mr, mg, mb);
        DrawText(text, x, float(110 + line));
        x += float(TextWidth(text)) + 8.0f;
      }
      SetColor(r, g, b);
    }
    if (i == GameListHighlight || dimmed) SetColor(r, g, b);
  }
  return 0;
}

int TSteamApp::DeleteGameList() {
  // Records leave the lock before they are let go, so a texture's release
  // never happens under it.
  std::deque<std::shared_ptr<TSteamApp>> removed;
  {
    const std::lock_guard guard(GameListLock);
    StripOffset = 0.0;
    StripWidth = 0;
    removed.swap(GameList);
    ++GameListGeneration;
  }
  return 0;
}

} // namespace vorlamix
