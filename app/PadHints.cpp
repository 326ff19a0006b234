#include "app/PadHints.h"

#include "platform/Graphics.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorlamix {

bool PadFirst = false;

namespace {
std::shared_ptr<TFont> LetterFont;
} // namespace

void SetPadHintFont(std::shared_ptr<TFont> font) { LetterFont = std::move(font); }

THintStyle HintStyle() {
  switch (LastInputKind()) {
  case TInputKind::Pad: return THintStyle::Pad;
  case TInputKind::Keyboard: return THintStyle::Keys;
  case TInputKind::None: return PadFirst ? THintStyle::Pad : THintStyle::None;
  default: return THintStyle::None;
  }
}

bool PadHintsShown() { return HintStyle() == THintStyle::Pad; }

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

namespace {

// A label in the hint font at `share` of `size`, centred on (cx, centreY).
void DrawLabel(std::string_view label, float cx, float centreY, float size, float share) {
  const auto font = GetImageFont();
  const auto base = LetterFont ? LetterFont : font;
  if (const auto small = base ? ResizedFont(base, std::max(10, int(size * share))) : nullptr) SetImageFont(small);
  DrawText(label, std::round(cx - float(TextWidth(label)) / 2), std::round(centreY - float(TextHeight(label)) / 2));
  SetImageFont(font);
}

float LabelWidth(std::string_view label, float size, float share) {
  const auto font = GetImageFont();
  const auto base = LetterFont ? LetterFont : font;
  if (const auto small = base ? ResizedFont(base, std::max(10, int(size * share))) : nullptr) SetImageFont(small);
  const int width = TextWidth(label);
  SetImageFont(font);
  return float(width);
}

// A rounded bar: a rectangle with discs for ends.
void FillPill(float x, float centreY, float width, float height) {
  const float radius = height / 2;
  FillDisc(x + radius, centreY, radius);
  FillDisc(x + width - radius, centreY, radius);
  FillRect(x + radius, centreY - radius, std::max(0.0f, width - height), height);
}

} // namespace

namespace {

float KeyCapWidth(std::string_view label, float size) { return std::max(size, LabelWidth(label, size, 0.55f) + size * 0.6f); }

} // namespace

float DrawKeyCap(std::string_view label, float x, float centreY, float size) {
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  const float width = KeyCapWidth(label, size);
  // A dark rim under a light face, as a key stands on a keyboard.
  SetColor(90, 90, 96);
  FillRect(x, centreY - size / 2, width, size);
  SetColor(KeyCapFace >> 16, KeyCapFace >> 8 & 0xFF, KeyCapFace & 0xFF);
  FillRect(x + 1, centreY - size / 2 + 1, width - 2, size - 4);
  SetColor(30, 30, 34);
  DrawLabel(label, x + width / 2, centreY - 1, size, 0.55f);
  SetColor(r, g, b);
  return width;
}

namespace {

bool IsTrigger(TControl button) { return button == TControl::PadLeftTrigger || button == TControl::PadRightTrigger; }

// A trigger's name on the pad in use.
const char* TriggerName(TControl button) {
  const bool left = button == TControl::PadLeftTrigger;
  const TPadStyle style = LastPadStyle();
  return style == TPadStyle::PlayStation ? (left ? "L2" : "R2")
         : style == TPadStyle::Nintendo  ? (left ? "ZL" : "ZR")
                                         : (left ? "LT" : "RT");
}

float PadButtonWidth(TControl button, float size) {
  if (IsTrigger(button)) return LabelWidth(TriggerName(button), size, 0.55f) + size * 0.8f;
  return Place(button) < 0 ? 0.0f : size;
}

} // namespace

float DrawPadButton(TControl button, float x, float centreY, float size) {
  const int place = Place(button);
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  if (IsTrigger(button)) {
    const char* name = TriggerName(button);
    const float width = PadButtonWidth(button, size);
    SetColor(70, 70, 76);
    FillPill(x, centreY, width, size);
    SetColor(255, 255, 255);
    DrawLabel(name, x + width / 2, centreY, size, 0.55f);
    SetColor(r, g, b);
    return width;
  }
  if (place < 0) return 0;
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
    SetColor(255, 255, 255);
    DrawLabel(letter, cx, centreY, size, 0.62f);
  }
  SetColor(r, g, b);
  return size;
}

std::string KeyCapLabel(std::string_view key) {
  // TRANSLATORS: the names of keys as the keyboards of your language print
  // them ("Entf" for Del, "Échap" for Esc), drawn on small key caps: short.
  static constexpr const char* Named[] = {VX_N("Enter"),
                                          /* TRANSLATORS: the Escape key's name on a key cap */ VX_N("Esc"),
                                          /* TRANSLATORS: the space bar's name on a key cap */ VX_N("Space"),
                                          /* TRANSLATORS: the Delete key's name on a key cap */ VX_N("Del")};
  for (const char* name : Named)
    if (key == name) return Tr(name);
  return std::string(key);
}

float DrawHint(const THint& hint, float x, float centreY, float size) {
  switch (HintStyle()) {
  case THintStyle::Pad: return hint.Pad ? DrawPadButton(*hint.Pad, x, centreY, size) : 0.0f;
  case THintStyle::Keys: return hint.Key.empty() ? 0.0f : DrawKeyCap(KeyCapLabel(hint.Key), x, centreY, size);
  case THintStyle::None: break;
  }
  return 0.0f;
}

namespace {

// The hint's size beside a button's text.
float HintSizeAfter(std::string_view text) { return std::clamp(float(TextHeight(text)) * 0.6f, 18.0f, 28.0f); }

// How wide DrawHint draws `hint` at `size` for the widest of the inputs
// (0 for none).
float WidestHint(const THint& hint, float size) {
  return std::max(hint.Pad ? PadButtonWidth(*hint.Pad, size) : 0.0f,
                  hint.Key.empty() ? 0.0f : KeyCapWidth(KeyCapLabel(hint.Key), size));
}

} // namespace

void DrawHintAfter(std::string_view text, int x, int y, const THint& hint) {
  DrawHint(hint, float(x + TextWidth(text) + 12), float(y) + float(TextHeight(text)) / 2, HintSizeAfter(text));
}

float HintAfterWidth(std::string_view text, const THint& hint) {
  const float glyph = WidestHint(hint, HintSizeAfter(text));
  return float(TextWidth(text)) + (glyph > 0 ? 12.0f + glyph : 0.0f);
}

namespace {

// Lays the line out from x, drawing it when `draw`; returns where it ends.
float LayHintLine(const std::vector<std::pair<THint, std::string>>& items, float x, float y, bool draw) {
  const THintStyle style = HintStyle();
  float end = x;
  for (const auto& [hint, text] : items) {
    if (style == THintStyle::None || (style == THintStyle::Pad && !hint.Pad) || (style == THintStyle::Keys && hint.Key.empty()))
      continue;
    const float height = float(TextHeight("Ag"));
    const float size = std::max(18.0f, height);
    const float glyph = draw ? DrawHint(hint, x, y + height / 2, size)
                        : style == THintStyle::Pad ? PadButtonWidth(*hint.Pad, size)
                                                   : KeyCapWidth(KeyCapLabel(hint.Key), size);
    end = x + glyph;
    x += glyph + (text.empty() ? 4.0f : 6.0f);
    if (text.empty()) continue; // a second input for the next item's action
    if (draw) DrawText(text, x, y);
    end = x + float(TextWidth(text));
    x = end + 18.0f;
  }
  return end;
}

} // namespace

void DrawHintLine(const std::vector<std::pair<THint, std::string>>& items, float x, float y, float right) {
  // Longer words (or the pad's wider buttons) take a smaller size of the
  // font, down to 11 px, so the line ends before what stands at its right.
  const std::shared_ptr<TFont> font = GetImageFont();
  const int height = TextHeight("Ag");
  for (int px = 15; px >= 11 && LayHintLine(items, x, y, false) > right; --px) {
    const std::shared_ptr<TFont> smaller = ResizedFont(font, px);
    if (!smaller) break;
    SetImageFont(smaller);
    if (TextHeight("Ag") >= height) SetImageFont(font); // not smaller than the font given
  }
  LayHintLine(items, x, y, true);
  SetImageFont(font);
}

} // namespace vorlamix
