#include "app/HandOverScreen.h"

#include "app/CardScreen.h"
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

// How long the program stays after handing a game to Steam, in
// milliseconds: Steam may take a moment to come up.
constexpr uint32_t HandOverWaitMs = 5000;

} // namespace

std::string HandOverLine(const TSteamApp& app) {
  // TRANSLATORS: the line under the chosen game's banner once Steam was
  // handed it (%s, the game's name): it installs it, or starts it.
  return Fill(app.NotInstalled ? Tr("Steam will install %s")
                                // TRANSLATORS: as "Steam will install %s": Steam starts the game.
                                : Tr("Steam is starting %s"),
              {app.AppName});
}

bool WaitAfterHandOver(const TSteamApp& app, THandOver& handOver) {
  const std::string what = HandOverLine(app);
  // The chosen game's banner (or its title card) stays above the wait.
  TTitleCards cards;
  std::vector<std::string> decodeLines;
  const std::shared_ptr<TImage> picture = app.AppHeaderImage ? app.AppHeaderImage->Decode(cards, decodeLines) : nullptr;
  const uint32_t start = Millisecs();
  for (uint32_t now = start; now - start < HandOverWaitMs; now = Millisecs()) {
    if (handOver.Poll() == THandOver::TState::Failed) return false;
    DrawCardTop(picture.get(), app.AppName);
    DrawText(what, float(400 - TextWidth(what) / 2), 310.0f);
    const uint32_t left = (HandOverWaitMs - (now - start) + 999) / 1000;
    // TRANSLATORS: under "Steam is starting %s": the program ends by itself
    // in %d seconds ("s" the unit), counted down.
    const std::string closing = Fill(Tr("Vorlamix closes in %d s"), {LocalNumber(left)});
    SetColor(200, 200, 200);
    const int closingWidth = TextWidth(closing);
    DrawText(closing, float(400 - closingWidth / 2), 340.0f);
    // TRANSLATORS: a hint after a key cap, under "Vorlamix closes in %d s":
    // ends the program at once.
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

} // namespace vorlamix
