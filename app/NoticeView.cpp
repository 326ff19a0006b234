#include "app/NoticeView.h"

#include "app/Globals.h"
#include "app/TextButton.h"
#include "games/Notices.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/TextFit.h"

#include <string>
#include <vector>

namespace vorlamix {

bool NoticesViewShown = false;

namespace {

constexpr int CardX = 10, CardY = 62, CardW = 780, CardH = 44; // px, under the title, over the strip's top
constexpr int TextLeft = 20, TextRight = 780;
constexpr int LineHeight = 20;

struct TCardState {
  uint64_t Serial = 0;     // the notice shown, or last shown
  uint32_t SinceMs = 0;    // when it first showed
  uint64_t Dismissed = 0;  // the newest notice dismissed by a click
};
TCardState Card;

// The notice on the card now, or Serial 0.
TNotice Showing() {
  const TNotice newest = LatestNotice();
  if (newest.Serial == 0 || newest.Serial <= Card.Dismissed) return {};
  if (newest.Serial != Card.Serial) Card = {newest.Serial, Millisecs(), Card.Dismissed};
  return Millisecs() - Card.SinceMs < NoticeCardMs ? newest : TNotice{};
}

// The text in lines of `width` pixels in the current font; the last of
// `maxLines` ends in "…" when more would follow.
std::vector<std::string> Wrapped(const std::string& text, int width, int maxLines) {
  return WrapText(text, width, maxLines, [](std::string_view piece) { return TextWidth(piece); });
}

} // namespace

void TakeNoticeClick() {
  if (MouseClicked == 0) return;
  const TNotice shown = Showing();
  if (shown.Serial == 0) return;
  if (MousePosX > CardX && MousePosX < CardX + CardW && MousePosY > CardY && MousePosY < CardY + CardH) {
    Card.Dismissed = shown.Serial;
    MouseClicked = 0;
  }
}

void DrawNoticeCard() {
  const TNotice shown = Showing();
  if (shown.Serial == 0) return;
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  SetColor(40, 28, 12);
  FillRect(float(CardX), float(CardY), float(CardW), float(CardH));
  SetColor(255, 200, 60);
  FillRect(float(CardX), float(CardY), float(CardW), 2.0f);
  SetColor(255, 255, 255);
  const std::vector<std::string> lines = Wrapped(shown.Text, TextRight - TextLeft, 2);
  float y = float(CardY) + (lines.size() == 1 ? 13.0f : 3.0f);
  for (const std::string& line : lines) {
    DrawText(line, float(TextLeft), y);
    y += float(LineHeight);
  }
  SetImageFont(font);
}

void RunNoticesButton() {
  const std::vector<TNotice> all = Notices();
  if (all.empty()) {
    NoticesViewShown = false;
    return;
  }
  const std::string label = NoticesViewShown ? "Names" : "Notices (" + std::to_string(all.size()) + ")";
  SetImageFont(ListFont);
  SetColor(255, 200, 60);
  DrawText(label, 420.0f, 530.0f);
  SetColor(255, 255, 255);
  if (IsMouseOver(420, 530, label)) NoticesViewShown = !NoticesViewShown;
}

void DrawNoticesView() {
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
  const std::vector<TNotice> all = Notices();
  float y = 110.0f;
  // Newest first, as many as the list's place holds.
  for (auto notice = all.rbegin(); notice != all.rend() && y < 510.0f; ++notice)
    for (const std::string& line : Wrapped(notice->Text, 620, 2)) {
      if (y >= 510.0f) break;
      DrawText(line, 10.0f, y);
      y += float(LineHeight);
    }
}

} // namespace vorlamix
