#include "platform/Font.h"

#include "platform/Bidi.h"
#include "platform/FontSources.h"
#include "platform/TextFit.h"
#include "platform/Translate.h"
#include "platform/Unicode.h"

#include "platform/Graphics.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vorlamix {

void ReleaseTexture(void* texture);

namespace {

// Characters that draw nothing and need no font.
bool Ignorable(uint32_t cp) {
  // TFace::Has counts these as present, so a base character followed by the selector U+FE0F is not
  // turned away by a font that lacks a glyph for the selector.
  return cp == 0x00AD || cp == 0x034F || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// The script a character is written in, Common for spaces and punctuation.
hb_script_t ScriptOf(uint32_t cp) { return hb_unicode_script(hb_unicode_funcs_get_default(), cp); }
bool CommonScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// HarfBuzz and FT_Load_Glyph must get the same flags, or the advances used in shaping would not
// belong to the glyphs drawn.
FT_Int32 LoadFlags(bool smooth) { return FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO); }

// This also bounds the number of shortened texts that Fit keeps.
constexpr size_t MaxLayouts = 4096;
// The shaped texts a font keeps, in bytes: a few long texts (a notice quoting
// a damaged file) must not hold more than the thousands of names do.
constexpr size_t MaxLayoutBytes = size_t{8} << 20;

} // namespace

// One font file at one pixel size, with its shaper.
class TFace {
public:
  // A source on disk is opened by its name and face index, and everything else from memory as face
  // 0. FreeType does not copy memory it is given, so `bytes` must outlive the face.
  static std::unique_ptr<TFace> Open(FT_Library library, const TSource* source, const std::vector<char>* bytes,
                                     int pixelSize, bool smooth) {
    FT_Face face = nullptr;
    const FT_Error error = source && source->OnDisk
                               ? FT_New_Face(library, source->Name.c_str(), source->FaceIndex, &face)
                               : FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                                    static_cast<FT_Long>(bytes->size()), 0, &face);
    if (error != 0) return nullptr;
    // The face gets its owner before the next step can fail, so the early return below still
    // releases it.
    auto result = std::unique_ptr<TFace>(new TFace);
    result->Face = face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    // The pixel size must be set before this: HarfBuzz takes its scale from the face when the font
    // is created. It also takes a reference of its own, which the destructor gives back.
    result->Shaper = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(result->Shaper, LoadFlags(smooth));
    return result;
  }
  ~TFace() {
    if (Shaper) hb_font_destroy(Shaper);
    if (Face) FT_Done_Face(Face);
  }
  // Glyph index 0 is FreeType's answer for a character the font does not have.
  bool Has(uint32_t cp) const { return Ignorable(cp) || FT_Get_Char_Index(Face, cp) != 0; }

  FT_Face Face = nullptr;
  hb_font_t* Shaper = nullptr;

private:
  TFace() = default;
};

std::shared_ptr<TFont> TFont::Load(std::vector<char> bytes, int pixelSize, bool smooth, std::string name) {
  return Open(std::make_shared<const std::vector<char>>(std::move(bytes)), pixelSize, smooth, std::move(name));
}

std::shared_ptr<TFont> TFont::Open(std::shared_ptr<const std::vector<char>> bytes, int pixelSize, bool smooth,
                                   std::string name) {
  // HarfBuzz frees its languages at exit, from a handler it registers when
  // it first makes one: made here, on the thread that opens the fonts and
  // before any worker can shape, so that the handler runs after the statics
  // made later (the strip's banner worker among them) have stopped.
  [[maybe_unused]] static const hb_language_t language = hb_language_get_default();
  std::shared_ptr<TFont> font(new TFont());
  font->Bytes = std::move(bytes);
  font->Name = std::move(name);
  font->Smooth = smooth;
  font->Size = pixelSize;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  font->Library = library;
  font->Own = TFace::Open(library, nullptr, font->Bytes.get(), pixelSize, smooth);
  if (!font->Own) return nullptr;
  const FT_Face face = font->Own->Face;
  font->AscentPx = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int descent = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
  font->HeightPx = font->AscentPx - descent;
  font->Buffer = hb_buffer_create();
  return font;
}

TFont::~TFont() {
  for (auto& [key, glyph] : Glyphs)
    if (glyph.Texture) ReleaseTexture(glyph.Texture);
  if (Buffer) hb_buffer_destroy(static_cast<hb_buffer_t*>(Buffer));
  // The faces must go before the library, because FT_Done_FreeType frees any that remain and their
  // own destructors would then free them again.
  Fallbacks.clear();
  Own.reset();
  if (Library) FT_Done_FreeType(static_cast<FT_Library>(Library));
}

std::shared_ptr<TFont> TFont::AtSize(int pixelSize) {
  if (pixelSize == Size) return shared_from_this();
  // A size that cannot be opened leaves a null entry, so the next request tries again.
  auto& font = Sizes[pixelSize];
  if (!font) font = Open(Bytes, pixelSize, Smooth, Name); // the same bytes, another face on them
  return font;
}

// Opens a fallback on first use and returns null for one that is unusable.
TFace* TFont::FaceAt(int face) {
  if (face == 0) return Own.get();
  const size_t number = size_t(face - 1);
  auto& sources = Sources();
  // A copy is taken under the lock, so the face can be opened after it is released, even if the
  // list changes meanwhile.
  TSource source;
  {
    const std::lock_guard guard(sources.Lock);
    // A failure is remembered too: the entry is then null, and it is returned without another
    // attempt.
    if (number < FallbackTried.size() && FallbackTried[number]) return Fallbacks[number].get();
    if (number >= sources.List.size()) return nullptr;
    TSource& shared = sources.List[number];
    if (!shared.OnDisk && !shared.Loaded) {
      // Set before loading, so a file that cannot be read is tried and reported once, not once for
      // every font that asks.
      shared.Loaded = true;
      if (auto bytes = LoadBytes(shared.Name)) shared.Bytes = std::make_shared<const std::vector<char>>(std::move(*bytes));
      else std::fprintf(stderr, "vorlamix: the fallback font %s cannot be loaded\n", shared.Name.c_str());
    }
    source = shared;
  }
  if (number >= Fallbacks.size()) {
    Fallbacks.resize(number + 1);
    FallbackTried.resize(number + 1, false);
  }
  FallbackTried[number] = true;
  if (source.Name == Name && !Name.empty()) return nullptr; // this font itself
  if (source.OnDisk || source.Bytes)
    Fallbacks[number] = TFace::Open(static_cast<FT_Library>(Library), &source, source.Bytes.get(), Size, Smooth);
  // The face reads its bytes for as long as it lives: keep them.
  if (Fallbacks[number] && source.Bytes) KeptBytes.push_back(source.Bytes);
  return Fallbacks[number].get();
}

// Picks one face for a whole cluster, so that a mark is shaped together with its base. The order
// is the face before it for neutral characters, then the font itself and the listed fallbacks,
// then a system font, then the box.
int TFont::ChooseFace(const uint32_t* cps, size_t count, int previous, bool neutral) {
  const uint32_t base = cps[0];
  // A lone invisible character must not break a run, so it stays with the face before it. At the
  // start of a text Shape passes -2, and face 0 is taken.
  if (Ignorable(base) && count == 1) return previous >= 0 ? previous : 0;
  // Spaces and punctuation stay with the face before them, so a run of
  // Japanese with a space in it is shaped as one.
  if (neutral && previous > 0)
    if (TFace* face = FaceAt(previous); face && face->Has(base)) return previous;
  const auto hasAll = [&](TFace* face) {
    for (size_t i = 0; i < count; ++i)
      if (!face->Has(cps[i])) return false;
    return true;
  };
  size_t fallbacks = 0;
  {
    // FaceAt takes this lock as well, so it is held just long enough to read the count.
    auto& sources = Sources();
    const std::lock_guard guard(sources.Lock);
    fallbacks = sources.List.size();
  }
  // The first pass wants a face with every character of the cluster, the second settles for the
  // base. For an e with a rare accent, a fallback that has both beats the font itself, which has
  // only the e; if none has both, the font itself wins.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t f = 0; f <= fallbacks; ++f) {
      TFace* face = FaceAt(int(f));
      if (face && (pass == 0 ? hasAll(face) : face->Has(base))) return int(f);
    }
  int system = -1;
  {
    auto& sources = Sources();
    const std::lock_guard guard(sources.Lock);
    if (!sources.System) return BoxFace;
    // The answer is kept per base character, a negative one included, so the search for a system
    // font is not repeated for each text.
    const auto known = sources.SystemFor.find(base);
    if (known != sources.SystemFor.end()) system = known->second;
    else system = sources.SystemFor[base] = FindSystemFont(sources, base);
  }
  if (system < 0) return BoxFace;
  // The search returns a place in the list, and face numbers are one higher because 0 is the font
  // itself.
  TFace* face = FaceAt(system + 1);
  return face && face->Has(base) ? system + 1 : BoxFace;
}

// A new fallback list gives the face numbers new meanings: what was shaped
// or drawn with the old ones goes.
void TFont::FollowFallbacks() {
  uint64_t generation = 0;
  {
    auto& sources = Sources();
    const std::lock_guard guard(sources.Lock);
    generation = sources.Generation;
  }
  if (generation == FallbackGeneration) return;
  FallbackGeneration = generation;
  Layouts.clear();
  LayoutBytes = 0;
  Fitted.clear();
  // The textures are released here because clearing the map would only forget the pointers.
  for (auto& [key, glyph] : Glyphs)
    if (glyph.Texture) ReleaseTexture(glyph.Texture);
  Glyphs.clear();
  // The faces go before KeptBytes, since they read from that memory while they live.
  Fallbacks.clear();
  FallbackTried.clear();
  KeptBytes.clear();
}

const TLayout& TFont::Layout(std::string_view text) {
  FollowFallbacks();
  // A right-to-left window lays its sentences out from the right: what was
  // kept for the other direction is made again.
  if (const bool rtl = LanguageIsRightToLeft(); rtl != RightToLeftWindow) {
    RightToLeftWindow = rtl;
    Layouts.clear();
    LayoutBytes = 0;
  }
  const auto found = Layouts.find(text);
  if (found != Layouts.end()) return found->second;
  // Texts that change every frame (a counter, a search) must not pile up.
  if (Layouts.size() >= MaxLayouts || LayoutBytes > MaxLayoutBytes) {
    Layouts.clear();
    LayoutBytes = 0;
  }
  TLayout layout = Shape(text);
  LayoutBytes += text.size() + layout.Glyphs.size() * sizeof(TPlacedGlyph) + layout.Runs.size() * sizeof(TShapedRun);
  return Layouts.emplace(std::string(text), std::move(layout)).first->second;
}

TLayout TFont::Shape(std::string_view text) {
  TLayout layout;
  std::vector<uint32_t> cps;
  cps.reserve(text.size());
  // Control characters (a tab, a stray byte 1) are no part of what a line shows.
  for (size_t at = 0; at < text.size();)
    if (const uint32_t cp = NextCodepoint(text, &at); cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0)) cps.push_back(cp);
  const size_t n = cps.size();
  if (n == 0) return layout;
  const TBidiLine bidi = ReorderLine(cps, RightToLeftWindow ? TParagraph::RightToLeftIfAny : TParagraph::Auto);
  const std::vector<uint8_t>& levels = bidi.Levels;
  const std::vector<bool> breaks = GraphemeBreaks(cps);

  // Scripts, with spaces and punctuation taking their neighbours'.
  std::vector<hb_script_t> scripts(n);
  hb_script_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    const hb_script_t s = ScriptOf(cps[i]);
    scripts[i] = CommonScript(s) ? last : s;
    if (!CommonScript(s)) last = s;
  }
  for (size_t i = n; i-- > 0;) {
    if (!CommonScript(scripts[i])) last = scripts[i];
    else scripts[i] = last;
  }

  // Grapheme clusters, each given a face; runs of clusters with one face,
  // level and script are shaped together.
  struct TRunSpan {
    size_t Start, End;
    int Face;
    uint8_t Level;
    int Clusters;
  };
  std::vector<TRunSpan> spans;
  int previousFace = -2;
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    while (end < n && !breaks[end] && levels[end] == levels[i]) ++end;
    const bool neutral = CommonScript(ScriptOf(cps[i]));
    const int face = ChooseFace(&cps[i], end - i, previousFace, neutral);
    if (!spans.empty() && spans.back().Face == face && spans.back().Level == levels[i] && face != BoxFace &&
        (scripts[spans.back().Start] == scripts[i])) {
      spans.back().End = end;
      ++spans.back().Clusters;
    }
    else {
      spans.push_back({i, end, face, levels[i], 1});
    }
    previousFace = face;
    i = end;
  }

  // The runs in display order: as their characters come from left to right.
  std::vector<size_t> spanOf(n);
  for (size_t index = 0; index < spans.size(); ++index)
    for (size_t i = spans[index].Start; i < spans[index].End; ++i) spanOf[i] = index;
  std::vector<size_t> runOrder;
  std::vector<bool> placed(spans.size(), false);
  for (const uint32_t i : bidi.Order)
    if (!placed[spanOf[i]]) {
      placed[spanOf[i]] = true;
      runOrder.push_back(spanOf[i]);
    }
  const int boxAdvance = std::max(4, int(std::lround(Size * 0.6)));
  auto* buffer = static_cast<hb_buffer_t*>(Buffer);
  float pen = 0;
  for (const size_t index : runOrder) {
    const TRunSpan& span = spans[index];
    TShapedRun run;
    run.Face = span.Face;
    run.RightToLeft = span.Level % 2 == 1;
    run.Clusters = span.Clusters;
    for (size_t i = span.Start; i < span.End; ++i) AppendUtf8(run.Text, cps[i]);
    TFace* face = span.Face == BoxFace ? nullptr : FaceAt(span.Face);
    if (!face) {
      // One box per cluster that no font has.
      run.Face = BoxFace;
      for (int c = 0; c < span.Clusters; ++c) {
        layout.Glyphs.push_back({BoxFace, 0, pen, 0});
        run.Glyphs.push_back(0);
        pen += float(boxAdvance);
      }
      run.ShapedClusters = span.Clusters;
      layout.Runs.push_back(std::move(run));
      continue;
    }
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, cps.data(), int(n), unsigned(span.Start), int(span.End - span.Start));
    hb_buffer_set_direction(buffer, run.RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, scripts[span.Start]);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_buffer_set_flags(buffer, hb_buffer_flags_t(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                                  (span.Start == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                  (span.End == n ? HB_BUFFER_FLAG_EOT : 0)));
    hb_shape(face->Shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<uint32_t> clusters;
    for (unsigned g = 0; g < count; ++g) {
      layout.Glyphs.push_back({span.Face, infos[g].codepoint, pen + float(positions[g].x_offset) / 64.0f,
                               -float(positions[g].y_offset) / 64.0f});
      run.Glyphs.push_back(infos[g].codepoint);
      clusters.push_back(infos[g].cluster);
      pen = std::trunc(pen + float(positions[g].x_advance) / 64.0f);
    }
    std::sort(clusters.begin(), clusters.end());
    run.ShapedClusters = int(std::unique(clusters.begin(), clusters.end()) - clusters.begin());
    layout.Runs.push_back(std::move(run));
  }
  layout.Width = static_cast<int>(pen);
  return layout;
}

TGlyph& TFont::Glyph(int face, uint32_t index) {
  // The face fills the upper 32 bits and the glyph index the lower: face 2 with index 65 is
  // 0x200000041.
  const uint64_t key = uint64_t(uint32_t(face)) << 32 | index;
  const auto found = Glyphs.find(key);
  if (found != Glyphs.end()) return found->second;
  // The entry is made before drawing, so a glyph that fails to load is kept as it stands and not
  // tried again.
  TGlyph& glyph = Glyphs[key];
  if (face == BoxFace) {
    // A hollow box the height of a capital, one pixel thick.
    const int advance = std::max(4, int(std::lround(Size * 0.6)));
    glyph.Present = true;
    // Two pixels less than the advance, and with Left at 1 this leaves a free column on each side.
    // Top equals Height, so the box stands on the baseline.
    glyph.Width = advance - 2;
    glyph.Height = std::max(4, int(std::lround(AscentPx * 0.72)));
    glyph.Left = 1;
    glyph.Top = glyph.Height;
    glyph.Coverage.assign(size_t(glyph.Width) * glyph.Height, 0);
    for (int y = 0; y < glyph.Height; ++y)
      for (int x = 0; x < glyph.Width; ++x)
        if (x == 0 || y == 0 || x == glyph.Width - 1 || y == glyph.Height - 1)
          glyph.Coverage[size_t(y) * glyph.Width + x] = 255;
    return glyph;
  }
  TFace* source = FaceAt(face);
  if (!source) return glyph;
  const FT_Face ft = source->Face;
  if (FT_Load_Glyph(ft, index, LoadFlags(Smooth) | FT_LOAD_RENDER) != 0) return glyph;
  const FT_GlyphSlot slot = ft->glyph;
  glyph.Present = true;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(slot->bitmap.width);
  glyph.Height = static_cast<int>(slot->bitmap.rows);
  glyph.Coverage.resize(size_t(glyph.Width) * glyph.Height);
  for (int y = 0; y < glyph.Height; ++y) {
    // FreeType's rows may be padded, so they are found by pitch and packed here to exactly Width
    // bytes.
    const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
    for (int x = 0; x < glyph.Width; ++x) {
      // A mono bitmap holds eight pixels a byte, the leftmost in the highest bit: x = 10 is bit 5
      // of byte 1. It is widened to 0 or 255, so both kinds end as one byte of coverage per pixel.
      const uint8_t value = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      glyph.Coverage[size_t(y) * glyph.Width + x] = value;
    }
  }
  return glyph;
}

std::string TFont::Fit(std::string_view text, int width) {
  FollowFallbacks();
  // A text past the window is never shaped whole: it cannot fit.
  const size_t window = std::min(text.size(), FitWindow(width));
  // A text that fits goes back unchanged and takes no place in Fitted.
  if (window == text.size() && Width(text) <= width) return std::string(text);
  // The plus marks a text longer than the window. Without it, such a text would share its key with
  // one that ends exactly there, as in "200+:abc" and "200:abc".
  std::string key = std::to_string(width) + (window < text.size() ? "+:" : ":");
  key.append(text.substr(0, window));
  if (const auto found = Fitted.find(key); found != Fitted.end()) return found->second;
  if (Fitted.size() >= MaxLayouts) Fitted.clear();
  return Fitted[key] = FitLine(text, width, [this](std::string_view piece) { return Shape(piece).Width; });
}

std::string TFont::FaceName(int face) const {
  if (face == BoxFace) return "box";
  if (face == 0) return Name;
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  // The name is copied into the result while the lock is still held. A number past the list gives
  // an empty name.
  return size_t(face - 1) < sources.List.size() ? sources.List[size_t(face - 1)].Name : "";
}

} // namespace vorlamix
