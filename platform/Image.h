#pragma once
// Images: decoded to 8-bit RGBA on any thread, turned into a texture on the
// main thread at their first draw, after which the decoded pixels are let go
// (one copy of every picture, not two).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorlamix {

// Pictures wider or taller than this, or with more pixels in all, are refused
// before anything is allocated for them.
inline constexpr int MaxImageSide = 16384;
inline constexpr int64_t MaxImagePixels = int64_t{64} << 20;

// What one decode may take. A picture past a limit is refused once its
// header has been read, before anything is allocated for its pixels.
struct TImageLimits {
  int MaxSide = MaxImageSide;
  int64_t MaxPixels = MaxImagePixels;
};

enum class TDecodeResult { Ok, NotAPicture, TooLarge };

// Bytes of pixels (4 a pixel) that every living picture holds together,
// decoded or as textures: what memory the pictures cost now.
int64_t PictureBytesInUse();

class TImage {
public:
  TImage(int width, int height, std::vector<uint8_t> rgba);
  // For a decoder that has already counted the picture's bytes in use.
  struct TCounted {};
  TImage(int width, int height, std::vector<uint8_t> rgba, TCounted);
  ~TImage();
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  int Width() const { return W; }
  int Height() const { return H; }
  // RGBA rows, top to bottom; empty once the picture lives in a texture.
  const std::vector<uint8_t>& Pixels() const { return Rgba; }
  // No pixel is even partly transparent: blending it changes nothing.
  bool Opaque() const { return IsOpaque; }

  // The renderer's texture, made on first use (main thread only).
  void* Texture();

  // The pixel size of the smallest text drawn into the picture (0: none):
  // what it is on screen depends on the scale the picture is drawn at.
  int SmallestText = 0;

private:
  int W, H;
  std::vector<uint8_t> Rgba;
  bool IsOpaque;
  void* Tex = nullptr;
};

// PNG, JPEG, BMP or TGA, recognised from the data. Pure black pixels of a
// picture without alpha become fully transparent (the mask colour is black).
// Null when the data is no decodable picture or too large.
std::shared_ptr<TImage> DecodeImage(std::span<const uint8_t> bytes, const TImageLimits& limits = {},
                                    TDecodeResult* result = nullptr);
std::shared_ptr<TImage> LoadImage(std::string_view name);

struct TImageSize {
  int Width = 0, Height = 0;
  bool operator==(const TImageSize&) const = default;
};
// The size a picture's header gives, read without decoding its pixels (PNG,
// JPEG, BMP or TGA as DecodeImage recognises them). Nothing when the data is
// no picture or the size is past the limits; a picture whose header reads may
// still fail to decode later, when its pixel data is damaged.
std::optional<TImageSize> ProbeImage(std::span<const uint8_t> bytes, const TImageLimits& limits = {},
                                     TDecodeResult* result = nullptr);

// Writes RGBA rows as an 8-bit RGBA PNG file.
bool SavePng(std::string_view path, int width, int height, std::span<const uint8_t> rgba);

} // namespace vorlamix
