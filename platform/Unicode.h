#pragma once
// What a character is, once for the whole program: the decoder (an invalid
// byte is one U+FFFD), the extended grapheme clusters every cut, erase, fit
// and font choice keeps whole (UAX #29), and the folded form names are
// matched and sorted by. Byte positions throughout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

inline constexpr uint32_t ReplacementCharacter = 0xFFFD;

// Decodes the character at `*at` and moves past it: a well-formed UTF-8
// sequence, else U+FFFD for its first byte alone (a stray continuation byte,
// a Latin-1 letter, a cut, overlong or surrogate sequence), so a damaged name
// still shows where it is damaged.
uint32_t NextCodepoint(std::string_view text, size_t* at);

// No cluster holds more characters than this: a letter under thousands of
// marks (a damaged or hostile name) is cut between characters after this
// many, as Unicode's stream-safe form bounds a run of marks at 30.
inline constexpr size_t MaxClusterCharacters = 32;

// Whether a grapheme cluster ends before each character: breaks[i] is true
// when one ends between cps[i - 1] and cps[i] (breaks[0] is always true).
std::vector<bool> GraphemeBreaks(const std::vector<uint32_t>& cps);
// The byte positions where the clusters that start before `limit` end, in
// order; the last one is at or past `limit` unless the text ends first.
std::vector<size_t> GraphemeEnds(std::string_view text, size_t limit = std::string_view::npos);
// Where the text may be cut at or before `at`: the last cluster boundary
// there (0 when the first cluster reaches past it).
size_t GraphemeStart(std::string_view text, size_t at);
// The text without its last cluster (Backspace).
std::string_view WithoutLastGrapheme(std::string_view text);
// How many clusters the text holds.
size_t GraphemeCount(std::string_view text);

// The form names are compared in: case folded, compatibility decomposed, marks
// and default-ignorable characters dropped ("Pokémon", "POKEMON" and
// "ｐｏｋｅｍｏｎ" alike), in every script.
std::string FoldedKey(std::string_view text);
// The folded form's letters, digits and the marks it keeps, nothing else: how
// a word the player types is matched to a name in any script ("Co-op" is
// "coop", "Rogue-lite" "roguelite", "ローグ・ライク" "ローグライク",
// "Überleben" "uberleben"). For ASCII text, its letters and digits lower-cased.
std::string LetterDigitKey(std::string_view text);
// The first character of `text` in upper case ("a" -> "A", "ο" -> "Ο"); a
// character without case as it is. "" for an empty text.
std::string FirstCharacterUpper(std::string_view text);

} // namespace vorlamix
