#pragma once
// Pictures painted in memory rather than decoded: filled rectangles and text
// in a TrueType font. Any thread may paint; a canvas and a canvas font belong
// to one thread at a time.
#include "platform/Image.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vorlamix {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TRgb&) const = default;
};

class TFont;

class TCanvasFont {
public:
  // An anti-aliased font at a pixel size from a file or an embedded asset;
  // null when the data is no font.
  static std::unique_ptr<TCanvasFont> Load(std::string_view name, int pixelSize);
  ~TCanvasFont();
  TCanvasFont(const TCanvasFont&) = delete;
  TCanvasFont& operator=(const TCanvasFont&) = delete;
  // Pixels, as Graphics.h measures text.
  int Width(std::string_view text);
  int Ascent() const;
  int LineHeight() const;

private:
  friend class TCanvas;
  explicit TCanvasFont(std::shared_ptr<TFont> font) : Font(std::move(font)) {}
  std::shared_ptr<TFont> Font;
};

class TCanvas {
public:
  // A w x h canvas of opaque `background`. Its bytes count among the
  // pictures' bytes in use from here on, as a decoded picture's do; null past
  // the limits, with `result` saying so.
  static std::unique_ptr<TCanvas> Create(int w, int h, TRgb background, const TImageLimits& limits,
                                         TDecodeResult* result = nullptr);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  int Width() const { return W; }
  int Height() const { return H; }
  // Clipped to the canvas.
  void Fill(int x, int y, int w, int h, TRgb colour);
  // The text's pen starts at x on the baseline y; its glyphs' coverage blends
  // `colour` over what is there.
  void Text(TCanvasFont& font, std::string_view text, int x, int baseline, TRgb colour);
  // The finished picture, which takes the count of its bytes over; the canvas
  // is empty afterwards.
  std::shared_ptr<TImage> Finish();

private:
  TCanvas(int w, int h) : W(w), H(h) {}
  int W, H;
  std::vector<uint8_t> Rgba;
  int64_t Claimed = 0;
  int SmallestText = 0; // px, of the fonts Text drew with
};

} // namespace vorlamix
