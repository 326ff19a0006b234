#pragma once
// FreeType fonts behind Graphics.h. Internal to platform/.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlamix {

struct TGlyph {
  bool Present = false;
  float Advance = 0;  // pixels
  int Left = 0;       // bitmap offset from the pen, pixels
  int Top = 0;        // bitmap top above the baseline, pixels
  int Width = 0, Height = 0;
  std::vector<uint8_t> Coverage; // Width x Height alpha values until uploaded
  void* Texture = nullptr;
};

class TFont {
public:
  static std::shared_ptr<TFont> Load(std::vector<char> bytes, int pixelSize, bool smooth);
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  TGlyph& Glyph(uint32_t codepoint);
  int Ascent() const { return AscentPx; }
  int LineHeight() const { return HeightPx; }
  int Width(std::string_view text);

private:
  TFont() = default;
  std::vector<char> Bytes; // FreeType reads the face from here for its lifetime
  void* Library = nullptr;
  void* Face = nullptr;
  bool Smooth = true;
  int AscentPx = 0, HeightPx = 0;
  std::unordered_map<uint32_t, TGlyph> Glyphs;
};

// Decodes one character: a valid UTF-8 sequence, else the byte itself.
uint32_t NextCodepoint(std::string_view text, size_t* at);

} // namespace vorlamix
