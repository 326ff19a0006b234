#include "platform/Font.h"
#include "platform/TextFit.h"

#include "platform/Graphics.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#ifdef VORLAMIX_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vorlamix {

void ReleaseTexture(void* texture);

uint32_t NextCodepoint(std::string_view text, size_t* at) {
  // A byte that starts no well-formed sequence (a stray continuation byte, a
  // Latin-1 letter, a cut or overlong sequence) is one character of its own,
  // U+FFFD, so a damaged name still shows where it is damaged.
  constexpr uint32_t Replacement = 0xFFFD;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const size_t i = *at;
  const uint8_t b0 = byte(i);
  *at = i + 1;
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) extra = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) extra = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) extra = 3, cp = b0 & 0x07, min = 0x10000;
  if (extra == 0 || i + extra >= text.size()) return Replacement;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return Replacement;
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Replacement;
  *at = i + 1 + extra;
  return cp;
}

namespace {

// ---- The fallback list, shared by every font on every thread ----

struct TSource {
  std::string Name;                               // as LoadBytes takes it, or a system font's path
  bool OnDisk = false;                            // a system font, opened from its path
  long FaceIndex = 0;                             // within a font collection
  std::shared_ptr<const std::vector<char>> Bytes; // loaded on first use
  bool Loaded = false;
};

struct TSources {
  std::mutex Lock;
  std::vector<TSource> List;
  size_t BuiltIn = 0; // the first this many are SetFallbackFonts's; system fonts follow
  uint64_t Generation = 1;
  bool System = true;
  std::unordered_map<uint32_t, int> SystemFor; // character -> source number, or -1
};

TSources& Sources() {
  static auto* sources = new TSources;
  return *sources;
}

// Whether any of the system's fonts has the character; adds the first that
// has it to the list. Called with the list's lock held.
int FindSystemFont(TSources& sources, uint32_t cp);

#ifdef VORLAMIX_FONTCONFIG
int FindSystemFont(TSources& sources, uint32_t cp) {
  static bool ready = FcInit() == FcTrue;
  if (!ready) return -1;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, cp);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  int found = -1;
  for (int i = 0; fonts && i < fonts->nfont && found < 0; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcBool colour = FcFalse, scalable = FcTrue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp)) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    if (!scalable || colour) continue; // colour bitmaps are not drawn here
    const std::string path(reinterpret_cast<const char*>(file));
    for (size_t s = 0; s < sources.List.size() && found < 0; ++s)
      if (sources.List[s].Name == path && sources.List[s].FaceIndex == index) found = int(s);
    if (found < 0) {
      sources.List.push_back({path, true, index, nullptr, false});
      found = int(sources.List.size()) - 1;
    }
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return found;
}
#else
// Without fontconfig: the fonts every system of its kind has, looked at in
// this order, each opened once to see which characters it has.
std::vector<std::string> SystemFontFiles() {
#ifdef _WIN32
  const char* windows = std::getenv("WINDIR");
  const std::string folder = std::string(windows ? windows : "C:\\Windows") + "\\Fonts\\";
  std::vector<std::string> files;
  for (const char* name : {"segoeui.ttf", "arial.ttf", "msyh.ttc", "msgothic.ttc", "malgun.ttf", "simsun.ttc",
                           "Nirmala.ttf", "ebrima.ttf", "LeelawUI.ttf", "gadugi.ttf", "seguisym.ttf", "seguihis.ttf",
                           "tahoma.ttf", "micross.ttf"})
    files.push_back(folder + name);
  return files;
#elif defined(__APPLE__)
  return {"/System/Library/Fonts/Supplemental/Arial Unicode.ttf", "/System/Library/Fonts/Hiragino Sans GB.ttc",
          "/System/Library/Fonts/AppleSDGothicNeo.ttc", "/System/Library/Fonts/Apple Symbols.ttf"};
#else
  return {};
#endif
}

int FindSystemFont(TSources& sources, uint32_t cp) {
  struct TProbe {
    std::string Path;
    FT_Face Face = nullptr;
  };
  static FT_Library library = nullptr;
  static std::vector<TProbe> probes;
  if (!library) {
    if (FT_Init_FreeType(&library) != 0) return -1;
    for (const std::string& path : SystemFontFiles()) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, path.c_str(), 0, &face) == 0) probes.push_back({path, face});
    }
  }
  for (const TProbe& probe : probes) {
    if (FT_Get_Char_Index(probe.Face, cp) == 0) continue;
    for (size_t s = 0; s < sources.List.size(); ++s)
      if (sources.List[s].Name == probe.Path) return int(s);
    sources.List.push_back({probe.Path, true, 0, nullptr, false});
    return int(sources.List.size()) - 1;
  }
  return -1;
}
#endif

// ---- Characters: how they join into clusters and which way they read ----

// Characters that belong with the one before them: marks, joiners, variation
// selectors.
bool Attaches(uint32_t cp) {
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) ||
      (cp >= 0x1F3FB && cp <= 0x1F3FF))
    return true;
  const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Characters that draw nothing and need no font.
bool Ignorable(uint32_t cp) {
  return cp == 0x00AD || cp == 0x034F || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// Bidirectional classes, as far as names need them: strong left-to-right,
// right-to-left (Hebrew and others), Arabic letters, European and Arabic
// digits, marks, and the neutrals (spaces, punctuation, symbols).
enum class TBidi : uint8_t { L, R, AL, EN, AN, NSM, N };

TBidi BidiClass(uint32_t cp) {
  if (cp < 0x80) {
    if (cp >= '0' && cp <= '9') return TBidi::EN;
    if ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') return TBidi::L;
    return TBidi::N;
  }
  const bool mark = Attaches(cp) && cp != 0x200D && cp != 0x200C;
  if ((cp >= 0x0590 && cp <= 0x05FF) || (cp >= 0x07C0 && cp <= 0x085F) || (cp >= 0xFB1D && cp <= 0xFB4F) ||
      (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EDFF))
    return mark ? TBidi::NSM : TBidi::R;
  if ((cp >= 0x0660 && cp <= 0x0669) || cp == 0x066B || cp == 0x066C || (cp >= 0x0600 && cp <= 0x0605))
    return TBidi::AN;
  if (cp >= 0x06F0 && cp <= 0x06F9) return TBidi::EN;
  if ((cp >= 0x0600 && cp <= 0x07BF) || (cp >= 0x0860 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF) ||
      (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x1EE00 && cp <= 0x1EEFF))
    return mark ? TBidi::NSM : TBidi::AL;
  if (mark) return TBidi::NSM;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
  case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
  case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
  case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
  case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
  case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
  case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
  case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
  case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
    return TBidi::L;
  default:
    return TBidi::N;
  }
}

// Embedding levels for one line: 0 and 2 read left to right, 1 right to left.
// The paragraph takes the direction of its first strong character; digits
// after right-to-left text stay left-to-right inside it; neutrals between
// two of the same direction take it, others the paragraph's.
std::vector<uint8_t> BidiLevels(const std::vector<uint32_t>& cps) {
  const size_t n = cps.size();
  std::vector<TBidi> types(n);
  bool anyRtl = false;
  for (size_t i = 0; i < n; ++i) {
    types[i] = BidiClass(cps[i]);
    anyRtl |= types[i] == TBidi::R || types[i] == TBidi::AL;
  }
  if (!anyRtl) return std::vector<uint8_t>(n, 0);
  TBidi paragraph = TBidi::L;
  for (const TBidi t : types)
    if (t == TBidi::L || t == TBidi::R || t == TBidi::AL) {
      paragraph = t == TBidi::L ? TBidi::L : TBidi::R;
      break;
    }
  const uint8_t base = paragraph == TBidi::L ? 0 : 1;
  TBidi strong = paragraph, previous = paragraph;
  for (size_t i = 0; i < n; ++i) {
    TBidi& t = types[i];
    if (t == TBidi::NSM) t = previous;
    if (t == TBidi::L || t == TBidi::R || t == TBidi::AL) strong = t;
    if (t == TBidi::EN && strong == TBidi::AL) t = TBidi::AN;
    if (t == TBidi::EN && strong == TBidi::L) t = TBidi::L;
    previous = t;
  }
  for (TBidi& t : types)
    if (t == TBidi::AL) t = TBidi::R;
  // Neutrals: numbers count as right-to-left on either side.
  const auto side = [](TBidi t) { return t == TBidi::L ? TBidi::L : TBidi::R; };
  for (size_t i = 0; i < n;) {
    if (types[i] != TBidi::N) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && types[end] == TBidi::N) ++end;
    const TBidi before = i == 0 ? paragraph : side(types[i - 1]);
    const TBidi after = end == n ? paragraph : side(types[end]);
    const TBidi resolved = before == after ? before : paragraph;
    for (size_t k = i; k < end; ++k) types[k] = resolved;
    i = end;
  }
  std::vector<uint8_t> levels(n);
  for (size_t i = 0; i < n; ++i) {
    const TBidi t = types[i];
    if (base == 0) levels[i] = t == TBidi::L ? 0 : (t == TBidi::R ? 1 : 2);
    else levels[i] = t == TBidi::R ? 1 : 2;
  }
  return levels;
}

// Display order of runs from their levels: from the highest level down to the
// lowest odd one, every stretch at that level or above is reversed.
std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  const uint8_t highest = *std::max_element(levels.begin(), levels.end());
  uint8_t lowestOdd = 255;
  for (const uint8_t level : levels)
    if (level % 2) lowestOdd = std::min(lowestOdd, level);
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (size_t i = 0; i < order.size();) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < order.size() && levels[order[end]] >= level) ++end;
      std::reverse(order.begin() + long(i), order.begin() + long(end));
      i = end;
    }
  return order;
}

// The script a character is written in, Common for spaces and punctuation.
hb_script_t ScriptOf(uint32_t cp) { return hb_unicode_script(hb_unicode_funcs_get_default(), cp); }
bool CommonScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

FT_Int32 LoadFlags(bool smooth) { return FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO); }

constexpr size_t MaxLayouts = 4096;
// The shaped texts a font keeps, in bytes: a few long texts (a notice quoting
// a damaged file) must not hold more than the thousands of names do.
constexpr size_t MaxLayoutBytes = size_t{8} << 20;

} // namespace

// One font file at one pixel size, with its shaper.
class TFace {
public:
  static std::unique_ptr<TFace> Open(FT_Library library, const TSource* source, const std::vector<char>* bytes,
                                     int pixelSize, bool smooth) {
    FT_Face face = nullptr;
    const FT_Error error = source && source->OnDisk
                               ? FT_New_Face(library, source->Name.c_str(), source->FaceIndex, &face)
                               : FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                                    static_cast<FT_Long>(bytes->size()), 0, &face);
    if (error != 0) return nullptr;
    auto result = std::unique_ptr<TFace>(new TFace);
    result->Face = face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    result->Shaper = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(result->Shaper, LoadFlags(smooth));
    return result;
  }
  ~TFace() {
    if (Shaper) hb_font_destroy(Shaper);
    if (Face) FT_Done_Face(Face);
  }
  bool Has(uint32_t cp) const { return Ignorable(cp) || FT_Get_Char_Index(Face, cp) != 0; }

  FT_Face Face = nullptr;
  hb_font_t* Shaper = nullptr;

private:
  TFace() = default;
};

void SetFallbackFonts(std::vector<std::string> names) {
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  sources.List.clear();
  for (std::string& name : names) sources.List.push_back({std::move(name), false, 0, nullptr, false});
  sources.BuiltIn = sources.List.size();
  sources.SystemFor.clear();
  ++sources.Generation;
}

void UseSystemFonts(bool use) {
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  sources.System = use;
  sources.SystemFor.clear();
  ++sources.Generation;
}

std::shared_ptr<TFont> TFont::Load(std::vector<char> bytes, int pixelSize, bool smooth, std::string name) {
  return Open(std::make_shared<const std::vector<char>>(std::move(bytes)), pixelSize, smooth, std::move(name));
}

std::shared_ptr<TFont> TFont::Open(std::shared_ptr<const std::vector<char>> bytes, int pixelSize, bool smooth,
                                   std::string name) {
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
  Fallbacks.clear();
  Own.reset();
  if (Library) FT_Done_FreeType(static_cast<FT_Library>(Library));
}

std::shared_ptr<TFont> TFont::AtSize(int pixelSize) {
  if (pixelSize == Size) return shared_from_this();
  auto& font = Sizes[pixelSize];
  if (!font) font = Open(Bytes, pixelSize, Smooth, Name); // the same bytes, another face on them
  return font;
}

TFace* TFont::FaceAt(int face) {
  if (face == 0) return Own.get();
  const size_t number = size_t(face - 1);
  auto& sources = Sources();
  TSource source;
  {
    const std::lock_guard guard(sources.Lock);
    if (number < FallbackTried.size() && FallbackTried[number]) return Fallbacks[number].get();
    if (number >= sources.List.size()) return nullptr;
    TSource& shared = sources.List[number];
    if (!shared.OnDisk && !shared.Loaded) {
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

int TFont::ChooseFace(const uint32_t* cps, size_t count, int previous, bool neutral) {
  const uint32_t base = cps[0];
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
    auto& sources = Sources();
    const std::lock_guard guard(sources.Lock);
    fallbacks = sources.List.size();
  }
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
    const auto known = sources.SystemFor.find(base);
    if (known != sources.SystemFor.end()) system = known->second;
    else system = sources.SystemFor[base] = FindSystemFont(sources, base);
  }
  if (system < 0) return BoxFace;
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
  for (auto& [key, glyph] : Glyphs)
    if (glyph.Texture) ReleaseTexture(glyph.Texture);
  Glyphs.clear();
  Fallbacks.clear();
  FallbackTried.clear();
  KeptBytes.clear();
}

const TLayout& TFont::Layout(std::string_view text) {
  FollowFallbacks();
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
  const std::vector<uint8_t> levels = BidiLevels(cps);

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

  // Clusters (a character and what attaches to it), each given a face; runs
  // of clusters with one face, level and script are shaped together.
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
    while (end < n && (Attaches(cps[end]) || cps[end - 1] == 0x200D || Ignorable(cps[end])) &&
           levels[end] == levels[i])
      ++end;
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

  std::vector<uint8_t> spanLevels;
  for (const TRunSpan& span : spans) spanLevels.push_back(span.Level);
  const int boxAdvance = std::max(4, int(std::lround(Size * 0.6)));
  auto* buffer = static_cast<hb_buffer_t*>(Buffer);
  float pen = 0;
  for (const size_t index : VisualOrder(spanLevels)) {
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
  const uint64_t key = uint64_t(uint32_t(face)) << 32 | index;
  const auto found = Glyphs.find(key);
  if (found != Glyphs.end()) return found->second;
  TGlyph& glyph = Glyphs[key];
  if (face == BoxFace) {
    // A hollow box the height of a capital, one pixel thick.
    const int advance = std::max(4, int(std::lround(Size * 0.6)));
    glyph.Present = true;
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
    const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
    for (int x = 0; x < glyph.Width; ++x) {
      const uint8_t value = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      glyph.Coverage[size_t(y) * glyph.Width + x] = value;
    }
  }
  return glyph;
}

std::string TFont::Fit(std::string_view text, int width) {
  FollowFallbacks();
  // A text past the window is never shaped whole: it cannot fit.
  const size_t window = std::min(text.size(), size_t(std::max(width, 1)) * FitBytesPerPixel + 64);
  if (window == text.size() && Width(text) <= width) return std::string(text);
  std::string key = std::to_string(width) + (window < text.size() ? "+:" : ":");
  key.append(text.substr(0, window));
  if (const auto found = Fitted.find(key); found != Fitted.end()) return found->second;
  if (Fitted.size() >= MaxLayouts) Fitted.clear();
  // Cuts fall between clusters: never inside a character, never between a
  // letter and its marks.
  std::vector<size_t> cuts{0};
  for (size_t at = 0; at < window;) {
    const size_t before = at;
    const uint32_t cp = NextCodepoint(text, &at);
    if (before > 0 && !Attaches(cp) && !Ignorable(cp)) cuts.push_back(before);
  }
  const auto fitting = [&](size_t cut) {
    std::string_view kept = text.substr(0, cut);
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    return std::string(kept) + "\xE2\x80\xA6";
  };
  // The widest start that fits: widths grow with the cut.
  size_t low = 0, high = cuts.size() - 1;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (Shape(fitting(cuts[middle])).Width <= width) low = middle;
    else high = middle - 1;
  }
  return Fitted[key] = fitting(cuts[low]);
}

std::string TFont::FaceName(int face) const {
  if (face == BoxFace) return "box";
  if (face == 0) return Name;
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  return size_t(face - 1) < sources.List.size() ? sources.List[size_t(face - 1)].Name : "";
}

} // namespace vorlamix
