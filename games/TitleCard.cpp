#include "games/TitleCard.h"

#include "games/SteamApp.h"
#include "platform/Text.h"
#include "platform/TextFit.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>

namespace vorlamix {

namespace {

// Name sizes tried from the largest down; the smallest still reads at 30 %.
constexpr int NameSizes[] = {46, 40, 34, 29, 25};
// The footer reads in the strip too, where the card stands at 30 %: 30 px
// there is 9, as tall as the list's small letters.
constexpr int FooterSize = 30;
constexpr int Margin = 22;       // pixels left and right of the name
constexpr int FooterHeight = 52; // the darker band at the card's foot
constexpr int MaxNameLines = 3;
constexpr size_t MaxCardNameBytes = 200;
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

TRgb Darker(TRgb c, int percent) {
  return {uint8_t(c.R * percent / 100), uint8_t(c.G * percent / 100), uint8_t(c.B * percent / 100)};
}


} // namespace

TRgb TitleCardColour(uint32_t appId) {
  // A full mix of the id's bits (MurmurHash3's finaliser): neighbouring ids
  // land far apart. Its high bits pick the hue, two low nibbles the depth.
  uint32_t h = appId;
  h ^= h >> 16, h *= 0x85EBCA6Bu, h ^= h >> 13, h *= 0xC2B2AE35u, h ^= h >> 16;
  const double hue = double(h >> 16) / 65536.0 * 6.0;
  const double saturation = 0.45 + double((h >> 4) & 15) / 15.0 * 0.20;
  const double value = 0.34 + double((h >> 8) & 15) / 15.0 * 0.06;
  const double chroma = value * saturation;
  const double x = chroma * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (int(hue) % 6) {
  case 0: r = chroma, g = x; break;
  case 1: r = x, g = chroma; break;
  case 2: g = chroma, b = x; break;
  case 3: g = x, b = chroma; break;
  case 4: r = x, b = chroma; break;
  default: r = chroma, b = x; break;
  }
  const double m = value - chroma;
  const auto byte = [m](double c) { return uint8_t(std::lround((c + m) * 255.0)); };
  return {byte(r), byte(g), byte(b)};
}

TCanvasFont* TTitleCards::Font(int pixelSize) {
  if (FontMissing) return nullptr;
  auto& font = Fonts[pixelSize];
  if (!font && !(font = TCanvasFont::Load(TitleCardFontName, pixelSize))) {
    FontMissing = true;
    Print("The title cards' font cannot be loaded: cards show no names");
  }
  return font.get();
}

std::shared_ptr<TImage> TTitleCards::Make(uint32_t appId, std::string_view name, std::string_view footer) {
  // Wrapping measures the name many times over: a name from a file can be of
  // any length, and no card shows more than this of it anyway.
  if (name.size() > MaxCardNameBytes) name = name.substr(0, GraphemeStart(name, MaxCardNameBytes));
  const TRgb background = TitleCardColour(appId);
  auto canvas = TCanvas::Create(TitleCardWidth, TitleCardHeight, background, HeaderImageLimits);
  if (!canvas) return nullptr;
  const int nameHeight = TitleCardHeight - FooterHeight;
  canvas->Fill(0, nameHeight, TitleCardWidth, FooterHeight, Darker(background, 60));
  const TRgb shadow = Darker(background, 35);

  // The largest size at which the name fits its lines; the smallest else.
  for (const int size : NameSizes) {
    TCanvasFont* font = Font(size);
    if (!font) break;
    const auto measure = [font](std::string_view s) { return font->Width(s); };
    const std::vector<std::string> wrapped = WrapText(name, TitleCardWidth - 2 * Margin, MaxNameLines, measure);
    const int lineHeight = font->LineHeight();
    const int blockHeight = lineHeight * int(wrapped.size());
    const bool fits = blockHeight <= nameHeight - 16 &&
                      std::none_of(wrapped.begin(), wrapped.end(), [](const std::string& l) { return l.ends_with(Ellipsis); });
    if (!fits && size != NameSizes[std::size(NameSizes) - 1]) continue;
    int baseline = (nameHeight - blockHeight) / 2 + font->Ascent();
    for (const std::string& line : wrapped) {
      const int x = (TitleCardWidth - font->Width(line)) / 2;
      canvas->Text(*font, line, x + 2, baseline + 2, shadow);
      canvas->Text(*font, line, x, baseline, TitleCardTextColour);
      baseline += lineHeight;
    }
    break;
  }
  if (TCanvasFont* small = Font(FooterSize)) {
    const int x = (TitleCardWidth - small->Width(footer)) / 2;
    const int baseline = nameHeight + (FooterHeight - small->LineHeight()) / 2 + small->Ascent();
    canvas->Text(*small, footer, x, baseline, Darker(TitleCardTextColour, 80));
  }
  return canvas->Finish();
}

} // namespace vorlamix
