#pragma once
// The banner of a game that has no picture anywhere: its name on a colour of
// its own, drawn in memory at header size when it is about to be seen. It
// costs no request and no disk.
#include "platform/Canvas.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

inline constexpr int TitleCardWidth = 460, TitleCardHeight = 215;
// The name's colour; its shadow and the footer are the background darkened.
inline constexpr TRgb TitleCardTextColour{250, 246, 236};
// The font the names are set in (the games list's).
inline constexpr std::string_view TitleCardFontName = "incbin::incbin/Arial.ttf";

// The card's background: a hue picked by the app id, dark enough under the
// light name to read at the strip's 30 %.
TRgb TitleCardColour(uint32_t appId);

// Makes the cards of one scan; fonts are loaded once and kept (one thread).
class TTitleCards {
public:
  // The card (null only when no memory is left for it). `footer` is the small
  // line at its foot ("Non-Steam game", "No picture").
  std::shared_ptr<TImage> Make(uint32_t appId, std::string_view name, std::string_view footer);

private:
  TCanvasFont* Font(int pixelSize);
  std::map<int, std::unique_ptr<TCanvasFont>> Fonts;
  bool FontMissing = false;
};


} // namespace vorlamix
