#include "app/PickingFrom.h"

#include "app/Globals.h"
#include "games/Pick.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/TextFit.h"
#include "platform/Translate.h"

#include <mutex>

namespace vorlamix {

const std::string& PickingFromShown(const TPickSettings& pick) {
  static std::string line, over;
  static uint32_t countedMs = 0;
  static bool counted = false;
  // Counted again at most four times a second, and at once when what it
  // says changes: the filters, the language, or the list (a scan's end).
  std::string words = LanguageInUse() + '\n';
  {
    const std::lock_guard guard(GameListLock);
    words += std::to_string(GameList.size()) + '\n';
  }
  for (const std::string& word : FilterWords(pick, Tr)) words += word + '\n';
  if (!counted || words != over || Millisecs() - countedMs >= 250) {
    line = PickingFromLine(pick, Tr);
    over = std::move(words);
    countedMs = Millisecs();
    counted = true;
  }
  return line;
}

void DrawPickingFrom(const TPickSettings& pick, float x, float y) {
  const std::string& line = PickingFromShown(pick);
  if (line.empty()) return;
  const auto font = GetImageFont();
  SetImageFont(ListFont);
  SetColor(255, 200, 60);
  DrawText(FitText(line, 780 - int(x)), x, y);
  SetColor(255, 255, 255);
  SetImageFont(font);
}

} // namespace vorlamix
