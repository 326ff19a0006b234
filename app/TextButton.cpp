#include "app/TextButton.h"

#include "platform/TextFit.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <vector>

namespace vorlamix {

int MousePosX = 0;
int MousePosY = 0;
int MouseClicked = 0;
int MouseRightClicked = 0;
TClick LeftClick, RightClick;
std::unique_ptr<TTimer> FrameTimer;

void SampleMouse() {
  MousePosX = MouseX();
  MousePosY = MouseY();
  MouseClicked = MouseRightClicked = 0;
  for (const TClick& click : TakeClicks()) {
    if (click.Right) ++MouseRightClicked, RightClick = click;
    else ++MouseClicked, LeftClick = click;
  }
}

bool IsPointInside(int px, int py, int x, int y, std::string_view text) {
  const int w = TextWidth(text), h = TextHeight(text);
  return px > x && px < x + w && py > y && py < y + h;
}

bool IsMouseInside(int x, int y, std::string_view text) { return IsPointInside(MousePosX, MousePosY, x, y, text); }

int RightAnchoredX(int x, std::string_view english, std::string_view label) {
  return x - std::max(0, TextWidth(label) - TextWidth(english));
}

bool IsMouseOver(int x, int y, std::string_view text) {
  return MouseClicked != 0 && IsPointInside(LeftClick.PressX, LeftClick.PressY, x, y, text) &&
         IsPointInside(LeftClick.X, LeftClick.Y, x, y, text);
}

void DrawTextButton(std::string_view text, int x, int y, int shadowOffset, bool hoverShift, bool enabled) {
  if (x == -1) x = GraphicsWidth() / 2 - TextWidth(text) / 2;
  SetColor(51, 51, 51);
  DrawText(text, float(x + shadowOffset), float(y + shadowOffset));
  if (enabled) SetColor(139, 69, 19);
  else SetColor(110, 110, 110);
  int pressX = 0, pressY = 0;
  if (enabled && hoverShift && IsMouseInside(x, y, text) && MouseHeld(&pressX, &pressY) &&
      IsPointInside(pressX, pressY, x, y, text)) {
    // Pressed: darker and further down, nearer its shadow, until let go.
    SetColor(95, 45, 10);
    DrawText(text, float(x + 2), float(y + 2));
    SetColor(139, 69, 19);
  } else if (enabled && hoverShift && IsMouseInside(x, y, text)) {
    DrawText(text, float(x + 1), float(y + 1));
  } else {
    DrawText(text, float(x), float(y));
  }
}

namespace {
constexpr int HeadingMargin = 16; // pixels kept clear at either side
}

THeading LayOutHeading(std::string_view text) {
  const std::shared_ptr<TFont> font = GetImageFont();
  const int width = GraphicsWidth() - 2 * HeadingMargin;
  THeading heading;
  for (heading.Size = 40;; heading.Size -= 4) {
    if (const auto resized = ResizedFont(font, heading.Size)) SetImageFont(resized);
    // A text past the fitter's window cannot fit whole: never shaped whole.
    if (text.size() <= FitWindow(width) && TextWidth(text) <= width) {
      heading.Lines = {std::string(text)};
      break;
    }
    if (heading.Size - 4 < HeadingMinSize) {
      heading.Lines = WrapText(text, width, 2, [](std::string_view s) { return TextWidth(s); });
      break;
    }
  }
  SetImageFont(font);
  return heading;
}

int DrawHeading(std::string_view text, int y) {
  const std::shared_ptr<TFont> font = GetImageFont();
  const THeading heading = LayOutHeading(text);
  if (const auto resized = ResizedFont(font, heading.Size)) SetImageFont(resized);
  // The shadow keeps its proportion: 6 pixels at the full 40.
  const int shadow = std::max(2, heading.Size * 6 / 40);
  int height = 0;
  for (const std::string& line : heading.Lines) {
    DrawTextButton(line, -1, y + height, shadow, false);
    height += TextHeight(line);
  }
  SetImageFont(font);
  return height;
}

} // namespace vorlamix
