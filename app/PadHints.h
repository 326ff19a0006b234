#pragma once
// Each action's input beside it, for the input the player uses: the pad's
// own button glyphs in its layout while a pad is in hand (on a Steam Deck
// from the first frame), key caps once a key was pressed, and nothing for
// the mouse, whose buttons say what they do.
#include "platform/Input.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class TFont;

// On a Steam Deck: the pad's buttons show before anything has been used.
extern bool PadFirst;

// The font the glyphs' letters are set in (the current font until given).
void SetPadHintFont(std::shared_ptr<TFont> font);

enum class THintStyle { None, Keys, Pad };
// Which hints the screens show now.
THintStyle HintStyle();
// Whether the screens show the pad's buttons now.
bool PadHintsShown();

// One action's inputs: the label of its key cap ("" for none) and its pad
// button (none for an action the pad does not have).
struct THint {
  std::string_view Key;
  std::optional<TControl> Pad;
};

// The hint for the input in use, its left edge at x, its middle at centreY,
// `size` px high; returns how wide it was drawn (0 for none).
float DrawHint(const THint& hint, float x, float centreY, float size);
// After a text button drawn by DrawTextButton at (x, y) in the current
// font: its hint 12 px right of it.
void DrawHintAfter(std::string_view text, int x, int y, const THint& hint);
// How far from its x a text drawn with DrawHintAfter may reach, in the
// current font: its hint's room is the widest any input shows, so what is
// laid out after it stays put when the player changes input.
float HintAfterWidth(std::string_view text, const THint& hint);
// A key cap's label as the keyboards of the language in use print it
// ("Entf" for Del in German); other labels (letters) as they are.
std::string KeyCapLabel(std::string_view key);
// A line of hints, each followed by what it does, from (x, y) in the current
// font; an item with no hint for the input in use is left out. A line that
// would reach past `right` is drawn in a smaller size of the font.
void DrawHintLine(const std::vector<std::pair<THint, std::string>>& items, float x, float y, float right = 790.0f);

// The button's glyph, `size` px across, its left edge at x, its middle at
// centreY: a disc with the label in the colours of the pad in use (the
// Nintendo layout's letters by place, PlayStation's shapes); a trigger is a
// grey pill with its name (LT, ZL, L2). Returns the glyph's width.
float DrawPadButton(TControl button, float x, float centreY, float size);
// A key cap: a light key with its label, `size` px high.
float DrawKeyCap(std::string_view label, float x, float centreY, float size);

// The key cap's face colour, for tests that look for it.
constexpr uint32_t KeyCapFace = 0xE6E6E6;

} // namespace vorlamix
