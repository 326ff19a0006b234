#include "app/StartGame.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/PadHints.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/Launch.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/SteamApp.h"
#include "games/TitleCard.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Translate.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/TextFit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlamix {

namespace {

// A narrow image needs many frames to reach the window's edge (a 2 px one
// about 8,000): every animation stops after 1.5 s at 60 frames per second.
// Real banners, 184 px wide and more, reach the edge within 82 frames.
constexpr int MaxZoomFrames = 90;

constexpr const char* ShowInSteamLabel = VX_N("Show in Steam");

} // namespace

namespace {

// Keys and buttons pressed during the zoom or a card and not yet acted on:
// each card acts on the first that means something to it.
std::deque<TControl> Pending;

} // namespace

TPhrase HandOverFailed(const TSteamApp& app, const TPhrase& why) {
  return TPhrase(app.NotInstalled ? VX_N("Steam did not install %s. Is Steam installed and running? (%s)")
                                  : VX_N("Steam did not start %s. Is Steam installed and running? (%s)"),
                 {app.AppName, why});
}

TPhrase PageFailed(const TSteamApp& app, const TPhrase& why) {
  return TPhrase(VX_N("Steam did not show the page of %s. Is Steam installed and running? (%s)"), {app.AppName, why});
}

const std::string& PickingFromShown(const TPickSettings& pick) {
  static std::string line, over;
  static uint32_t countedMs = 0;
  static bool counted = false;
  // Counted again at most four times a second, and at once when what it
  // says changes: the filters, the language, or the list (a scan's end).
  std::string words = LanguageInUse() + '\n';
  {
    const std::lock_guard guard(GameListLock);
    words += std::to_string(GameList.size()) + '\n';
  }
  for (const std::string& word : FilterWords(pick, Tr)) words += word + '\n';
  if (!counted || words != over || Millisecs() - countedMs >= 250) {
    line = PickingFromLine(pick, Tr);
    over = std::move(words);
    countedMs = Millisecs();
    counted = true;
  }
  return line;
}

void DrawPickingFrom(const TPickSettings& pick, float x, float y) {
  const std::string& line = PickingFromShown(pick);
  if (line.empty()) return;
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  SetColor(255, 200, 60);
  DrawText(FitText(line, 780 - int(x)), x, y);
  SetColor(255, 255, 255);
  SetImageFont(font);
}

std::string ZoomLabel(const TSteamApp& app) { return app.NotInstalled ? Tr("Installing Game....") : Tr("Starting Game...."); }

std::string HandOverLine(const TSteamApp& app) {
  return Fill(app.NotInstalled ? Tr("Steam will install %s") : Tr("Steam is starting %s"), {app.AppName});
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
        Pending.push_back(control);
        break;
      default:
        break;
      }
    }
  }
  return frames;
}

namespace {

// The chosen game's picture as wide as a store banner at most (and 215 px
// high), centred under its name.
void DrawCardPicture(TImage* picture) {
  if (!picture) return;
  const float scale = std::min({1.0f, 460.0f / float(std::max(1, picture->Width())), 215.0f / float(std::max(1, picture->Height()))});
  SetScale(scale, scale);
  DrawImage(*picture, (800.0f - float(picture->Width()) * scale) / 2, 80.0f);
  SetScale(1, 1);
}

enum class TCardChoice { Play, Another, Back, ShowInSteam };

} // namespace

std::vector<std::string> CardLines(const TSteamApp& app) {
  std::vector<std::string> lines;
  const std::lock_guard guard(GameListLock);
  if (app.NotInstalled) lines.push_back(Tr("Not installed"));
  if (app.NonSteam) {
    lines.push_back(Tr("Added to Steam by you"));
  } else if (const auto facts = PickData.Facts.find(app.AppID); facts != PickData.Facts.end()) {
    std::string genres;
    for (const int id : facts->second.Genres)
      if (const std::string name = GenreName(id); !name.empty()) genres += (genres.empty() ? "" : ", ") + std::string(Tr(name.c_str()));
    if (!genres.empty()) lines.push_back(genres);
    if (const auto& categories = facts->second.Categories)
      if (std::string players = PlayersLine(*categories); !players.empty()) lines.push_back(std::move(players));
    lines.push_back(Fill(Tr("Steam Deck: %s"), {Tr(DeckRatingWord(facts->second.DeckCategory))}));
    if (const int percent = facts->second.ReviewPercentage; percent >= 0)
      lines.push_back(Fill(Tr("Reviews: %d %% positive"), {std::to_string(percent)}));
  }
  const auto play = PickData.Plays.find(app.AppID);
  if (play != PickData.Plays.end() && play->second.PlaytimeMinutes > 0) {
    const int64_t minutes = play->second.PlaytimeMinutes, hours = minutes / 60;
    lines.push_back(hours == 0 ? Fill(TrN("Played %d minute", "Played %d minutes", (unsigned long)minutes),
                                      {LocalNumber(minutes)})
                               : Fill(TrN("Played %d hour", "Played %d hours", (unsigned long)hours), {LocalNumber(hours)}));
  }
  if (play != PickData.Plays.end() && play->second.LastPlayed > 0) {
    const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(play->second.LastPlayed)));
    const std::chrono::year_month_day date(day);
    lines.push_back(Fill(Tr("Last played %s"), {LocalDate(int(date.year()), unsigned(date.month()), unsigned(date.day()))}));
  } else if (play == PickData.Plays.end() || play->second.PlaytimeMinutes == 0) {
    lines.push_back(Tr("Never played"));
  }
  return lines;
}

TCardRow LayOutCardRow(std::span<const TCardRowButton> buttons) {
  // Room to the window's right edge, and between a hint and the next button.
  constexpr float Right = 790.0f, Gap = 20.0f;
  const std::shared_ptr<TFont> font = GetImageFont();
  TCardRow row;
  for (row.Size = 40;; row.Size -= 4) {
    if (row.Size < 40)
      if (const auto resized = ResizedFont(font, row.Size)) SetImageFont(resized);
    float end = 0;
    row.X.clear();
    for (const TCardRowButton& button : buttons) {
      const int x = std::max(button.X, int(std::ceil(end + (row.X.empty() ? 0.0f : Gap))));
      row.X.push_back(x);
      end = float(x) + (button.Enabled ? HintAfterWidth(button.Text, button.Hint) : float(TextWidth(button.Text)));
    }
    if (end <= Right || row.Size - 4 < HeadingMinSize) break;
  }
  SetImageFont(font);
  return row;
}

namespace {

// The chosen game's card: its banner, its name, what is known of it, and
// three actions. Waits for one of them, a frame at a time.
TCardChoice ShowConfirmCard(const TSteamApp& app, std::string& note, bool anotherLeft, std::optional<THandOver>& page,
                            bool announce) {
  if (announce) Print("Shown: " + app.AppName + "(" + app.IdText() + ")");
  TTitleCards cards;
  std::vector<std::string> decodeLines;
  const std::shared_ptr<TImage> picture = app.AppHeaderImage ? app.AppHeaderImage->Decode(cards, decodeLines) : nullptr;
  const std::vector<std::string> lines = CardLines(app);
  NewScreen();
  for (;;) {
    PollSystem();
    SampleMouse();
    for (const TControl control : TakeControls()) Pending.push_back(control);
    TakeWheel();
    TakeTypedText();
    if (QuitRequested()) EndProcess(0);
    // The game's page, handed to Steam from this card: said here if the
    // opener turns it down.
    if (page && page->Poll() == THandOver::TState::Failed) {
      const TPhrase failed = PageFailed(app, page->Why());
      note = failed.Shown();
      Notify(failed);
      page.reset();
    }

    Cls();
    SetColor(255, 255, 255);
    if (BackgroundImage) DrawImage(*BackgroundImage, 0, 0);
    DrawCardPicture(picture.get());
    SetImageFont(TitleFont);
    DrawHeading(app.AppName, 10);
    SetImageFont(ListFont);
    SetColor(255, 255, 255);
    float y = 300.0f;
    for (const std::string& line : lines) {
      DrawText(line, float(400 - TextWidth(line) / 2), y);
      y += 22.0f;
    }
    if (!note.empty()) DrawText(note, float(400 - TextWidth(note) / 2), y + 10.0f);
    SetImageFont(TitleFont);
    const char* play = app.NotInstalled ? Tr("Install") : Tr("Play");
    // A game added to Steam by the player has no page there: grey.
    const char* const showInSteam = Tr(ShowInSteamLabel);
    const int showX = (800 - TextWidth(showInSteam)) / 2;
    DrawTextButton(showInSteam, showX, 470, 6, true, !app.NonSteam);
    if (!app.NonSteam) DrawHintAfter(showInSteam, showX, 470, {"S", TControl::PadY});
    const TCardRowButton row[] = {{play, {"Enter", TControl::PadA}, 66, true},
                                  // Grey once every game that can be picked has been shown.
                                  {Tr("Pick another"), {"Space", TControl::PadX}, 226, anotherLeft},
                                  {Tr("Back"), {"Esc", TControl::PadB}, 546, true}};
    const TCardRow placed = LayOutCardRow(row);
    const std::shared_ptr<TFont> rowFont = placed.Size < 40 ? ResizedFont(TitleFont, placed.Size) : TitleFont;
    SetImageFont(rowFont ? rowFont : TitleFont);
    for (size_t i = 0; i < std::size(row); ++i) {
      DrawTextButton(row[i].Text, placed.X[i], 526, 6, true, row[i].Enabled);
      if (row[i].Enabled) DrawHintAfter(row[i].Text, placed.X[i], 526, row[i].Hint);
    }
    Flip();
    if (FrameTimer) FrameTimer->Wait();

    if (IsMouseOver(placed.X[0] - 6, 520, play)) return TCardChoice::Play;
    if (anotherLeft && IsMouseOver(placed.X[1] - 6, 520, Tr("Pick another"))) return TCardChoice::Another;
    if (IsMouseOver(placed.X[2] - 6, 520, Tr("Back"))) return TCardChoice::Back;
    SetImageFont(TitleFont);
    if (!app.NonSteam && IsMouseOver(showX - 6, 464, showInSteam)) return TCardChoice::ShowInSteam;
    while (!Pending.empty()) {
      const TControl control = Pending.front();
      Pending.pop_front();
      switch (ActionFor(TScreen::Card, control)) {
      case TAction::Play:
        return TCardChoice::Play;
      case TAction::Another:
        if (anotherLeft) return TCardChoice::Another;
        break;
      case TAction::Back:
        return TCardChoice::Back;
      case TAction::ShowInSteam:
        if (!app.NonSteam) return TCardChoice::ShowInSteam;
        break;
      case TAction::Fullscreen:
        ToggleFullscreen();
        break;
      default:
        break;
      }
    }
  }
}

} // namespace

int StartGame(const TPickSettings& pick) {
  static TRandom random;
  random.Seed(Millisecs());
  std::shared_ptr<TSteamApp> app = PickGame(random, pick);
  if (!app) {
    // No game because no Steam: said again, on the card.
    bool none = false;
    {
      const std::lock_guard guard(GameListLock);
      none = GameList.empty();
    }
    if (const std::string noSteam = none ? NoSteamMessage() : std::string(); !noSteam.empty()) Notify(noSteam);
    return 0;
  }
  return ChooseGame(std::move(app), pick, true);
}

int ChooseGame(std::shared_ptr<TSteamApp> app, const TPickSettings& pick, bool picked) {
  LastChosenApp = app->AppID;
  static TRandom random;
  random.Seed(Millisecs());
  if (!pick.Confirm) {
    LaunchGame(*app, picked, picked && pick.NoRepeat);
    return 0;
  }
  // --confirm: the game waits on its card; Pick another never shows a game
  // twice in one Start. Escape during a zoom goes back to the menu.
  Pending.clear();
  std::set<TAppId> shown;
  std::string note;
  bool anotherLeft = true;
  std::optional<THandOver> page;
  TZoomEnd zoom = TZoomEnd::Ran;
  PlayZoomAnimation(*app, &zoom, true);
  bool announce = true; // "Shown:" once a card shows, not again after Show in Steam
  for (;;) {
    shown.insert(app->AppID);
    const TCardChoice choice =
        zoom == TZoomEnd::Back ? TCardChoice::Back : ShowConfirmCard(*app, note, anotherLeft, page, announce);
    announce = true;
    switch (choice) {
    case TCardChoice::Play:
      // Only a random pick is remembered as one: a game chosen in the list
      // is the player's own choice, card or not.
      LaunchGame(*app, false, picked && pick.NoRepeat);
      // Back only when Steam could not be asked: the notice says why.
      LeaveScreen();
      return 0;
    case TCardChoice::ShowInSteam:
      // The page is handed to Steam and the card stays: the player may
      // still Play or Pick another.
      page = ShowInSteam(*app);
      if (page->Poll() == THandOver::TState::Failed) {
        const TPhrase failed = PageFailed(*app, page->Why());
        note = failed.Shown();
        Notify(failed);
        page.reset();
      } else {
        note = Tr("Its page is open in Steam");
      }
      announce = false; // the same card again
      break;
    case TCardChoice::Back:
      // Nothing pressed on the way out acts on the menu.
      Pending.clear();
      LeaveScreen();
      return 0;
    case TCardChoice::Another:
      if (auto next = PickGame(random, pick, shown)) {
        app = std::move(next);
        picked = true; // Pick another is a random pick, whatever came first
        note.clear();
        page.reset();
        PlayZoomAnimation(*app, &zoom, true);
      } else {
        note = Tr("No other game can be picked: each has been shown");
        anotherLeft = false;
      }
      break;
    }
  }
}

THandOver ShowInSteam(const TSteamApp& app) {
  Print("Show in Steam: " + app.AppName + "(" + app.IdText() + ")");
  const std::string address = LibraryPageAddress(app.AppID);
  Print(address);
  return OpenUrl(address);
}

namespace {

// How long the program stays after handing a game to Steam, in
// milliseconds: Steam may take a moment to come up.
constexpr uint32_t HandOverWaitMs = 5000;

// The wait after the hand-over, a frame at a time: what was handed to Steam
// and the seconds left. Escape, B and the window's close button cut it
// short. False when the opener failed meanwhile; an opener still running
// when the wait ends counts as handed over (it may be Steam itself).
bool WaitAfterHandOver(const TSteamApp& app, THandOver& handOver) {
  const std::string what = HandOverLine(app);
  // The chosen game's banner (or its title card) stays above the wait.
  TTitleCards cards;
  std::vector<std::string> decodeLines;
  const std::shared_ptr<TImage> picture = app.AppHeaderImage ? app.AppHeaderImage->Decode(cards, decodeLines) : nullptr;
  const uint32_t start = Millisecs();
  for (uint32_t now = start; now - start < HandOverWaitMs; now = Millisecs()) {
    if (handOver.Poll() == THandOver::TState::Failed) return false;
    Cls();
    SetColor(255, 255, 255);
    if (BackgroundImage) DrawImage(*BackgroundImage, 0, 0);
    DrawCardPicture(picture.get());
    SetImageFont(TitleFont);
    DrawHeading(app.AppName, 10);
    SetImageFont(ListFont);
    SetColor(255, 255, 255);
    DrawText(what, float(400 - TextWidth(what) / 2), 310.0f);
    const uint32_t left = (HandOverWaitMs - (now - start) + 999) / 1000;
    const std::string closing = Fill(Tr("Vorlamix closes in %d s"), {std::to_string(left)});
    SetColor(200, 200, 200);
    const int closingWidth = TextWidth(closing);
    DrawText(closing, float(400 - closingWidth / 2), 340.0f);
    DrawHintLine({{{"Esc", TControl::PadB}, Tr("Close now")}}, 340.0f, 370.0f);
    Flip();
    if (FrameTimer) FrameTimer->Wait();
    else Delay(16);
    PollSystem();
    bool closeNow = QuitRequested();
    for (const TControl control : TakeControls())
      if (ActionFor(TScreen::HandOver, control) == TAction::EndProgram) closeNow = true;
    if (closeNow) return handOver.Poll() != THandOver::TState::Failed;
  }
  return handOver.Poll() != THandOver::TState::Failed;
}

} // namespace

void LaunchGame(const TSteamApp& app, bool zoom, bool rememberPick) {
  Print("Start Game: " + app.AppName + "(" + app.IdText() + ")");
  LastChosenApp = app.AppID;
  // A game not installed cannot run: Steam is asked for its install dialog,
  // through the same batch file and opener.
  if (app.NotInstalled) Print("Not installed: asking Steam to install it");
  const std::string address = app.NotInstalled ? InstallAddress(app.AppID) : LaunchAddress(app.GameId());
  if (zoom) {
    TZoomEnd end = TZoomEnd::Ran;
    PlayZoomAnimation(app, &end);
    if (end == TZoomEnd::Back) {
      // Nothing was handed over: the log says so after its "Start Game".
      Print("Start cancelled: " + app.AppName + "(" + app.IdText() + ")");
      ShowGameList = 0;
      LeaveScreen();
      return;
    }
  }
  Print(address);
  THandOver handOver = OpenUrl(address);
  if (handOver.Poll() != THandOver::TState::Failed && WaitAfterHandOver(app, handOver)) {
    // Only a game Steam was handed is kept out of the next picks: one whose
    // opener failed was never started.
    if (rememberPick) RememberPick(app.AppID);
    EndProcess(0);
  }
  // Steam was not asked: said in the window, and the menu again.
  Notify(HandOverFailed(app, handOver.Why()));
  ShowGameList = 0;
  LeaveScreen();
}

} // namespace vorlamix
