#include "app/PadHints.h"

#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorlamix {

bool PadFirst = false;

namespace {
std::shared_ptr<TFont> LetterFont;
} // namespace

void SetPadHintFont(std::shared_ptr<TFont> font) { LetterFont = std::move(font); }

bool PadHintsShown() {
  const TInputKind last = LastInputKind();
  return last == TInputKind::Pad || (PadFirst && last == TInputKind::None);
}

namespace {

struct TRgbColour {
  int R, G, B;
};

// A disc, row by row.
void FillDisc(float cx, float cy, float radius) {
  for (float dy = -radius; dy < radius; dy += 1.0f) {
    const float half = std::sqrt(std::max(0.0f, radius * radius - (dy + 0.5f) * (dy + 0.5f)));
    FillRect(std::round(cx - half), cy + dy, std::round(2 * half), 1.0f);
  }
}

// A line `thick` px wide, as squares along it.
void Stroke(float x0, float y0, float x1, float y1, float thick) {
  const int steps = std::max(1, int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    FillRect(x0 + (x1 - x0) * t - thick / 2, y0 + (y1 - y0) * t - thick / 2, thick, thick);
  }
}

// A button by place: 0 lower, 1 right, 2 left, 3 upper.
int Place(TControl button) {
  switch (button) {
  case TControl::PadA: return 0;
  case TControl::PadB: return 1;
  case TControl::PadX: return 2;
  case TControl::PadY: return 3;
  default: return -1;
  }
}

} // namespace

void DrawPadButton(TControl button, float x, float centreY, float size) {
  const int place = Place(button);
  if (place < 0) return;
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  const float radius = size / 2, cx = x + radius;
  const TPadStyle style = LastPadStyle();
  if (style == TPadStyle::PlayStation) {
    // Dark buttons, each with its shape in its colour.
    constexpr TRgbColour Shapes[] = {{124, 178, 232}, {255, 102, 102}, {214, 137, 203}, {64, 226, 160}};
    SetColor(30, 30, 34);
    FillDisc(cx, centreY, radius);
    const TRgbColour c = Shapes[place];
    SetColor(c.R, c.G, c.B);
    const float s = radius * 0.48f, thick = std::max(2.0f, size / 12);
    switch (place) {
    case 0: // cross
      Stroke(cx - s, centreY - s, cx + s, centreY + s, thick);
      Stroke(cx - s, centreY + s, cx + s, centreY - s, thick);
      break;
    case 1: { // circle
      for (int i = 0; i < 48; ++i) {
        const float a0 = float(i) * 6.2832f / 48, a1 = float(i + 1) * 6.2832f / 48;
        Stroke(cx + s * std::cos(a0), centreY + s * std::sin(a0), cx + s * std::cos(a1), centreY + s * std::sin(a1), thick);
      }
      break;
    }
    case 2: // square
      Stroke(cx - s, centreY - s, cx + s, centreY - s, thick);
      Stroke(cx + s, centreY - s, cx + s, centreY + s, thick);
      Stroke(cx + s, centreY + s, cx - s, centreY + s, thick);
      Stroke(cx - s, centreY + s, cx - s, centreY - s, thick);
      break;
    default: // triangle
      Stroke(cx, centreY - s, cx + s, centreY + s * 0.8f, thick);
      Stroke(cx + s, centreY + s * 0.8f, cx - s, centreY + s * 0.8f, thick);
      Stroke(cx - s, centreY + s * 0.8f, cx, centreY - s, thick);
      break;
    }
  } else {
    // Letters on discs: Xbox's (and the Deck's) coloured A B X Y; Nintendo's
    // grey ones with B below, A right, Y left, X above.
    constexpr TRgbColour Xbox[] = {{96, 176, 72}, {212, 72, 60}, {64, 120, 210}, {230, 190, 50}};
    constexpr const char* XboxLetters[] = {"A", "B", "X", "Y"};
    constexpr const char* NintendoLetters[] = {"B", "A", "Y", "X"};
    const bool nintendo = style == TPadStyle::Nintendo;
    const TRgbColour c = nintendo ? TRgbColour{70, 70, 76} : Xbox[place];
    SetColor(c.R, c.G, c.B);
    FillDisc(cx, centreY, radius);
    const std::string_view letter = nintendo ? NintendoLetters[place] : XboxLetters[place];
    const auto font = GetImageFont();
    const auto base = LetterFont ? LetterFont : font;
    if (const auto small = base ? ResizedFont(base, std::max(10, int(size * 0.62f))) : nullptr) SetImageFont(small);
    SetColor(255, 255, 255);
    DrawText(letter, std::round(cx - float(TextWidth(letter)) / 2), std::round(centreY - float(TextHeight(letter)) / 2));
    SetImageFont(font);
  }
  SetColor(r, g, b);
}

void DrawPadHintAfter(std::string_view text, int x, int y, TControl button) {
  if (!PadHintsShown()) return;
  const float size = std::clamp(float(TextHeight(text)) * 0.6f, 18.0f, 28.0f);
  DrawPadButton(button, float(x + TextWidth(text) + 12), float(y) + float(TextHeight(text)) / 2, size);
}

} // namespace vorlamix
