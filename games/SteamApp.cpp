#include "games/SteamApp.h"

#include "games/ListOrder.h"
#include "games/Pick.h"
#include "games/TitleCard.h"
#include "steamlib/Shortcuts.h"

#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Translate.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <tuple>

namespace vorlamix {

std::deque<std::shared_ptr<TSteamApp>> GameList;
double StripOffset = 0.0;
int64_t StripWidth = 0;
std::mutex GameListLock;
uint32_t GameListGeneration = 0;
int GameListTop = 0;
int GameListHighlight = -1;
TAppId LastChosenApp = 0;
std::atomic<int> ScanGamesDone{0};
std::atomic<int> ScanGamesTotal{0};

float StripScale(const TBanner& banner) { return StripBannerHeight / float(std::max(1, banner.Height())); }

float StripPlaceWidth(const TBanner& banner) {
  const float natural = StripScale(banner) * float(std::max(0, banner.Width()));
  return std::clamp(natural, StripBannerHeight / MaxStripAspect, StripBannerHeight * MaxStripAspect);
}

std::string CutName(std::string_view name) {
  return std::string(name.size() <= MaxNameBytes ? name : name.substr(0, GraphemeStart(name, MaxNameBytes)));
}

int TSteamApp::Create(TAppId appId, const std::string& name) { return Add(appId, name, GetHeaderImage(appId, name)); }

uint64_t TSteamApp::GameId() const {
  return NonSteam ? ShortcutGameId(AppID) : uint64_t{AppID};
}

std::string TSteamApp::IdText() const {
  return std::to_string(AppID);
}

int TSteamApp::Add(TAppId appId, const std::string& name, std::shared_ptr<const TBanner> banner, bool nonSteam,
                   bool titleCard, bool notInstalled, int64_t lastUpdated, const std::string& otherName) {
  auto app = std::make_shared<TSteamApp>();
  app->AppID = appId;
  app->AppName = name;
  app->OtherName = otherName;
  app->NonSteam = nonSteam;
  app->TitleCard = titleCard;
  app->NotInstalled = notInstalled;
  app->LastUpdated = lastUpdated;
  app->AppHeaderImage = std::move(banner);
  const std::lock_guard guard(GameListLock);
  app->PosX = StripWidth;
  app->AppNr = static_cast<int32_t>(GameList.size()) + 1;
  if (!app->AppHeaderImage) return 0;
  GameList.push_front(app);
  // The whole sum is cut each time, so fractions never pile up: a 460 x 215
  // header grows the strip by 138, a 920 x 430 one by 138 as well.
  StripWidth = static_cast<int64_t>(double(StripWidth) + double(StripPlaceWidth(*app->AppHeaderImage)));
  return 0;
}

namespace {

// How far to the right of the window the strip asks for banners ahead: a
// window's width, some 400 frames at the strip's top speed.
constexpr double LookAheadPixels = 800.0;
// The strip's steps of 0.01 px a frame, one a banner, at most this many: 2 px
// a frame (120 px a second), reached at 200 games.
constexpr int MaxStripSteps = 200;

// One banner of the strip at (x, y), at its strip scale: its pixels when
// they are ready, a plain frame of its size in its card's colour until then.
void DrawBanner(TBannerCache& banners, const std::shared_ptr<const TBanner>& banner, float x, float y) {
  const float scale = StripScale(*banner);
  // The picture at strip scale, shrunk to fit a place narrower than it and
  // centred in one wider.
  const float naturalW = scale * float(banner->Width()), naturalH = scale * float(banner->Height());
  const float placeW = StripPlaceWidth(*banner), fit = std::min(1.0f, placeW / std::max(naturalW, 1e-6f));
  // At least a pixel each way, so even a 4096 x 1 picture shows as a line.
  const float w = std::max(1.0f, naturalW * fit), h = std::max(1.0f, naturalH * fit);
  x += (placeW - w) / 2.0f;
  y += (StripBannerHeight - h) / 2.0f;
  if (const auto image = banners.Get(banner)) {
    // A picture that became its title card may differ in size from the
    // banner's place in the strip; it is fitted to the place.
    SetScale(w / float(std::max(1, image->Width())), h / float(std::max(1, image->Height())));
    DrawImage(*image, x, y);
    return;
  }
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  const TRgb colour = TitleCardColour(banner->Id());
  SetColor(colour.R * r / 255, colour.G * g / 255, colour.B * b / 255);
  FillRect(x, y, w, h);
  SetColor(r, g, b);
}

// A game not installed, in the strip as in the list: a small amber badge
// with a download arrow in the top-right corner of its banner, whose right
// edge is `right`.
void DrawNotInstalledBadge(float right, float top, bool dimmed) {
  const auto colour = [dimmed](int r, int g, int b) {
    SetColor(dimmed ? r * 90 / 255 : r, dimmed ? g * 90 / 255 : g, dimmed ? b * 90 / 255 : b);
  };
  const float x = right - 15.0f, y = top + 3.0f;
  colour(200, 160, 90);
  FillRect(x, y, 12.0f, 12.0f);
  colour(40, 28, 12);
  FillRect(x + 5.0f, y + 2.0f, 2.0f, 5.0f); // the arrow's shaft
  FillRect(x + 3.0f, y + 6.0f, 6.0f, 1.0f); // its head
  FillRect(x + 4.0f, y + 7.0f, 4.0f, 1.0f);
  FillRect(x + 5.0f, y + 8.0f, 2.0f, 1.0f);
  FillRect(x + 2.0f, y + 10.0f, 8.0f, 1.0f); // the tray
}

} // namespace

int TSteamApp::DrawHeaderImage(const TPickFilters& filters) {
  TBannerCache& banners = StripBanners();
  static uint32_t drawnGeneration = 0;
  banners.BeginFrame();
  {
    const std::lock_guard guard(GameListLock);
    if (drawnGeneration != GameListGeneration) { // a new list: the old one's pixels go
      banners.Clear();
      drawnGeneration = GameListGeneration;
    }
    const double right = GraphicsWidth();
    // Near the strip's end the first banners come in again from the right.
    const bool wrapNear = StripOffset + double(StripWidth) < right + LookAheadPixels;
    int steps = 0;
    for (const auto& app : GameList) {
      const double x = double(app->PosX) + StripOffset, w = StripPlaceWidth(*app->AppHeaderImage);
      if (x < right && x + w > 0) {
        // Games the pick leaves out (never-pick, the filters) are drawn dimmed.
        const bool dimmed = NeverPick.count(app->AppID) != 0 || !PassesFilters(*app, filters);
        int r = 0, g = 0, b = 0;
        GetColor(&r, &g, &b);
        if (dimmed) SetColor(r * 90 / 255, g * 90 / 255, b * 90 / 255);
        DrawBanner(banners, app->AppHeaderImage, static_cast<float>(x), 100.0f);
        if (app->NotInstalled) DrawNotInstalledBadge(float(x + w), 100.0f, dimmed);
        SetColor(r, g, b);
      }
      else if ((x >= right && x < right + LookAheadPixels) || (wrapNear && double(app->PosX) < LookAheadPixels))
        banners.Prefetch(app->AppHeaderImage);
      // 0.01 px a banner, up to MaxStripStep a frame: a few dozen games glide,
      // and 1,500 do not blur past at 900 px a second.
      if (++steps <= MaxStripSteps) StripOffset -= 0.01;
    }
    if (!(StripOffset >= -double(StripWidth))) StripOffset = GraphicsWidth();
  }
  SetScale(1.0f, 1.0f);
  banners.EndFrame();
  return 0;
}

namespace {

constexpr float HighlightBarLeft = float(ListBarLeft), HighlightBarWidth = float(ListBarWidth);
constexpr int ListNameWidth = 622; // px from the row's left (10) to the bar's right end, less a margin
constexpr int TwoPadsWidth = 31;    // px of the split-screen mark

// Two small gamepads side by side, 31 x 9 px with their top at `y`: a game
// two can play on one screen. Each is a body in the current colour with a
// d-pad and two buttons in black, and two grips below.
void DrawTwoPads(float x, float y) {
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  for (const float left : {x, x + 17.0f}) {
    SetColor(r, g, b);
    FillRect(left + 1.0f, y, 12.0f, 1.0f);        // the body's rounded top
    FillRect(left, y + 1.0f, 14.0f, 5.0f);        // body
    FillRect(left, y + 6.0f, 4.0f, 3.0f);         // grips
    FillRect(left + 10.0f, y + 6.0f, 4.0f, 3.0f);
    SetColor(0, 0, 0);
    FillRect(left + 2.0f, y + 3.0f, 3.0f, 1.0f);  // d-pad
    FillRect(left + 3.0f, y + 2.0f, 1.0f, 3.0f);
    FillRect(left + 9.0f, y + 2.0f, 1.0f, 1.0f);  // buttons
    FillRect(left + 11.0f, y + 4.0f, 1.0f, 1.0f);
  }
  SetColor(r, g, b);
}

bool SplitScreenGame(const TSteamApp& app) {
  if (app.NonSteam) return false;
  const auto facts = PickData.Facts.find(app.AppID);
  return facts != PickData.Facts.end() && facts->second.Categories && SharedScreen(*facts->second.Categories);
}

// What a row of the list draws, from its left: the name, fitted, then its
// marks. The same model answers what a click on the row hits.
struct TRowMark {
  std::string Text;
  TRgb Colour;
  bool Why = false; // says why the row is dimmed: in the row's colour, not dimmed again
};
struct TListRow {
  std::string Name;
  bool TwoPads = false;
  std::vector<TRowMark> Marks;
  TListDim Dim = TListDim::None;
  int Width = 0; // px from the row's left to the end of its last mark
};

constexpr int MarkGap = 8; // px before each mark

TListRow RowOf(const TSteamApp& app, const TPickFilters& filters) {
  TListRow row;
  row.Dim = NeverPick.count(app.AppID) != 0             ? TListDim::NeverPick
            : !PassesFilters(app, filters)              ? TListDim::Filtered
                                                        : TListDim::None;
  // A quiet mark after the name tells games added to Steam by the player,
  // games not installed, games without a picture and, for a dimmed row, why
  // the pick passes it over.
  // TRANSLATORS: a quiet mark after a game's name in the games list, after
  // a "·": a game the player added to Steam (a non-Steam game). Short.
  if (app.NonSteam) row.Marks.push_back({"\xC2\xB7 " + std::string(Tr("non-Steam")), {110, 170, 200}});
  // TRANSLATORS: a mark after a game's name in the games list, as
  // "non-Steam": the game is in the library but not installed. Short.
  if (app.NotInstalled) row.Marks.push_back({"\xC2\xB7 " + std::string(Tr("not installed")), {200, 160, 90}});
  // TRANSLATORS: a mark after a game's name in the games list, as
  // "non-Steam": no picture of the game was found, so a title card shows.
  if (app.TitleCard) row.Marks.push_back({"\xC2\xB7 " + std::string(Tr("no picture")), {150, 150, 150}});
  // A dimmed row says which filter (or the never-pick list) left it out.
  if (row.Dim != TListDim::None) row.Marks.push_back({"\xC2\xB7 " + LeftOutWord(app, filters), ListDimColour(row.Dim), true});
  row.TwoPads = SplitScreenGame(app);
  int marksWidth = row.TwoPads ? MarkGap + TwoPadsWidth : 0;
  for (const TRowMark& mark : row.Marks) marksWidth += MarkGap + TextWidth(mark.Text);
  // The name and its marks stay on the row's bar: a longer name ends in "…".
  row.Name = FitText(app.AppName, std::max(120, ListNameWidth - marksWidth));
  row.Width = TextWidth(row.Name) + marksWidth;
  return row;
}

// A mark's colour on a dimmed row: dimmed with it.
TRgb Dimmed(TRgb c, TListDim dim) {
  if (dim == TListDim::None) return c;
  return {uint8_t(c.R * 55 / 100), uint8_t(c.G * 55 / 100), uint8_t(c.B * 55 / 100)};
}

} // namespace

TRgb ListDimColour(TListDim dim) {
  switch (dim) {
  case TListDim::NeverPick: return {110, 110, 110};
  case TListDim::Filtered: return {95, 110, 150};
  default: return {255, 255, 255};
  }
}

int TSteamApp::ListRowWidth(int row, const TPickFilters& filters) {
  const std::lock_guard guard(GameListLock);
  const int place = ListRowPlace(row);
  return place < 0 ? 0 : RowOf(*GameList[static_cast<size_t>(place)], filters).Width;
}

bool TSteamApp::AnyListRowDimmed(const TPickFilters& filters) {
  const std::lock_guard guard(GameListLock);
  return std::any_of(GameList.begin(), GameList.end(), [&](const auto& app) {
    return NeverPick.count(app->AppID) != 0 || !PassesFilters(*app, filters);
  });
}

int TSteamApp::DrawGameList(const TPickFilters& filters) {
  TListRows rows;
  TakeListRows(rows);
  DrawGameList(rows.Rows, filters);
  return 0;
}

void TSteamApp::DrawGameList(const std::vector<std::shared_ptr<TSteamApp>>& rows, const TPickFilters& filters) {
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  const std::lock_guard guard(GameListLock); // the scan's facts the filters read
  const int count = static_cast<int>(rows.size());
  for (int i = std::max(0, GameListTop), line = 0; i < count && line < GameListRows * 20; ++i, line += 20) {
    const TSteamApp& app = *rows[static_cast<size_t>(i)];
    const TListRow row = RowOf(app, filters);
    const float y = float(110 + line);
    if (i == GameListHighlight) {
      // A bar under the highlighted row, so it shows beyond its text's colour.
      SetColor(90, 60, 20);
      FillRect(HighlightBarLeft, y, HighlightBarWidth, 20.0f);
      SetColor(255, 200, 60);
    } else if (row.Dim != TListDim::None) {
      const TRgb c = ListDimColour(row.Dim);
      SetColor(c.R, c.G, c.B);
    }
    DrawText(row.Name, 10.0f, y);
    float x = 10.0f + float(TextWidth(row.Name));
    if (row.TwoPads) {
      // In the name's own colour, dimmed with it.
      DrawTwoPads(x + float(MarkGap), y + 5.0f);
      x += float(MarkGap + TwoPadsWidth);
    }
    for (const TRowMark& mark : row.Marks) {
      x += float(MarkGap);
      const TRgb c = Dimmed(mark.Colour, i == GameListHighlight || mark.Why ? TListDim::None : row.Dim);
      SetColor(c.R, c.G, c.B);
      DrawText(mark.Text, x, y);
      x += float(TextWidth(mark.Text));
    }
    SetColor(r, g, b);
  }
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
