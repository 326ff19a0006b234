#pragma once
// FreeType fonts shaped by HarfBuzz, behind Graphics.h and Canvas.h. Internal
// to platform/.
//
// A font draws every character some font has: where its own face lacks one,
// the fallback faces are tried in order (SetFallbackFonts in Graphics.h),
// then the system's
// fonts (FontSources.h); a character none has is drawn as a box. Lines are
// put in display order (Bidi.h) and cut into grapheme clusters (Unicode.h). A font and what it hands out belong to one thread at a
// time; the fallback list is shared and guarded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlamix {

struct TGlyph {
  bool Present = false;
  int Left = 0;       // bitmap offset from the pen, pixels
  int Top = 0;        // bitmap top above the baseline, pixels
  int Width = 0, Height = 0;
  std::vector<uint8_t> Coverage; // Width x Height alpha values until uploaded
  void* Texture = nullptr;
};

// The face number of a character no font has: it draws as a box.
constexpr int BoxFace = -1;

// One glyph as placed by the shaper, in display order: its face (0 the font's
// own, 1 on the fallbacks in order, BoxFace), the glyph's index in that face,
// and its origin in pixels from the text's pen start on the baseline.
struct TPlacedGlyph {
  int Face = 0;
  uint32_t Index = 0;
  float X = 0, Y = 0;
};

// A stretch of text shaped at once: one face, one direction, one script.
struct TShapedRun {
  int Face = 0;
  bool RightToLeft = false;
  std::string Text;           // the run's characters, in reading order
  int Clusters = 0;           // characters with their marks, as the run was cut
  int ShapedClusters = 0;     // distinct clusters among the shaper's glyphs
  std::vector<uint32_t> Glyphs; // glyph indices, in display order
};

struct TLayout {
  std::vector<TPlacedGlyph> Glyphs;
  std::vector<TShapedRun> Runs; // in display order
  int Width = 0;                // pixels, each advance's running sum cut to whole pixels
};

class TFace;

// Looks texts up by view, without making a string of each.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class TFont : public std::enable_shared_from_this<TFont> {
public:
  // `name` is what the bytes were loaded as: a fallback of the same name is
  // not tried twice. Null when the bytes are no font.
  static std::shared_ptr<TFont> Load(std::vector<char> bytes, int pixelSize, bool smooth, std::string name = "");
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  // The text shaped and placed; kept for the texts drawn again and again.
  const TLayout& Layout(std::string_view text);
  TGlyph& Glyph(int face, uint32_t index);
  int Ascent() const { return AscentPx; }
  int LineHeight() const { return HeightPx; }
  int PixelSize() const { return Size; }
  int Width(std::string_view text) { return Layout(text).Width; }
  // The longest start of `text`, cut between characters, that fits `width`
  // pixels with "…" after it; the text itself when it fits whole.
  std::string Fit(std::string_view text, int width);
  // Where the face was loaded from ("" for the font's own, "box" for BoxFace).
  std::string FaceName(int face) const;
  // The same font at another pixel size, made once and kept (this font at
  // its own size; null when the size cannot be had).
  std::shared_ptr<TFont> AtSize(int pixelSize);

private:
  TFont() = default;
  static std::shared_ptr<TFont> Open(std::shared_ptr<const std::vector<char>> bytes, int pixelSize, bool smooth,
                                     std::string name);
  TLayout Shape(std::string_view text);
  TFace* FaceAt(int face);
  void FollowFallbacks();
  int ChooseFace(const uint32_t* cps, size_t count, int previous, bool neutral);

  std::shared_ptr<const std::vector<char>> Bytes; // FreeType reads the face from here
  std::string Name;
  void* Library = nullptr;
  std::unique_ptr<TFace> Own;
  std::vector<std::unique_ptr<TFace>> Fallbacks; // by fallback number, opened when first needed
  std::vector<bool> FallbackTried;
  std::vector<std::shared_ptr<const std::vector<char>>> KeptBytes; // read by the open fallback faces
  uint64_t FallbackGeneration = 0;
  void* Buffer = nullptr; // the shaper's reusable buffer
  bool Smooth = true;
  bool RightToLeftWindow = false; // the layouts kept were made for a right-to-left window
  int Size = 0, AscentPx = 0, HeightPx = 0;
  std::unordered_map<std::string, TLayout, TTextHash, std::equal_to<>> Layouts;
  size_t LayoutBytes = 0; // what Layouts holds, roughly: its texts and glyphs
  std::unordered_map<std::string, std::string, TTextHash, std::equal_to<>> Fitted;
  std::unordered_map<uint64_t, TGlyph> Glyphs;
  std::unordered_map<int, std::shared_ptr<TFont>> Sizes;
};

} // namespace vorlamix
