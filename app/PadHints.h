#pragma once
// The pad's buttons beside the actions they do, while a pad is what the
// player uses (on a Steam Deck from the first frame): drawn as the pad's own
// button glyphs, in its layout. The mouse or a key puts the screens back to
// their keyboard form.
#include "platform/Input.h"

#include <memory>
#include <string_view>

namespace vorlamix {

class TFont;

// On a Steam Deck: the pad's buttons show before anything has been used.
extern bool PadFirst;

// The font the glyphs' letters are set in (the current font until given).
void SetPadHintFont(std::shared_ptr<TFont> font);

// Whether the screens show the pad's buttons now.
bool PadHintsShown();

// The button's glyph, `size` px across, its left edge at x, its middle at
// centreY: a disc with the label in the colours of the pad in use (the
// Nintendo layout's letters by place, PlayStation's shapes).
void DrawPadButton(TControl button, float x, float centreY, float size);
// After a text button drawn by DrawTextButton at (x, y) in the current
// font: the button's glyph 12 px right of it, while PadHintsShown().
void DrawPadHintAfter(std::string_view text, int x, int y, TControl button);

} // namespace vorlamix
