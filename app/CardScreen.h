#pragma once
// The --confirm card: the chosen game's banner, its name, what is known of
// it, and its actions (Play, Pick another, Back, Show in Steam), drawn and
// hit-tested here with the keys that act on them.
#include "app/PadHints.h"
#include "games/Launch.h"
#include "steamlib/Achievements.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class TImage;
class TSteamApp;

enum class TCardChoice { Play, Another, Back, ShowInSteam };
// Shows the card a frame at a time until one of its actions is chosen.
// `note`: a line under what is known (the page handed to Steam, or why not);
// `anotherLeft`: Pick another can still pick; `page`: the game's page handed
// to Steam from this card, said in `note` if the opener turns it down;
// `announce`: "Shown:" in the log (not again for the same card);
// `pickedFrom`: what a random pick was made from (PickedFromLine), the
// card's first line, in gold ("" for none).
TCardChoice ShowConfirmCard(const TSteamApp& app, std::string& note, bool anotherLeft, std::optional<THandOver>& page,
                            bool announce, const std::string& pickedFrom = {});
// The chosen game's picture as wide as a store banner at most (and 215 px
// high), centred under its name; the wait after a hand-over shows it too.
void DrawCardPicture(TImage* picture);
// A new frame with the background, the picture and the name as a heading,
// as the card and the wait after a hand-over begin; leaves the list's font
// set, in white.
void DrawCardTop(TImage* picture, std::string_view name);
// What the --confirm card says of the game, a line each: not installed,
// genres by Steam's names, the Deck rating in words, the reviews, the
// achievements unlocked, the hours played, when it was last played.
std::vector<std::string> CardLines(const TSteamApp& app);
// The card's line of a game's achievements at `nowUnix` seconds:
// "Achievements: 12 of 40", and "(as of 2026-11-02)" after it when Steam
// cached the count more than AchievementsFreshSeconds (30 days) before.
inline constexpr int64_t AchievementsFreshSeconds = int64_t{30} * 24 * 3600;
std::string AchievementsLine(const TAchievementCount& count, int64_t nowUnix);
// What the window says when Steam would not show the game's page.
TPhrase PageFailed(const TSteamApp& app, const TPhrase& why);

// The card's row of buttons (Play, Pick another, Back), each followed by its
// hint for the input in use. In English they stand at their own x (66, 226,
// 546); a longer word pushes the buttons after it right, and a row that
// would still pass the window's right edge takes the buttons' font 4 px
// smaller at a time, down to HeadingMinSize. In the current font.
struct TCardRowButton {
  std::string_view Text;
  THint Hint;
  int X = 0;            // where it stands when there is room
  bool Enabled = true;  // a grey button shows no hint
};
struct TCardRow {
  int Size = 40; // the buttons' font size, px
  std::vector<int> X;
};
TCardRow LayOutCardRow(std::span<const TCardRowButton> buttons);

} // namespace vorlamix
