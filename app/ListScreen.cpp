#include "app/ListScreen.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/PadHints.h"
#include "app/NoticeView.h"
#include "app/PickingFrom.h"
#include "app/StartGame.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/ListOrder.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/PlayerLists.h"
#include "games/SteamApp.h"
#include "platform/Translate.h"
#include "platform/Graphics.h"
#include "platform/Text.h"
#include "platform/TextFit.h"
#include "platform/Unicode.h"
#include "platform/Input.h"

#include <algorithm>
#include <string>

namespace vorlamix {

namespace {

constexpr int ListX = 10, ListY = 110, LineHeight = 20;

// The rows this frame draws and acts on, taken once as it begins: a game the
// scan adds meanwhile joins at the next frame, never between what is drawn
// and what a click or Enter starts.
TListRows Rows;

int GameCount() { return static_cast<int>(Rows.Rows.size()); }

// The game on row `row` of the list, or null.
std::shared_ptr<TSteamApp> GameAt(int row) {
  return row < 0 || row >= GameCount() ? nullptr : Rows.Rows[static_cast<size_t>(row)];
}

// Keeps the view inside the list, and the highlight in view.
void ClampView(int count, bool followHighlight) {
  if (GameListHighlight >= count) GameListHighlight = count - 1;
  if (followHighlight && GameListHighlight >= 0) {
    if (GameListHighlight < GameListTop) GameListTop = GameListHighlight;
    if (GameListHighlight >= GameListTop + GameListRows) GameListTop = GameListHighlight - GameListRows + 1;
  }
  GameListTop = std::clamp(GameListTop, 0, std::max(0, count - GameListRows));
}

void MoveHighlight(int by, int count) {
  if (count == 0) return;
  GameListHighlight = GameListHighlight < 0 ? GameListTop : std::clamp(GameListHighlight + by, 0, count - 1);
  ClampView(count, true);
}

// Games join GameList at its front while the list is open (a scan runs):
// the view and the highlight are kept on their games, by app id, not on
// their places, so what is drawn, hovered, highlighted and acted on stays
// the same game. Only within one generation of the list: a new scan starts
// a new list.
struct TAnchor {
  uint32_t Generation = 0;
  TAppId TopId = 0, HighlightId = 0;
  int Top = -1, Highlight = -2; // the places they had when the last frame ended
};
TAnchor Anchor;

void FollowGames() {
  TakeListRows(Rows);
  if (Anchor.Generation != Rows.Generation) return;
  const auto placeOf = [](TAppId id) {
    for (int row = 0; row < GameCount(); ++row)
      if (Rows.Rows[static_cast<size_t>(row)]->AppID == id) return row;
    return -1;
  };
  // Moved by something other than a game joining (a test, or the menu): left.
  if (GameListTop == Anchor.Top && Anchor.TopId != 0)
    if (const int place = placeOf(Anchor.TopId); place >= 0) GameListTop = place;
  if (GameListHighlight == Anchor.Highlight && Anchor.HighlightId != 0) GameListHighlight = placeOf(Anchor.HighlightId);
}

void RememberGames() {
  const auto idAt = [](int row) {
    const auto app = GameAt(row);
    return app ? app->AppID : 0;
  };
  Anchor = {Rows.Generation, idAt(GameListTop), idAt(GameListHighlight), GameListTop, GameListHighlight};
  // The frame is over: its rows hold no game past it (a Refresh lets them go).
  Rows.Rows.clear();
}

// The row at (x, y), or -1.
int NameAt(int x, int y) {
  // What is clickable is the bar the row draws under a highlight, its full
  // width, whatever the name's.
  if (y < ListY || y >= ListY + GameListRows * LineHeight || x < ListBarLeft || x >= ListBarLeft + ListBarWidth) return -1;
  const int index = GameListTop + (y - ListY) / LineHeight;
  return GameAt(index) ? index : -1;
}

// The row a click was both pressed and let go on, or -1.
int RowClicked(const TClick& click) {
  const int row = NameAt(click.PressX, click.PressY);
  return row == NameAt(click.X, click.Y) ? row : -1;
}

// Type-ahead: the letters typed in the list, which the highlight follows to
// the first name that starts with them. Three seconds without typing end the
// search (its line fades out over the last), and the next letter starts a
// new one; until then Backspace and Space mend it.
constexpr uint32_t TypeAheadResetMs = 3000, TypeAheadFadeMs = 1000;
struct TTypeAhead {
  std::string Typed;
  uint32_t LastMs = 0;
  bool Matches = true; // some name starts with what is typed
  bool Active(uint32_t now) const { return !Typed.empty() && now - LastMs < TypeAheadResetMs; }
};
TTypeAhead TypeAhead;

// The first row whose name starts with `typed` (without case and accents), or -1.
int FirstRowStartingWith(const std::string& typed) {
  const std::string wanted = NameKey(typed);
  for (int row = 0; row < GameCount(); ++row)
    if (const TSteamApp& app = *Rows.Rows[static_cast<size_t>(row)];
        NameKey(app.AppName).starts_with(wanted) || (!app.OtherName.empty() && NameKey(app.OtherName).starts_with(wanted)))
      return row;
  return -1;
}

// Moves the highlight to the first name that starts with the search, with
// the match in the middle of the page where the list allows.
void FindTyped(int count) {
  const int row = FirstRowStartingWith(TypeAhead.Typed);
  TypeAhead.Matches = row >= 0;
  if (row >= 0) {
    GameListHighlight = row;
    GameListTop = row - GameListRows / 2;
    ClampView(count, false);
  }
}

// Takes the frame's typed text into the search.
void FollowTyping(const std::string& typed, int count) {
  const uint32_t now = Millisecs();
  if (typed.empty()) return;
  if (!TypeAhead.Active(now)) TypeAhead.Typed.clear();
  for (const char c : typed) {
    if (c == ' ' && TypeAhead.Typed.empty()) continue; // no search begins with a space
    if (static_cast<unsigned char>(c) >= 0x20) TypeAhead.Typed.push_back(c);
  }
  // A search holds 64 bytes at most, cut between clusters (an input
  // method's kana come three bytes each).
  if (TypeAhead.Typed.size() > 64) TypeAhead.Typed.resize(GraphemeStart(TypeAhead.Typed, 64));
  if (TypeAhead.Typed.empty()) return;
  TypeAhead.LastMs = now;
  FindTyped(count);
}

// Backspace in a search: its last character (a whole cluster: a letter with
// its accents, a flag) goes, and the highlight follows what is left.
// Emptied, the search has ended.
void EraseTyped(int count) {
  std::string& typed = TypeAhead.Typed;
  typed.resize(WithoutLastGrapheme(typed).size());
  TypeAhead.LastMs = Millisecs();
  if (!typed.empty()) FindTyped(count);
}

// The triggers jump by first letter: to the first row whose name starts with
// another letter than the highlighted one's (a grapheme cluster, without case
// or accents), in the list's own order. The letter jumped to shows big for
// a moment.
constexpr uint32_t LetterShownMs = 1200;
struct TLetterJump {
  std::string Letter; // the name's letter, in upper case
  uint32_t AtMs = 0;
};
TLetterJump LetterJump;

// A name's letter is the first character of the key the list sorts and
// searches by, so the three agree: "Æterna" sorts as "aeterna" and stands
// under A, not under a letter of its own.
std::string KeyLetter(std::string_view name) {
  const std::string key = NameKey(name);
  size_t end = 0;
  if (!key.empty()) NextCodepoint(key, &end);
  return key.substr(0, end);
}

void JumpByLetter(int by, int count) {
  if (count <= 0) return;
  const auto letterAt = [](int row) {
    const auto app = GameAt(row);
    return app ? KeyLetter(app->AppName) : std::string();
  };
  int row = std::clamp(GameListHighlight, 0, count - 1);
  const std::string here = letterAt(row);
  if (by > 0) {
    while (row < count - 1 && letterAt(row) == here) ++row;
  } else {
    // Back over this letter's rows, then to the first row of the one before.
    while (row > 0 && letterAt(row - 1) == here) --row;
    if (row > 0) {
      const std::string before = letterAt(--row);
      while (row > 0 && letterAt(row - 1) == before) --row;
    }
  }
  GameListHighlight = row;
  ClampView(count, true);
  if (const auto app = GameAt(row)) LetterJump = {FirstCharacterUpper(KeyLetter(app->AppName)), Millisecs()};
}

// The letter the triggers jumped to, big at the list's right.
void DrawJumpLetter() {
  if (LetterJump.Letter.empty() || Millisecs() - LetterJump.AtMs >= LetterShownMs) return;
  const auto font = GetImageFont();
  const auto big = ResizedFont(TitleFont, 120);
  SetImageFont(big ? big : TitleFont);
  // A framed tile with the letter alone on it, apart from the buttons and
  // their glyphs: it reads as a letter, not as the B button.
  SetColor(255, 200, 60);
  FillRect(638.0f, 198.0f, 144.0f, 154.0f);
  SetColor(20, 14, 6);
  FillRect(640.0f, 200.0f, 140.0f, 150.0f);
  SetColor(255, 200, 60);
  DrawText(LetterJump.Letter, 710.0f - float(TextWidth(LetterJump.Letter)) / 2.0f, 205.0f);
  SetColor(255, 255, 255);
  SetImageFont(font);
}

// Under the list, while any row is dimmed: what the two greys mean.
void DrawDimLegend(const TPickFilters& filters) {
  if (!TSteamApp::AnyListRowDimmed(filters)) return;
  float x = 150.0f;
  // How to toggle it, with the input in use: the pad's X, Delete, or a
  // right-click.
  const THintStyle style = HintStyle();
  const bool pad = style == THintStyle::Pad;
  // TRANSLATORS: the legend under the games list, beside a grey square:
  // the grey rows are games on the never-pick list (not "never picked so
  // far"); use the words of the "Never pick" button. With the key that puts
  // a game on the list or takes it off (the Delete key's name as on a key
  // cap), or the mouse's right button; the legend and "Back" share the line.
  const char* neverPick = pad                         ? Tr("never picked")
                          // TRANSLATORS: as "never picked", with its key (Del, as on the key cap).
                          : style == THintStyle::Keys ? Tr("never picked (Del)")
                                                      // TRANSLATORS: as "never picked", with the mouse's
                                                      // right button: short, the line ends at "Back".
                                                      : Tr("never picked (right-click)");
  // TRANSLATORS: the legend under the games list, beside a blue-grey
  // square: the rows in that colour are games a filter leaves out.
  const char* const filtered = Tr("left out by a filter");
  for (const auto& [dim, text] : {std::pair{TListDim::NeverPick, neverPick}, std::pair{TListDim::Filtered, filtered}}) {
    const TRgb c = ListDimColour(dim);
    SetColor(c.R, c.G, c.B);
    FillRect(x, 515.0f, 10.0f, 10.0f);
    DrawText(text, x + 14.0f, 511.0f);
    x += 14.0f + float(TextWidth(text)) + 16.0f;
    if (pad && dim == TListDim::NeverPick) {
      DrawPadButton(TControl::PadX, x - 10.0f, 520.0f, 18.0f);
      x += 24.0f;
    }
  }
  SetColor(255, 255, 255);
}

} // namespace

void EndListSearch() { TypeAhead = {}; }

void RunListScreen(const std::vector<TControl>& controls, int wheel, const std::string& typed,
                   const TPickSettings& pick) {
  const char* const back = Tr("Back");
  // Anchored where its right edge is in English, and moved left as far as
  // its key cap (the widest any input shows) needs to stay in the window.
  const THint backHint{"Esc", TControl::PadB};
  const int backX = std::min(RightAnchoredX(656, "Back", back), 790 - int(HintAfterWidth(back, backHint)));
  DrawTextButton(back, backX, 526, 6, true);
  DrawHintAfter(back, backX, 526, backHint);
  // Back is Escape's: from the Notices view one screen back, to where the
  // view was opened.
  if (IsMouseOver(backX - 6, 520, back)) {
    if (NoticesViewShown) CloseNoticesView();
    else ShowGameList = 0;
  }
  SetImageFont(ListFont);
  SetColor(255, 255, 255);

  FollowGames();
  const int count = GameCount();
  // The list never shows without a highlight: it opens on the game last
  // started or chosen (in this run, else the last pick remembered), else on
  // the first row.
  if (GameListHighlight < 0 && count > 0) {
    const TAppId last = LastChosenApp != 0 ? LastChosenApp : RecentPicks.empty() ? 0 : RecentPicks.front();
    GameListHighlight = 0;
    for (int row = 0; last != 0 && row < count; ++row)
      if (Rows.Rows[size_t(row)]->AppID == last) GameListHighlight = row;
    if (GameListHighlight != 0) GameListTop = GameListHighlight - GameListRows / 2;
    ClampView(count, true);
  }
  if (NoticesViewShown) {
    // The notices cover the names: no key, click or letter acts on a name.
    RunNoticesView(controls, wheel);
    RunNoticesButton();
    RememberGames();
    return;
  }
  // The wheel first, so the row under the pointer is the one now drawn there.
  // It carries the highlight along: what Enter or A starts is always a row
  // in sight.
  GameListTop -= wheel * 3;
  ClampView(count, false);
  if (wheel != 0 && GameListHighlight >= 0)
    GameListHighlight = std::clamp(GameListHighlight, GameListTop, std::max(GameListTop, std::min(count, GameListTop + GameListRows) - 1));
  // The highlight follows the pointer only when it enters another row (or
  // the wheel brings another row under it): a nudge of the mouse leaves a
  // highlight the keys moved where it is, and a pointer resting where the
  // menu left it (or a Deck's hidden one mid-screen) points at nothing
  // until it moves here.
  static int lastX = -1, lastY = -1, lastHovered = -1;
  const int hovered = NameAt(MousePosX, MousePosY);
  const bool moved = (MousePosX != lastX || MousePosY != lastY) && PointerMovedOnScreen();
  if ((moved || wheel != 0) && hovered >= 0 && hovered != lastHovered) GameListHighlight = hovered;
  if (moved || wheel != 0) lastHovered = hovered;
  lastX = MousePosX, lastY = MousePosY;
  // A click starts the row it was pressed and let go on.
  const int clicked = MouseClicked != 0 ? RowClicked(LeftClick) : -1;
  std::shared_ptr<TSteamApp> chosen = GameAt(clicked);
  if (chosen) GameListHighlight = clicked;
  bool start = false;
  FollowTyping(typed, count);
  // A right-click (X on a gamepad) takes a game out of the pick, or back in.
  if (MouseRightClicked != 0)
    if (const auto app = GameAt(RowClicked(RightClick))) ToggleNeverPick(app->AppID);
  for (const TControl control : controls) {
    // Whether a search is being typed is asked again for each key: a
    // Backspace that empties the search ends it, and the next one is Back.
    const TScreen screen = TypeAhead.Active(Millisecs()) ? TScreen::ListSearch : TScreen::List;
    switch (ActionFor(screen, control)) {
    case TAction::Back:
      ShowGameList = 0;
      break;
    case TAction::OpenNotices:
      NoticesViewShown = !Notices().empty();
      break;
    case TAction::Erase:
      EraseTyped(count);
      break;
    case TAction::EndSearch:
      TypeAhead = {};
      break;
    case TAction::Up:
      MoveHighlight(-1, count);
      break;
    case TAction::Down:
      MoveHighlight(1, count);
      break;
    case TAction::PageUp:
      GameListTop -= GameListRows;
      if (GameListHighlight >= 0) MoveHighlight(-GameListRows, count);
      break;
    case TAction::PageDown:
      GameListTop += GameListRows;
      if (GameListHighlight >= 0) MoveHighlight(GameListRows, count);
      break;
    case TAction::Home:
      if (count > 0) GameListHighlight = 0, ClampView(count, true);
      break;
    case TAction::PreviousLetter:
      JumpByLetter(-1, count);
      break;
    case TAction::NextLetter:
      JumpByLetter(1, count);
      break;
    case TAction::End:
      if (count > 0) GameListHighlight = count - 1, ClampView(count, true);
      break;
    case TAction::Choose:
      // The player's own choice: a never-pick game starts too. Not while a
      // search matches nothing: the highlight is not what was asked for.
      if (!chosen && (TypeAhead.Matches || !TypeAhead.Active(Millisecs()))) chosen = GameAt(GameListHighlight);
      break;
    case TAction::Start:
      // Start, as on the menu: a pick that honours the never-pick list.
      start = true;
      break;
    case TAction::NeverPick:
      if (const auto app = GameAt(GameListHighlight)) ToggleNeverPick(app->AppID);
      break;
    default:
      break;
    }
  }
  ClampView(count, false);
  if (NoticesViewShown) {
    RunNoticesView({}, 0);
    RunNoticesButton();
    RememberGames();
    return;
  }
  TSteamApp::DrawGameList(Rows.Rows, pick.Filters);
  DrawPickingFrom(pick, float(ListX), 88.0f);
  if (count == 0) {
    // An empty list says why, as the menu's strip does.
    float y = float(ListY);
    for (const std::string& line :
         WrapText(NoSteamMessage(), 620, NoticeCardMaxLines, [](std::string_view piece) { return TextWidth(piece); })) {
      DrawText(line, float(ListX), y);
      y += float(LineHeight);
    }
  }
  RunNoticesButton();
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  if (count > GameListRows) {
    // TRANSLATORS: the rows of the games list in view: the first, the last,
    // and how many games there are.
    const std::string where = Fill(Tr("%1$d-%2$d of %3$d"), {LocalNumber(GameListTop + 1),
                                                              LocalNumber(std::min(count, GameListTop + GameListRows)),
                                                              LocalNumber(count)});
    DrawText(where, float(ListX), 530.0f);
  }
  DrawDimLegend(pick.Filters);
  DrawJumpLetter();
  // The search as it is typed, under the list, fading out over its last
  // second; else what the keys or the pad's buttons do here.
  if (!TypeAhead.Active(Millisecs()) && count > 0) {
    SetColor(220, 220, 220);
    // TRANSLATORS: the hints under the games list, each after its key cap,
    // all on one line of 780 px: starts the highlighted game.
    DrawHintLine({{{"Enter", TControl::PadA}, Tr("Start this one")},
                  // TRANSLATORS: a hint under the games list: puts the highlighted
                  // game on the never-pick list, or takes it off.
                  {{"Del", TControl::PadX}, Tr("Never pick")},
                  {{"", TControl::PadLeftTrigger}, ""},
                  // TRANSLATORS: a hint under the games list, after the pad's
                  // triggers: they jump to the previous or next first letter.
                  {{"", TControl::PadRightTrigger}, Tr("Letter")},
                  // TRANSLATORS: a hint under the games list, after "A-Z": typing
                  // the start of a name jumps to it.
                  {{"A-Z", std::nullopt}, Tr("Search")}},
                 float(ListX), 552.0f, float(backX - 16));
    SetColor(255, 255, 255);
  }
  if (const uint32_t since = Millisecs() - TypeAhead.LastMs; TypeAhead.Active(Millisecs())) {
    const uint32_t left = TypeAheadResetMs - since;
    const int shade = left >= TypeAheadFadeMs ? 255 : int(255 * left / TypeAheadFadeMs);
    SetColor(255 * shade / 255, 200 * shade / 255, 60 * shade / 255);
    // TRANSLATORS: under the games list, what the player typed so far (%s)
    // and whether a name starts with it.
    DrawText(Fill(TypeAhead.Matches ? Tr("Search: %s") : Tr("No name starts with %s"), {TypeAhead.Typed}), float(ListX),
             552.0f);
    SetColor(255, 255, 255);
  }
  RememberGames();
  if (chosen && ShowGameList == 1) ChooseGame(chosen, pick);
  if (start && ShowGameList == 1) StartGame(pick);
}

} // namespace vorlamix
