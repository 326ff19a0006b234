// Hostile texts through every text path the screens use, on the offscreen
// window with the built-in fonts: a megabyte without a space, invalid bytes,
// 10,000 combining marks on one letter, right-to-left text with brackets and
// numbers, and 10,000 distinct characters no built-in font has. Each is
// fitted to a list row (FitText), wrapped as a notice or a card's name
// (WrapText), measured and drawn; the figures are the time per text and the
// peak resident memory the run added.
#include "bench/Memory.h"
#include "assets/Assets.h"
#include "platform/Graphics.h"
#include "platform/Text.h"
#include "platform/TextFit.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace vorlamix {
namespace {

using bench::PeakResidentKiB;

void Started() {
  static bool started = false;
  if (started) return;
  started = true;
  RegisterAssets();
  UseSystemFonts(false); // the built-in fonts alike on every machine
  Graphics(800, 600, 0);
  SetImageFont(LoadImageFont("incbin::incbin/Arial.ttf", 16, true));
  // The fallback fonts are opened on first use, once a run: opened here, so
  // the figures are each text's own.
  TextWidth("\xEF\xBF\xBD e\xCC\x81 \xD7\x90 \xD8\xA7 \xE6\x88\xA6 \xF0\x97\x80\x80");
}

std::string Hostile(int which) {
  std::string text;
  switch (which) {
  case 0: // a megabyte without a space
    text.assign(size_t{1} << 20, 'x');
    break;
  case 1: // a megabyte of bytes that start no character
    text.assign(size_t{1} << 20, '\x80');
    break;
  case 2: // one letter carrying 10,000 combining marks (U+0301)
    text = "a";
    for (int i = 0; i < 10000; ++i) text += "\xCC\x81";
    break;
  case 3: // right to left with brackets and numbers, 64 KiB
    while (text.size() < (size_t{64} << 10)) text += "abc (def \xD8\xA7\xD8\xA8\xD8\xAC) \xD7\x90\xD7\x91\xD7\x92 1/2 ";
    break;
  default: // 10,000 distinct characters no built-in font has (Tangut, U+17000 on)
    for (char32_t c = 0x17000; c < 0x17000 + 10000; ++c) AppendUtf8(text, c);
    break;
  }
  return text;
}

const char* const Names[] = {"megabyte_no_space", "invalid_bytes", "combining_marks", "rtl_brackets", "no_font"};

void HostileText(benchmark::State& state) {
  Started();
  const std::string text = Hostile(int(state.range(0)));
  const long before = PeakResidentKiB();
  const auto width = [](std::string_view piece) { return TextWidth(piece); };
  for (auto _ : state) {
    // A list row, a notice of six lines, a card's name of three; drawn.
    const std::string row = FitText(text, 622);
    const std::vector<std::string> notice = WrapText(text, 760, 6, width);
    const std::vector<std::string> card = WrapText(text, 416, 3, width);
    Cls();
    DrawText(row, 10, 110);
    float y = 62;
    for (const std::string& line : notice) DrawText(line, 20, y += 20);
    benchmark::DoNotOptimize(card);
  }
  state.SetLabel(Names[state.range(0)]);
  state.counters["bytes"] = double(text.size());
  state.counters["extra_peak_rss_MiB"] = double(PeakResidentKiB() - before) / 1024.0;
}
BENCHMARK(HostileText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1); // uncached: the worst case

} // namespace
} // namespace vorlamix

BENCHMARK_MAIN();
