#include "platform/WordBreak.h"

#include "platform/FileSys.h"
#include "platform/Text.h"

#include <thai/thbrk.h>
#include <thai/thwchar.h>

#include <memory>
#include <string>

namespace vorlamix {
namespace {

struct TBreakerDeleter {
  void operator()(ThBrk* brk) const { th_brk_delete(brk); }
};

// Made once, on the first Thai text: libthai's breaker may then be used from
// any thread at once (only making and deleting it must not overlap).
ThBrk* Breaker() {
  static const std::unique_ptr<ThBrk, TBreakerDeleter> breaker = [] {
    // The copy shipped beside the program first (Windows, the portable
    // folder), then the system's (LIBTHAI_DICTDIR, libthai's own folder).
    const std::string folder = ProgramFolder();
    ThBrk* made = nullptr;
    if (!folder.empty() && FileType(folder + "/thbrk.tri") == 1) made = th_brk_new((folder + "/thbrk.tri").c_str());
    if (!made) made = th_brk_new(nullptr);
    if (!made) Print("Thai word breaks: no dictionary (thbrk.tri) could be read; Thai lines break by width");
    return std::unique_ptr<ThBrk, TBreakerDeleter>(made);
  }();
  return breaker.get();
}

bool IsThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

// The character at `at` and its length in bytes; a byte that starts no valid
// sequence stands for itself.
char32_t Decode(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead == 0xE0 && at + 2 < text.size() && (byte(at + 1) & 0xC0) == 0x80 && (byte(at + 2) & 0xC0) == 0x80) {
    *length = 3;
    return char32_t(lead & 0x0F) << 12 | char32_t(byte(at + 1) & 0x3F) << 6 | char32_t(byte(at + 2) & 0x3F);
  }
  // Thai is U+0E01..U+0E5B, always three bytes led by 0xE0: any other
  // sequence is skipped whole.
  size_t n = 1;
  if (lead >= 0xC0)
    while (at + n < text.size() && n < 4 && (byte(at + n) & 0xC0) == 0x80) ++n;
  *length = n;
  return 0;
}

} // namespace

std::vector<size_t> ThaiWordBreaks(std::string_view text, size_t limit) {
  std::vector<size_t> breaks;
  if (text.size() > limit) text = text.substr(0, limit);
  if (text.find('\xE0') == std::string_view::npos) return breaks;
  ThBrk* breaker = nullptr;
  std::string tis;              // the run in TIS-620, libthai's own encoding
  std::vector<size_t> offsets;  // each of its characters' byte offset in `text`
  const auto finish = [&] {
    if (tis.size() > 1 && (breaker || (breaker = Breaker()))) {
      std::vector<int> found(tis.size());
      const int n = th_brk_find_breaks(breaker, reinterpret_cast<const thchar_t*>(tis.c_str()), found.data(),
                                       found.size());
      for (int i = 0; i < n; ++i)
        if (found[size_t(i)] > 0 && size_t(found[size_t(i)]) < offsets.size()) breaks.push_back(offsets[size_t(found[size_t(i)])]);
    }
    tis.clear();
    offsets.clear();
  };
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    const char32_t c = Decode(text, at, &length);
    if (IsThai(c)) {
      tis += char(th_uni2tis(thwchar_t(c)));
      offsets.push_back(at);
    } else {
      finish();
    }
    at += length;
  }
  finish();
  return breaks;
}

} // namespace vorlamix
