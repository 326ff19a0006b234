#include "app/NoticeView.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/PadHints.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/Notices.h"
#include "platform/Translate.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/TextFit.h"

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace vorlamix {

bool NoticesViewShown = false;
bool NoticesFromMenu = false;

namespace {

// px: the menu's free lower right, above Exit, clear of the title, the strip
// and the buttons with their pad hints; a longer notice grows upwards.
constexpr int CardX = 410, CardW = 380, CardBottom = 525;
// The card's height for its lines, in px: two lines' room at least.
constexpr int CardHeight(size_t lines) { return 4 + 20 * int(std::max<size_t>(lines, 2)); }
constexpr int TextLeft = 420, TextRight = 780;
constexpr int LineHeight = 20;

struct TCardState {
  uint64_t Serial = 0;     // the notice shown, or last shown
  uint32_t SinceMs = 0;    // when it first showed
  uint64_t Dismissed = 0;  // the newest notice dismissed by a click
  uint64_t Seen = 0;       // every notice up to this one has had its card
  uint64_t SettingsSeen = 0; // every notice of the player's settings up to this one was seen
  int Height = CardHeight(2); // px, as last drawn
  int Left = CardX;           // px, as last drawn: further right to keep clear of a long button
  // The card in the frame last presented, which is what a click aims at:
  // its notice (0 when that frame had no card), where Left and Height say.
  uint64_t DrawnSerial = 0;
  bool DrawnSettings = false;
};
TCardState Card;
int CardY() { return CardBottom - Card.Height; }

// The menu's buttons with their hints on this frame: right edge, top and
// bottom, in px.
struct TClearOf {
  int Right, Top, Bottom;
};
std::vector<TClearOf> ClearOf;

void ShowOnCard(const TNotice& notice) {
  if (notice.Serial == Card.Serial) return;
  Card.Serial = notice.Serial;
  Card.SinceMs = Millisecs();
}

// The notice on the card now, or Serial 0. A problem in the player's own
// settings comes first, the oldest first, and stays until it is clicked
// away or the Notices view has shown it: what the pick is over depends on
// it. Otherwise the newest notice, for NoticeCardMs.
TNotice Showing() {
  const std::vector<TNotice> all = Notices();
  for (const TNotice& notice : all)
    if (notice.Settings && notice.Serial > Card.SettingsSeen) {
      ShowOnCard(notice);
      return notice;
    }
  const TNotice newest = all.empty() ? TNotice{} : all.back();
  if (newest.Serial == 0 || newest.Serial <= Card.Dismissed) return {};
  ShowOnCard(newest);
  if (Millisecs() - Card.SinceMs < NoticeCardMs) return newest;
  Card.Seen = std::max(Card.Seen, Card.Serial);
  return {};
}

// The notices that came with the one on the card and had no card of their
// own: "+4 more".
size_t MoreNotices(const TNotice& shown) {
  const std::vector<TNotice> all = Notices();
  const auto unseen = std::count_if(all.begin(), all.end(), [&](const TNotice& n) {
    return n.Serial > Card.Seen && n.Serial != shown.Serial;
  });
  return static_cast<size_t>(unseen);
}

// The Notices view's first line shown, counted in wrapped lines.
int ViewTop = 0;
constexpr int ViewRows = 20, ViewWidth = 760;

// The text in lines of `width` pixels in the current font; the last of
// `maxLines` ends in "…" when more would follow.
std::vector<std::string> Wrapped(const std::string& text, int width, int maxLines) {
  return WrapText(text, width, maxLines, [](std::string_view piece) { return TextWidth(piece); });
}

} // namespace

void TakeNoticeClick() {
  // Only the card the player saw can be clicked: none when the last frame
  // drew none (the no-Steam message has none), and never a notice that came
  // after that frame.
  if (MouseClicked == 0 || Card.DrawnSerial == 0) return;
  const auto onCard = [](int x, int y) { return x > Card.Left && x < CardX + CardW && y > CardY() && y < CardBottom; };
  if (onCard(LeftClick.PressX, LeftClick.PressY) && onCard(LeftClick.X, LeftClick.Y)) {
    const uint64_t seen = Card.DrawnSerial;
    Card.Dismissed = std::max(Card.Dismissed, seen);
    Card.Seen = std::max(Card.Seen, seen);
    if (Card.DrawnSettings) Card.SettingsSeen = std::max(Card.SettingsSeen, seen);
    MouseClicked = 0;
  }
}

void ForgetNoticeCard() {
  Card.DrawnSerial = 0;
  ClearOf.clear();
}

void DrawNoticeCard() {
  // This frame's buttons, taken whether a card is drawn or not.
  const std::vector<TClearOf> clearOf = std::exchange(ClearOf, {});
  Card.DrawnSerial = 0;
  const TNotice shown = Showing();
  if (shown.Serial == 0) return;
  // No Steam found: the empty strip says it, whole, for as long as it lasts.
  if (const std::string noSteam = NoSteamMessage(); !noSteam.empty() && shown.Text == noSteam) {
    Card.Seen = std::max(Card.Seen, shown.Serial);
    return;
  }
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  // The others that came with it are counted, and N opens them all.
  const size_t more = MoreNotices(shown);
  const std::string moreText = more == 0                ? ""
                               // TRANSLATORS: at the right of a notice's card: how many other
                               // notices came with it (English says "+3 more" for any count).
                               : PadHintsShown() ? Fill(TrN("+%d more", "+%d more", more), {LocalNumber(static_cast<long long>(more))})
                                                 // TRANSLATORS: as "+%d more", with N, the key that opens
                                                 // the Notices view (the letter N as it is).
                                                 : Fill(TrN("+%d more (N)", "+%d more (N)", more),
                                                        {LocalNumber(static_cast<long long>(more))});
  const int moreWidth = more == 0 ? 0 : TextWidth(moreText) + 12;
  // As tall as the notice needs: it is read whole. A button beside it
  // whose words run long (some languages' Refresh) pushes its left edge
  // right, and the narrower card grows upwards instead.
  const std::string text = shown.Shown();
  Card.Left = CardX;
  std::vector<std::string> lines;
  for (int tries = 0; tries < 4; ++tries) {
    lines = Wrapped(text, TextRight - (TextLeft - CardX + Card.Left) - moreWidth, NoticeCardMaxLines);
    const int top = CardBottom - CardHeight(lines.size());
    int left = CardX;
    for (const TClearOf& box : clearOf)
      if (box.Bottom > top && box.Top < CardBottom) left = std::max(left, std::min(box.Right + 12, CardX + CardW / 2));
    if (left == Card.Left) break;
    Card.Left = left;
  }
  const int textLeft = TextLeft - CardX + Card.Left;
  Card.Height = CardHeight(lines.size());
  Card.DrawnSerial = shown.Serial;
  Card.DrawnSettings = shown.Settings;
  SetColor(40, 28, 12);
  FillRect(float(Card.Left), float(CardY()), float(CardX + CardW - Card.Left), float(Card.Height));
  SetColor(255, 200, 60);
  FillRect(float(Card.Left), float(CardY()), float(CardX + CardW - Card.Left), 2.0f);
  if (more > 0) DrawText(moreText, float(TextRight - moreWidth + 12), float(CardBottom - LineHeight - 3));
  SetColor(255, 255, 255);
  float y = float(CardY()) + (lines.size() == 1 ? 13.0f : 3.0f);
  for (const std::string& line : lines) {
    DrawText(line, float(textLeft), y);
    y += float(LineHeight);
  }
  SetImageFont(font);
}

void KeepNoticeCardClearOf(int right, int top, int bottom) { ClearOf.push_back({right, top, bottom}); }

void CloseNoticesView() {
  NoticesViewShown = false;
  // Back to the screen it was opened from.
  if (std::exchange(NoticesFromMenu, false)) ShowGameList = 0;
}

void RunNoticesButton() {
  const std::vector<TNotice> all = Notices();
  if (all.empty()) {
    NoticesViewShown = false;
    return;
  }
  // TRANSLATORS: a gold label left of "Back" in the Notices view: shows
  // the names (the games list) again, in place of the notices. Short.
  const std::string label = NoticesViewShown ? Tr("Names")
                                             // TRANSLATORS: a gold label on the menu and the list, left of
                                             // "Exit" or "Back": opens the Notices view; %d is how many.
                                             : Fill(Tr("Notices (%d)"), {LocalNumber(static_cast<long long>(all.size()))});
  // Left of the button at the lower right (Exit, or Back in the list) and
  // its hint by as much as a longer label, or that button moved left for a
  // longer word, needs.
  SetImageFont(TitleFont);
  const int buttonX =
      ShowGameList == 0 ? RightAnchoredX(656, "Exit", Tr("Exit")) : RightAnchoredX(656, "Back", Tr("Back"));
  SetImageFont(ListFont);
  const std::string english = NoticesViewShown ? "Names" : "Notices (" + std::to_string(all.size()) + ")";
  const int x = 420 - std::max(0, TextWidth(label) - TextWidth(english)) - (656 - buttonX);
  SetColor(255, 200, 60);
  DrawText(label, float(x), 530.0f);
  // N opens the notices from the menu (in the list N is typed); L shows the
  // names from them, as it opens the list from the menu. Escape is Back's,
  // whose button stands beside: one key an action.
  DrawHintAfter(label, x, 530, {NoticesViewShown ? "L" : ShowGameList == 0 ? "N" : "", TControl::PadY});
  SetColor(255, 255, 255);
  if (IsMouseOver(x, 530, label)) {
    NoticesViewShown = !NoticesViewShown;
    NoticesFromMenu = false;
  }
}

void RunNoticesView(const std::vector<TControl>& controls, int wheel) {
  // Every notice is in sight here: none needs its card any more.
  const uint64_t newest = LatestNotice().Serial;
  Card.SettingsSeen = std::max(Card.SettingsSeen, newest);
  Card.Seen = std::max(Card.Seen, newest);
  Card.Dismissed = std::max(Card.Dismissed, newest);
  SetImageFont(ListFont);
  // Every notice whole, newest first, a blank line between two.
  std::vector<std::string> lines;
  const std::vector<TNotice> all = Notices();
  for (auto notice = all.rbegin(); notice != all.rend(); ++notice) {
    if (!lines.empty()) lines.emplace_back();
    for (std::string& line : Wrapped(notice->Shown(), ViewWidth, 64)) lines.push_back(std::move(line));
  }
  const int count = static_cast<int>(lines.size());
  ViewTop -= wheel * 3;
  for (const TControl control : controls) {
    switch (ActionFor(TScreen::Notices, control)) {
    case TAction::Back:
      CloseNoticesView();
      break;
    case TAction::ShowNames:
      NoticesViewShown = false;
      NoticesFromMenu = false;
      break;
    case TAction::Up: --ViewTop; break;
    case TAction::Down: ++ViewTop; break;
    case TAction::PageUp: ViewTop -= ViewRows; break;
    case TAction::PageDown: ViewTop += ViewRows; break;
    case TAction::Home: ViewTop = 0; break;
    case TAction::End: ViewTop = count; break;
    default: break;
    }
  }
  ViewTop = std::clamp(ViewTop, 0, std::max(0, count - ViewRows));
  if (!NoticesViewShown) {
    ViewTop = 0;
    return;
  }
  SetColor(255, 255, 255);
  float y = 110.0f;
  for (int i = ViewTop; i < count && i < ViewTop + ViewRows; ++i, y += float(LineHeight)) DrawText(lines[size_t(i)], 10.0f, y);
  if (count > ViewRows) {
    // Where the view stands, in the list's own words for its names.
    // TRANSLATORS: under the Notices view: the lines in view, the first and
    // the last, and how many lines there are.
    const std::string where = Fill(Tr("lines %d-%d of %d"), {LocalNumber(ViewTop + 1),
                                                               LocalNumber(std::min(count, ViewTop + ViewRows)),
                                                               LocalNumber(count)});
    DrawText(where, 10.0f, 530.0f);
  }
}

} // namespace vorlamix
