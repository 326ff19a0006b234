#include "platform/Canvas.h"

#include "platform/Font.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cmath>

namespace vorlamix {

// Image.cpp: the size check and the count of bytes in use every picture makes.
bool ClaimPictureBytes(int w, int h, const TImageLimits& limits, TDecodeResult* result);
void ReturnPictureBytes(int64_t bytes);

std::unique_ptr<TCanvasFont> TCanvasFont::Load(std::string_view name, int pixelSize) {
  auto bytes = LoadBytes(name);
  if (!bytes) return nullptr;
  auto font = TFont::Load(std::move(*bytes), pixelSize, true, std::string(name));
  if (!font) return nullptr;
  return std::unique_ptr<TCanvasFont>(new TCanvasFont(std::move(font)));
}

TCanvasFont::~TCanvasFont() = default;
int TCanvasFont::Width(std::string_view text) { return Font->Width(text); }
int TCanvasFont::Ascent() const { return Font->Ascent(); }
int TCanvasFont::LineHeight() const { return Font->LineHeight(); }

std::unique_ptr<TCanvas> TCanvas::Create(int w, int h, TRgb background, const TImageLimits& limits,
                                         TDecodeResult* result) {
  if (!ClaimPictureBytes(w, h, limits, result)) return nullptr;
  std::unique_ptr<TCanvas> canvas(new TCanvas(w, h));
  canvas->Claimed = int64_t{w} * h * 4;
  canvas->Rgba.resize(static_cast<size_t>(canvas->Claimed));
  canvas->Fill(0, 0, w, h, background);
  return canvas;
}

TCanvas::~TCanvas() {
  if (Claimed) ReturnPictureBytes(Claimed);
}

void TCanvas::Fill(int x, int y, int w, int h, TRgb colour) {
  const int left = std::max(0, x), right = std::min(W, x + std::max(0, w));
  const int top = std::max(0, y), bottom = std::min(H, y + std::max(0, h));
  for (int row = top; row < bottom; ++row) {
    uint8_t* p = Rgba.data() + (size_t(row) * W + left) * 4;
    for (int col = left; col < right; ++col, p += 4) p[0] = colour.R, p[1] = colour.G, p[2] = colour.B, p[3] = 255;
  }
}

void TCanvas::Text(TCanvasFont& font, std::string_view text, int x, int baseline, TRgb colour) {
  TFont& shaper = *font.Font;
  if (!text.empty()) SmallestText = SmallestText == 0 ? shaper.PixelSize() : std::min(SmallestText, shaper.PixelSize());
  for (const TPlacedGlyph& placed : shaper.Layout(text).Glyphs) {
    const TGlyph& glyph = shaper.Glyph(placed.Face, placed.Index);
    if (!glyph.Present) continue;
    const int left = x + int(placed.X) + glyph.Left, top = baseline + int(std::lround(placed.Y)) - glyph.Top;
    for (int gy = 0; gy < glyph.Height; ++gy) {
      const int row = top + gy;
      if (row < 0 || row >= H) continue;
      for (int gx = 0; gx < glyph.Width; ++gx) {
        const int col = left + gx;
        const unsigned a = glyph.Coverage[size_t(gy) * glyph.Width + gx];
        if (col < 0 || col >= W || a == 0) continue;
        uint8_t* p = Rgba.data() + (size_t(row) * W + col) * 4;
        const auto mix = [a](uint8_t under, uint8_t over) { return uint8_t((over * a + under * (255 - a) + 127) / 255); };
        p[0] = mix(p[0], colour.R), p[1] = mix(p[1], colour.G), p[2] = mix(p[2], colour.B);
      }
    }
  }
}

std::shared_ptr<TImage> TCanvas::Finish() {
  if (Rgba.empty()) return nullptr;
  Claimed = 0;
  auto image = std::make_shared<TImage>(W, H, std::move(Rgba), TImage::TCounted{});
  image->SmallestText = SmallestText;
  return image;
}

} // namespace vorlamix
