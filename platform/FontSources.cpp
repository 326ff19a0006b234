/*
 * Holds the one list of fallback fonts and adds system fonts to it as characters call for them. A
 * font's number is its place in that list: the program's own come first, and FindSystemFont
 * appends a system font the first time it is the answer. The search asks fontconfig where that is
 * built in, and otherwise probes a fixed set of font files with FreeType. The two setters take the
 * lock themselves, while FindSystemFont expects its caller to hold it. Both setters also empty the
 * per-character answers and raise Generation, which marks numbers taken earlier as out of date.
 */
#include "platform/FontSources.h"

#include "platform/Graphics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#ifdef VORLAMIX_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdlib>

namespace vorlamix {

TSources& Sources() {
  // Never destroyed, so code running while the process ends can still take the lock.
  static auto* sources = new TSources;
  return *sources;
}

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
    // FcFontSort orders fonts by closeness to the pattern, so a font in the result may still lack
    // the character.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp)) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    if (!scalable || colour) continue; // colour bitmaps are not drawn here
    const std::string path(reinterpret_cast<const char*>(file));
    // Path and face index together identify a font: faces 0 and 1 of one collection file get
    // separate numbers.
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
  // With no files to probe, FindSystemFont answers -1 for every character.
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
  // Files that are absent or unreadable are left out here; the faces that open stay open for later
  // calls.
  if (!library) {
    if (FT_Init_FreeType(&library) != 0) return -1;
    for (const std::string& path : SystemFontFiles()) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, path.c_str(), 0, &face) == 0) probes.push_back({path, face});
    }
  }
  for (const TProbe& probe : probes) {
    // FreeType gives glyph index 0 for a character the face does not map.
    if (FT_Get_Char_Index(probe.Face, cp) == 0) continue;
    for (size_t s = 0; s < sources.List.size(); ++s)
      if (sources.List[s].Name == probe.Path) return int(s);
    sources.List.push_back({probe.Path, true, 0, nullptr, false});
    return int(sources.List.size()) - 1;
  }
  return -1;
}
#endif

void SetFallbackFonts(std::vector<std::string> names) {
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  sources.List.clear();
  for (std::string& name : names) sources.List.push_back({std::move(name), false, 0, nullptr, false});
  // Counted while the list holds only the given names: with three of them, the first system font
  // found becomes number 3.
  sources.BuiltIn = sources.List.size();
  sources.SystemFor.clear();
  ++sources.Generation;
}

void UseSystemFonts(bool use) {
  auto& sources = Sources();
  const std::lock_guard guard(sources.Lock);
  sources.System = use;
  // Kept answers, -1 included, were found under the old setting; the list itself stays, so its
  // numbers still hold.
  sources.SystemFor.clear();
  ++sources.Generation;
}

} // namespace vorlamix
