#include "games/Pick.h"

#include "platform/Translate.h"

#include <utility>

namespace vorlamix {

namespace {

// Steam's genre ids and their store names: every id appinfo.vdf carries that
// Steam names (the software genres 50 to 60 and the content descriptors 71
// to 74 among them). The first twelve are the game genres --genre lists.
constexpr std::pair<int, const char*> Genres[] = {
    // TRANSLATORS: a Steam genre, on the game's card, in the line over the
    // list ("Action or RPG") and in a list row's reason ("not Action"): use
    // the name Steam shows in your language.
    {1, VX_N("Action")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {2, VX_N("Strategy")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {3, VX_N("RPG")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {4, VX_N("Casual")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {9, VX_N("Racing")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {18, VX_N("Sports")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {23, VX_N("Indie")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {25, VX_N("Adventure")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {28, VX_N("Simulation")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {29, VX_N("Massively Multiplayer")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {37, VX_N("Free to Play")},
    // TRANSLATORS: a Steam genre: use the name Steam shows in your language.
    {70, VX_N("Early Access")},
    // TRANSLATORS: a Steam genre of software, or one of its content
    // descriptors, on the game's card: use the name Steam shows.
    {50, VX_N("Accounting")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {51, VX_N("Animation & Modeling")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {52, VX_N("Audio Production")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {53, VX_N("Design & Illustration")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {54, VX_N("Education")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {55, VX_N("Photo Editing")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {56, VX_N("Software Training")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {57, VX_N("Utilities")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {58, VX_N("Video Production")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {59, VX_N("Web Publishing")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {60, VX_N("Game Development")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {71, VX_N("Sexual Content")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {72, VX_N("Nudity")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {73, VX_N("Violent")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {74, VX_N("Gore")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {81, VX_N("Documentary")},
    // TRANSLATORS: as "Accounting": a Steam genre on the card; use the name Steam shows.
    {84, VX_N("Tutorial")}};
constexpr size_t GameGenres = 12;

} // namespace

// Letters and digits alone, lower-cased: "Free to Play", "free-to-play" and
// "FREE_TO_PLAY" are one name.
std::string WordKey(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') key.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

std::optional<int> GenreId(std::string_view name) {
  const std::string key = WordKey(name);
  if (key == "mmo") return 29;
  for (const auto& [id, genre] : Genres)
    if (!key.empty() && WordKey(genre) == key) return id;
  return std::nullopt;
}

std::string GenreName(int id) {
  for (const auto& [known, genre] : Genres)
    if (known == id) return genre;
  return {};
}

const char* GenreLabel(int id) {
  for (const auto& [known, genre] : Genres)
    if (known == id) return genre;
  return "";
}

std::string GenreNames() {
  std::string names;
  for (size_t i = 0; i < GameGenres; ++i) names += (names.empty() ? "" : ", ") + std::string(Genres[i].second);
  return names;
}

} // namespace vorlamix
