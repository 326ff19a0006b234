#pragma once
// Buttons are texts: drawn with a drop shadow and a one-pixel shift while the
// mouse is over them, hit-tested against the text's box in the current font.
#include "platform/Graphics.h"
#include "platform/System.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// Sampled once at the start of every frame by the main loop.
extern int MousePosX;
extern int MousePosY;
extern int MouseClicked; // left clicks (pressed and let go) since the previous sample
extern int MouseRightClicked; // right clicks since the previous sample
extern TClick LeftClick, RightClick; // the last of each since the previous sample
// The pointer and the clicks, taken from the window's events (after PollSystem).
void SampleMouse();

// Paces every frame loop at 60 Hz; made at start-up.
extern std::unique_ptr<TTimer> FrameTimer;

// The point lies strictly inside the text's box at (x, y): borders are out.
bool IsPointInside(int px, int py, int x, int y, std::string_view text);
// The pointer lies inside it now.
bool IsMouseInside(int x, int y, std::string_view text);
// The frame's sample holds a left click both pressed and let go inside it.
// The click is not consumed.
// Where a button at the lower right starts: at `x` for the English label,
// further left by as much as `label` is wider, so its right edge (and the
// key hint after it) stays inside the window in every language.
int RightAnchoredX(int x, std::string_view english, std::string_view label);
bool IsMouseOver(int x, int y, std::string_view text);
// Shadow (51, 51, 51) at (x + shadowOffset, y + shadowOffset), then the text
// (139, 69, 19), one pixel right and down while the mouse is inside it and
// hoverShift is on. x = -1 centres the text in the window. Leaves the text
// colour set. While the left button is held down inside it, the text is
// darker and two pixels right and down instead (pressed). A button that
// cannot act now is drawn grey and never shifts.
void DrawTextButton(std::string_view text, int x, int y, int shadowOffset, bool hoverShift, bool enabled = true);
// A game's name as a heading centred at y, in the current font (the title
// font) as large as fits the window's width, down to HeadingMinSize pixels;
// a name still too wide goes on two lines, the second ending in "…". Leaves
// the current font as it was. Gives the heading's height in pixels.
constexpr int HeadingMinSize = 24;
int DrawHeading(std::string_view text, int y);
// How DrawHeading lays the text out: the font's pixel size and the lines.
struct THeading {
  int Size = 40;
  std::vector<std::string> Lines;
};
THeading LayOutHeading(std::string_view text);

} // namespace vorlamix
