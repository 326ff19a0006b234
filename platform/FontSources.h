#pragma once
// The fallback fonts every font tries in turn for a character its own face
// lacks: the program's own (SetFallbackFonts in Graphics.h), then the
// system's, found by character (fontconfig on Linux, the usual font folders
// on Windows and macOS). One list, shared by every font on every thread.
// Internal to platform/.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorlamix {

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

// The list, with its lock.
TSources& Sources();

// The number of the first system font that has the character, added to the
// list when new; -1 when none has it. Called with the list's lock held.
int FindSystemFont(TSources& sources, uint32_t cp);

} // namespace vorlamix
