#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace vorlamix {

void ReleaseTexture(void* texture);

uint32_t NextCodepoint(std::string_view text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const size_t i = *at;
  const uint8_t b0 = byte(i);
  int extra = 0;
  uint32_t cp = b0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) extra = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) extra = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) extra = 3, cp = b0 & 0x07, min = 0x10000;
  if (extra == 0 || i + extra >= text.size()) {
    *at = i + 1;
    return b0;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      *at = i + 1;
      return b0;
    }
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    *at = i + 1;
    return b0;
  }
  *at = i + 1 + extra;
  return cp;
}

std::shared_ptr<TFont> TFont::Load(std::vector<char> bytes, int pixelSize, bool smooth) {
  std::shared_ptr<TFont> font(new TFont());
  font->Bytes = std::move(bytes);
  font->Smooth = smooth;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  font->Library = library;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font->Bytes.data()),
                         static_cast<FT_Long>(font->Bytes.size()), 0, &face) != 0)
    return nullptr;
  font->Face = face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
  font->AscentPx = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int descent = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
  font->HeightPx = font->AscentPx - descent;
  return font;
}

TFont::~TFont() {
  for (auto& [cp, glyph] : Glyphs)
    if (glyph.Texture) ReleaseTexture(glyph.Texture);
  if (Face) FT_Done_Face(static_cast<FT_Face>(Face));
  if (Library) FT_Done_FreeType(static_cast<FT_Library>(Library));
}

TGlyph& TFont::Glyph(uint32_t codepoint) {
  const auto found = Glyphs.find(codepoint);
  if (found != Glyphs.end()) return found->second;
  TGlyph& glyph = Glyphs[codepoint];
  const auto face = static_cast<FT_Face>(Face);
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (index == 0) return glyph;
  const FT_Int32 flags = FT_LOAD_RENDER | (Smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, flags) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  glyph.Present = true;
  glyph.Advance = static_cast<float>(slot->advance.x) / 64.0f;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(slot->bitmap.width);
  glyph.Height = static_cast<int>(slot->bitmap.rows);
  glyph.Coverage.resize(size_t(glyph.Width) * glyph.Height);
  for (int y = 0; y < glyph.Height; ++y) {
    const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
    for (int x = 0; x < glyph.Width; ++x) {
      const uint8_t value = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      glyph.Coverage[size_t(y) * glyph.Width + x] = value;
    }
  }
  return glyph;
}

int TFont::Width(std::string_view text) {
  float width = 0;
  for (size_t at = 0; at < text.size();) {
    const TGlyph& glyph = Glyph(NextCodepoint(text, &at));
    if (glyph.Present) width = std::trunc(width + glyph.Advance);
  }
  return static_cast<int>(width);
}

} // namespace vorlamix
