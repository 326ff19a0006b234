#include "app/StartGame.h"

#include "app/CardScreen.h"
#include "app/Controls.h"
#include "app/Globals.h"
#include "app/HandOverScreen.h"
#include "app/Startup.h"
#include "app/ZoomScreen.h"
#include "games/Launch.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/PlayerLists.h"
#include "games/SteamApp.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <optional>
#include <set>
#include <string>

namespace vorlamix {

TPhrase HandOverFailed(const TSteamApp& app, const TPhrase& why) {
  return TPhrase(app.NotInstalled ? VX_N("Steam did not install %s. Is Steam installed and running? (%s)")
                                  : VX_N("Steam did not start %s. Is Steam installed and running? (%s)"),
                 {app.AppName, why});
}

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
  KeptForCard().clear();
  std::set<TAppId> shown;
  std::string note;
  bool anotherLeft = true;
  std::optional<THandOver> page;
  TZoomEnd zoom = TZoomEnd::Ran;
  PlayZoomAnimation(*app, &zoom, true);
  bool announce = true; // "Shown:" once a card shows, not again after Show in Steam
  // A random pick's card says what it was made from; a game chosen in the
  // list is the player's own choice.
  const std::string pickedFrom = picked ? PickedFromLine(pick, Tr) : std::string();
  for (;;) {
    shown.insert(app->AppID);
    const TCardChoice choice =
        zoom == TZoomEnd::Back ? TCardChoice::Back : ShowConfirmCard(*app, note, anotherLeft, page, announce, pickedFrom);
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
        // TRANSLATORS: a note on the game's card after "Show in Steam":
        // the game's page in the Steam library (not the store) is open.
        note = Tr("Its page is open in Steam");
      }
      announce = false; // the same card again
      break;
    case TCardChoice::Back:
      // Nothing pressed on the way out acts on the menu.
      KeptForCard().clear();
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
        // TRANSLATORS: a note on the card after "Pick another": every game
        // the pick is over has been shown on a card this time.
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
