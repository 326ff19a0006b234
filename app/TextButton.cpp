#include "app/TextButton.h"

#include "games/TitleCard.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <vector>

namespace vorlamix {

int MousePosX = 0;
int MousePosY = 0;
int MouseClicked = 0;
int MouseRightClicked = 0;
std::unique_ptr<TTimer> FrameTimer;

bool IsMouseInside(int x, int y, std::string_view text) {
  const int w = TextWidth(text), h = TextHeight(text);
  return MousePosX > x && MousePosX < x + w && MousePosY > y && MousePosY < y + h;
}

bool IsMouseOver(int x, int y, std::string_view text) { return IsMouseInside(x, y, text) && MouseClicked != 0; }

void DrawTextButton(std::string_view text, int x, int y, int shadowOffset, bool hoverShift, bool enabled) {
  if (x == -1) x = GraphicsWidth() / 2 - TextWidth(text) / 2;
  SetColor(51, 51, 51);
  DrawText(text, float(x + shadowOffset), float(y + shadowOffset));
  if (enabled) SetColor(139, 69, 19);
  else SetColor(110, 110, 110);
  if (enabled && hoverShift && IsMouseInside(x, y, text) && MouseHeld()) {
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

int DrawHeading(std::string_view text, int y) {
  const std::shared_ptr<TFont> font = GetImageFont();
  constexpr int Margin = 16; // pixels kept clear at either side
  const int width = GraphicsWidth() - 2 * Margin;
  // The shadow keeps its proportion: 6 pixels at the full 40.
  const auto shadow = [](int size) { return std::max(2, size * 6 / 40); };
  int size = 40;
  for (; size > HeadingMinSize; size -= 4) {
    if (const auto resized = ResizedFont(font, size)) SetImageFont(resized);
    if (TextWidth(text) <= width) break;
  }
  if (const auto resized = ResizedFont(font, size)) SetImageFont(resized);
  int height = 0;
  if (TextWidth(text) <= width) {
    DrawTextButton(text, -1, y, shadow(size), false);
    height = TextHeight(text);
  } else {
    for (const std::string& line : WrapText(text, width, 2, [](std::string_view s) { return TextWidth(s); })) {
      DrawTextButton(line, -1, y + height, shadow(size), false);
      height += TextHeight(line);
    }
  }
  SetImageFont(font);
  return height;
}

} // namespace vorlamix
