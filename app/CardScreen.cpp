#include "app/CardScreen.h"

#include "app/Controls.h"
#include "app/Globals.h"
#include "app/TextButton.h"
#include "app/ZoomScreen.h"
#include "games/Notices.h"
#include "games/Pick.h"
#include "games/Places.h"
#include "games/SteamApp.h"
#include "games/StoreTags.h"
#include "games/TitleCard.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/Translate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace vorlamix {

namespace {

// TRANSLATORS: a button on the game's card, centred under its lines: opens
// the game's page in the Steam library. Some 20 characters at most.
constexpr const char* ShowInSteamLabel = VX_N("Show in Steam");

// Between the facts that share a line of the card.
const std::string Dot = " \xC2\xB7 ";

} // namespace

TPhrase PageFailed(const TSteamApp& app, const TPhrase& why) {
  // TRANSLATORS: %s is the game's name, then why: the page is the game's
  // page in the Steam library.
  return TPhrase(VX_N("Steam did not show the page of %s. Is Steam installed and running? (%s)"), {app.AppName, why});
}

// The picture is only ever shrunk, by the tighter of the two limits: 920 by 430 gives a scale of
// 0.5 and a left edge at (800 - 460) / 2 = 170, while 300 by 100 keeps its size. A null picture
// draws nothing, and the max with 1 keeps a zero width or height from dividing by zero.
void DrawCardPicture(TImage* picture) {
  if (!picture) return;
  const float scale = std::min({1.0f, 460.0f / float(std::max(1, picture->Width())), 215.0f / float(std::max(1, picture->Height()))});
  SetScale(scale, scale);
  DrawImage(*picture, (800.0f - float(picture->Width()) * scale) / 2, 80.0f);
  // The scale stays set between draws, so without this everything drawn later would shrink too.
  SetScale(1, 1);
}

void DrawCardTop(TImage* picture, std::string_view name) {
  Cls();
  SetColor(255, 255, 255);
  if (BackgroundImage) DrawImage(*BackgroundImage, 0, 0);
  DrawCardPicture(picture);
  SetImageFont(TitleFont);
  DrawHeading(name, 10);
  SetImageFont(ListFont);
  SetColor(255, 255, 255);
}

// How many of a game's store tags its card names.
constexpr size_t CardTags = 5;

// The widest a line of facts under the card's picture may be, in pixels of
// the 800-wide window.
constexpr int CardLineWidth = 760;

namespace {

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string AchievementsLine(const TAchievementCount& count, int64_t nowUnix) {
  const std::string unlocked = LocalNumber(count.Unlocked), total = LocalNumber(count.Total);
  if (count.CachedAt <= 0 || nowUnix - count.CachedAt <= AchievementsFreshSeconds)
    // TRANSLATORS: a line of the game's card: %1$d of the game's %2$d Steam
    // achievements are unlocked ("Achievements: 12 of 40").
    return Fill(Tr("Achievements: %1$d of %2$d"), {unlocked, total});
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(count.CachedAt)));
  const std::chrono::year_month_day date(day);
  // TRANSLATORS: as "Achievements: %1$d of %2$d", from a count Steam cached
  // long ago: %3$s is the day it was cached (a date). Steam writes its
  // counts in batches, so the count is said as of that day, not as now.
  return Fill(Tr("Achievements: %1$d of %2$d (as of %3$s)"),
              {unlocked, total, LocalDate(int(date.year()), unsigned(date.month()), unsigned(date.day()))});
}

std::vector<std::string> CardLines(const TSteamApp& app) {
  std::vector<std::string> lines;
  const std::lock_guard guard(GameListLock);
  // TRANSLATORS: a line of the game's card: the game is in the player's
  // Steam library but not installed (Install then asks Steam to).
  if (app.NotInstalled) lines.push_back(Tr("Not installed"));
  if (std::string place = PlaceLine(app); !place.empty()) lines.push_back(std::move(place));
  if (app.NonSteam) {
    // TRANSLATORS: a line of the card of a game the player added to Steam
    // (a non-Steam game), in place of Steam's data on it.
    lines.push_back(Tr("Added to Steam by you"));
  } else if (const auto facts = PickData.Facts.find(app.AppID); facts != PickData.Facts.end()) {
    std::vector<TPhrase> genres;
    for (const int id : facts->second.Genres)
      if (*GenreLabel(id)) genres.emplace_back(GenreLabel(id), std::vector<TPhrase>{});
    if (!genres.empty()) lines.push_back(ListPhrase(std::move(genres)).Shown());
    // The store's first few tags, the most voted first.
    std::vector<TPhrase> tags;
    for (const int id : facts->second.StoreTags)
      if (std::string name = StoreTagName(id); !name.empty() && tags.size() < CardTags) tags.emplace_back(std::move(name));
    if (!tags.empty())
      // TRANSLATORS: a line of the game's card: the first of the store tags
      // players gave the game (%s, "Roguelike, Deckbuilding, Pixel
      // Graphics"); use the word Steam's store shows for its tags.
      lines.push_back(Fill(Tr("Tags: %s"), {ListPhrase(std::move(tags)).Shown()}));
    if (const auto& categories = facts->second.Categories)
      if (std::string players = PlayersLine(*categories); !players.empty()) lines.push_back(std::move(players));
    // TRANSLATORS: a line of the game's card: its Steam Deck rating (%s,
    // "Verified"), as Steam names the Deck.
    std::string deck = Fill(Tr("Steam Deck: %s"), {Tr(DeckRatingWord(facts->second.DeckCategory))});
    if (const int percent = facts->second.ReviewPercentage; percent >= 0)
      // TRANSLATORS: on the game's card, after its Deck rating and a "·":
      // the share of its Steam reviews that are positive.
      deck += Dot + Fill(Tr("Reviews: %d %% positive"), {LocalNumber(percent)});
    lines.push_back(std::move(deck));
  }
  if (const auto count = PickData.Achievements.find(app.AppID);
      !app.NonSteam && count != PickData.Achievements.end() && count->second.Total > 0)
    lines.push_back(AchievementsLine(count->second, NowSeconds()));
  // The time played and the day last played share a line.
  std::string played;
  const auto play = PickData.Plays.find(app.AppID);
  if (play != PickData.Plays.end() && play->second.PlaytimeMinutes > 0) {
    const int64_t minutes = play->second.PlaytimeMinutes, hours = minutes / 60;
    // TRANSLATORS: a line of the game's card: the player's time in the game.
    played = hours == 0 ? Fill(TrN("Played %d minute", "Played %d minutes", (unsigned long)minutes), {LocalNumber(minutes)})
                        // TRANSLATORS: as "Played %d minute", in whole hours.
                        : Fill(TrN("Played %d hour", "Played %d hours", (unsigned long)hours), {LocalNumber(hours)});
  }
  if (play != PickData.Plays.end() && play->second.LastPlayed > 0) {
    const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(play->second.LastPlayed)));
    const std::chrono::year_month_day date(day);
    // TRANSLATORS: on the game's card, after the time played and a "·" (or
    // alone): %s is the day (a date).
    played += (played.empty() ? "" : Dot) +
              Fill(Tr("Last played %s"), {LocalDate(int(date.year()), unsigned(date.month()), unsigned(date.day()))});
  } else if (play == PickData.Plays.end() || play->second.PlaytimeMinutes == 0) {
    // TRANSLATORS: a line of the game's card: the player has not played it.
    played = Tr("Never played");
  }
  lines.push_back(std::move(played));
  return lines;
}

// At each size a button goes to its own x, or 20 px past the end of the one before if that is
// further right: an end at 250 moves the button meant for 226 to 270. The loop stops at the first
// size that fits, or when 4 px less would fall below HeadingMinSize; the row may then still pass
// the edge. The caller sets the 40 px font first, and it is set again at the end.
TCardRow LayOutCardRow(std::span<const TCardRowButton> buttons) {
  // Room to the window's right edge, and between a hint and the next button.
  constexpr float Right = 790.0f, Gap = 20.0f;
  const std::shared_ptr<TFont> font = GetImageFont();
  TCardRow row;
  for (row.Size = 40;; row.Size -= 4) {
    // Each smaller font is made from the caller's font, not from the previous step; size 40 is
    // measured with that font as it is.
    if (row.Size < 40)
      if (const auto resized = ResizedFont(font, row.Size)) SetImageFont(resized);
    float end = 0;
    row.X.clear();
    for (const TCardRowButton& button : buttons) {
      const int x = std::max(button.X, int(std::ceil(end + (row.X.empty() ? 0.0f : Gap))));
      row.X.push_back(x);
      end = float(x) + (button.Enabled ? HintAfterWidth(button.Text, button.Hint) : float(TextWidth(button.Text)));
    }
    if (end <= Right || row.Size - 4 < HeadingMinSize) break;
  }
  SetImageFont(font);
  return row;
}

// The chosen game's card: its banner, its name, what is known of it, and
// three actions. Waits for one of them, a frame at a time.
TCardChoice ShowConfirmCard(const TSteamApp& app, std::string& note, bool anotherLeft, std::optional<THandOver>& page,
                            bool announce, const std::string& pickedFrom) {
  if (announce) Print("Shown: " + app.AppName + "(" + app.IdText() + ")");
  TTitleCards cards;
  std::vector<std::string> decodeLines;
  const std::shared_ptr<TImage> picture = app.AppHeaderImage ? app.AppHeaderImage->Decode(cards, decodeLines) : nullptr;
  std::vector<std::string> lines = CardLines(app);
  if (!pickedFrom.empty()) lines.insert(lines.begin(), pickedFrom);
  NewScreen();
  for (;;) {
    PollSystem();
    SampleMouse();
    for (const TControl control : TakeControls()) KeptForCard().push_back(control);
    TakeWheel();
    TakeTypedText();
    if (QuitRequested()) EndProcess(0);
    // The game's page, handed to Steam from this card: said here if the
    // opener turns it down.
    if (page && page->Poll() == THandOver::TState::Failed) {
      const TPhrase failed = PageFailed(app, page->Why());
      note = failed.Shown();
      Notify(failed);
      page.reset();
    }

    DrawCardTop(picture.get(), app.AppName);
    float y = 300.0f;
    // A game with many categories writes a long players line, longer still
    // in some languages: each line keeps within the window, ending in "…".
    // Eight lines and more stand closer, clear of Show in Steam at 470.
    const float pitch = lines.size() > 7 ? 20.0f : 22.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
      // What the pick was made from in the gold of the "Picking from" line.
      const bool gold = i == 0 && !pickedFrom.empty();
      if (gold) SetColor(255, 200, 60);
      const std::string shown = FitText(lines[i], CardLineWidth);
      DrawText(shown, float(400 - TextWidth(shown) / 2), y);
      if (gold) SetColor(255, 255, 255);
      y += pitch;
    }
    if (!note.empty()) {
      const std::string shown = FitText(note, CardLineWidth);
      DrawText(shown, float(400 - TextWidth(shown) / 2), y + 10.0f);
    }
    SetImageFont(TitleFont);
    // TRANSLATORS: the card's first button, with its key after it, on a row
    // with "Pick another" and "Back" (the three share 790 px, so some 12
    // characters each): starts the game, or for one not installed asks
    // Steam to install it.
    const char* play = app.NotInstalled ? Tr("Install")
                                        // TRANSLATORS: as "Install": starts the game.
                                        : Tr("Play");
    // A game added to Steam by the player has no page there: grey.
    const char* const showInSteam = Tr(ShowInSteamLabel);
    const int showX = (800 - TextWidth(showInSteam)) / 2;
    DrawTextButton(showInSteam, showX, 470, 6, true, !app.NonSteam);
    if (!app.NonSteam) DrawHintAfter(showInSteam, showX, 470, {"S", TControl::PadY});
    const TCardRowButton row[] = {{play, {"Enter", TControl::PadA}, 66, true},
                                  // Grey once every game that can be picked has been shown.
                                  // TRANSLATORS: the card's second button: another game at random.
                                  {Tr("Pick another"), {"Space", TControl::PadX}, 226, anotherLeft},
                                  // TRANSLATORS: a button, at the lower right of the list, the Notices
                                  // view and the card: one screen back (some 10 characters).
                                  {Tr("Back"), {"Esc", TControl::PadB}, 546, true}};
    const TCardRow placed = LayOutCardRow(row);
    const std::shared_ptr<TFont> rowFont = placed.Size < 40 ? ResizedFont(TitleFont, placed.Size) : TitleFont;
    SetImageFont(rowFont ? rowFont : TitleFont);
    for (size_t i = 0; i < std::size(row); ++i) {
      DrawTextButton(row[i].Text, placed.X[i], 526, 6, true, row[i].Enabled);
      if (row[i].Enabled) DrawHintAfter(row[i].Text, placed.X[i], 526, row[i].Hint);
    }
    Flip();
    if (FrameTimer) FrameTimer->Wait();

    if (IsMouseOver(placed.X[0] - 6, 520, play)) return TCardChoice::Play;
    if (anotherLeft && IsMouseOver(placed.X[1] - 6, 520, Tr("Pick another"))) return TCardChoice::Another;
    if (IsMouseOver(placed.X[2] - 6, 520, Tr("Back"))) return TCardChoice::Back;
    SetImageFont(TitleFont);
    if (!app.NonSteam && IsMouseOver(showX - 6, 464, showInSteam)) return TCardChoice::ShowInSteam;
    while (!KeptForCard().empty()) {
      const TControl control = KeptForCard().front();
      KeptForCard().pop_front();
      switch (ActionFor(TScreen::Card, control)) {
      case TAction::Play:
        return TCardChoice::Play;
      case TAction::Another:
        if (anotherLeft) return TCardChoice::Another;
        break;
      case TAction::Back:
        return TCardChoice::Back;
      case TAction::ShowInSteam:
        if (!app.NonSteam) return TCardChoice::ShowInSteam;
        break;
      case TAction::Fullscreen:
        ToggleFullscreen();
        break;
      default:
        break;
      }
    }
  }
}

} // namespace vorlamix
