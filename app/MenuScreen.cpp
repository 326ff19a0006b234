#include "app/MenuScreen.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/NoticeView.h"
#include "app/PadHints.h"
#include "app/PickingFrom.h"
#include "app/StartGame.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/PlayerLists.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace vorlamix {

namespace {

// Refresh starts the next scan only once the last one has ended.
void Refresh(const TPickSettings& pick) {
  ReloadPlayerListsIfChanged();
  if (ScanFinished.load(std::memory_order_acquire) != 1) return;
  ScanFinished.store(0, std::memory_order_relaxed);
  // TRANSLATORS: the ticker at the window's foot, while Refresh reads
  // Steam's games again.
  StatusText.Set(Tr("Games List refreshed..."));
  StartScan(pick);
}

// How far the running scan is: a thin bar under the strip and "done / all".
void DrawScanProgress() {
  const int total = ScanGamesTotal.load(), done = std::min(ScanGamesDone.load(), total);
  if (ScanFinished.load(std::memory_order_acquire) != 0 || total <= 0) return;
  SetColor(139, 69, 19);
  FillRect(0, 172, 800.0f * float(done) / float(total), 3);
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  const std::string text = LocalNumber(done) + " / " + LocalNumber(total);
  DrawText(text, float(790 - TextWidth(text)), 178);
  SetImageFont(font);
}

// With no Steam found the strip is empty: it says so there, whole, for as
// long as that lasts (the notice of it has no card).
void DrawNoSteam() {
  if (ScanFinished.load(std::memory_order_acquire) != 1) return;
  {
    const std::lock_guard guard(GameListLock);
    if (!GameList.empty()) return;
  }
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  // In the strip's room, above Start and its hints: four lines at most, the
  // folders looked in shortened to fit (the Notices view has them all).
  const std::vector<std::string> lines = NoSteamLines(760, 4);
  SetColor(255, 255, 255);
  float y = 104.0f;
  for (const std::string& line : lines) {
    DrawText(line, 20.0f, y);
    y += 22.0f;
  }
  SetImageFont(font);
}

} // namespace

bool RunMenuScreen(const std::vector<TControl>& controls, const TPickSettings& pick) {
  bool endAfterFrame = false;
  SetColor(255, 255, 255);
  TSteamApp::DrawHeaderImage(pick.Filters);
  DrawNoSteam();
  DrawScanProgress();
  DrawPickingFrom(pick, 10.0f, 178.0f);
  // TRANSLATORS: the menu's first button, big letters: picks a game at
  // random and starts it (some 12 characters).
  const char* const start = Tr("Start");
  // TRANSLATORS: a menu button: opens the list of all games (some 14
  // characters).
  const char* const gamesList = Tr("Games List");
  // TRANSLATORS: a menu button: reads Steam's games again (some 12
  // characters). Named in notices too ("until Refresh reads it").
  const char* const refresh = Tr("Refresh");
  // TRANSLATORS: the menu's button at the lower right: ends the program.
  const char* const exit = Tr("Exit");
  DrawTextButton(start, 106, 206, 6, true);
  DrawTextButton(gamesList, 156, 306, 6, true);
  DrawTextButton(refresh, 226, 406, 6, true, ScanFinished.load(std::memory_order_acquire) == 1);
  const struct {
    const char* Label;
    int X, Y;
    THint Hint;
  } rows[] = {{start, 106, 206, {"Enter", TControl::PadA}},
              {gamesList, 156, 306, {"L", TControl::PadY}},
              {refresh, 226, 406, {"R", TControl::PadX}}};
  for (const auto& row : rows) {
    DrawHintAfter(row.Label, row.X, row.Y, row.Hint);
    KeepNoticeCardClearOf(row.X + int(std::ceil(HintAfterWidth(row.Label, row.Hint))), row.Y,
                          row.Y + TextHeight(row.Label) + 6);
  }
  const int exitX = RightAnchoredX(656, "Exit", exit);
  DrawTextButton(exit, exitX, 526, 6, true);
  DrawHintAfter(exit, exitX, 526, {"Esc", std::nullopt});
  if (IsMouseOver(exitX - 6, 520, exit)) EndProcess(0);
  if (IsMouseOver(100, 200, start)) StartGame(pick);
  if (IsMouseOver(150, 300, gamesList)) ShowGameList = 1;
  if (IsMouseOver(200, 400, refresh)) Refresh(pick);
  for (const TControl control : controls) {
    if (ShowGameList != 0) break; // the rest of the keys belong to the list
    switch (ActionFor(TScreen::Menu, control)) {
    case TAction::Start:
      StartGame(pick);
      break;
    case TAction::OpenList:
      ShowGameList = 1;
      break;
    case TAction::Refresh:
      Refresh(pick);
      break;
    case TAction::OpenNotices:
      // The list's Notices view, when there is any notice to show.
      if (!Notices().empty()) ShowGameList = 1, NoticesViewShown = true, NoticesFromMenu = true;
      break;
    case TAction::EndProgram:
      // At the frame's end, once it is presented.
      endAfterFrame = true;
      break;
    default:
      break;
    }
  }
  return endAfterFrame;
}

} // namespace vorlamix
