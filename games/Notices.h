#pragma once
// What changed what the player gets (a setting passed over, a file set aside,
// the store refusing, no Steam found) is said in the window too, not only on
// standard output: each such line becomes a notice, shown a few seconds as a
// card and kept for the games list's Notices view. Any thread may add one.
#include "platform/Translate.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// Prints the line to standard output, as every progress line is, and keeps
// it as a notice. The same text said again (each scan) is kept once, as the
// newest.
void Say(std::string_view line);
// Keeps the text as a notice without printing it (a line already said on
// standard error, or one for the window alone).
void Notify(std::string_view text);
// A problem in the player's own settings: said as Say does, and its card
// comes before any other notice's and stays until the player has seen it.
void SayAboutSettings(std::string_view line);
// The same, with the window's text in the player's language: `pattern` is a
// text marked for the catalog (VX_N) with places ("%s", "%d") that `values`
// fill. The log's line is the English; the window's is made when the notice
// is shown, in the language then in use (a setting said before the language
// was chosen is shown in it too).
void Say(const char* pattern, std::initializer_list<std::string_view> values);
void Notify(const char* pattern, std::initializer_list<std::string_view> values);
void SayAboutSettings(const char* pattern, std::initializer_list<std::string_view> values);
// With plural forms: `one` or `many` by `n`, in the window by the language's
// own rule (TrN).
void SayN(const char* one, const char* many, unsigned long n, std::initializer_list<std::string_view> values);
// A phrase whose values are phrases too (a reason inside a frame): the log
// has its English, the window its own words.
void Say(const TPhrase& phrase);
void Notify(const TPhrase& phrase);
void SayAboutSettings(const TPhrase& phrase);
// About a state that a later look may find gone (Steam's app cache half
// written): said as Say does, kept under `topic`, and taken away by
// WithdrawTopic when that state is looked at again, so the Notices view
// never keeps one that no longer holds.
void SayOnTopic(std::string_view topic, const TPhrase& phrase);
void WithdrawTopic(std::string_view topic);
// Plain text is plain text, not a phrase of it.
inline void Say(const std::string& line) { Say(std::string_view(line)); }
inline void Say(const char* line) { Say(std::string_view(line)); }
inline void Notify(const std::string& text) { Notify(std::string_view(text)); }
inline void Notify(const char* text) { Notify(std::string_view(text)); }
inline void SayAboutSettings(const std::string& line) { SayAboutSettings(std::string_view(line)); }
inline void SayAboutSettings(const char* line) { SayAboutSettings(std::string_view(line)); }

// A line of the player's to quote in a notice: at most QuotedCharacters
// characters of it, and "…" when there was more. A notice is read at a
// glance; a 16 KB line in a file must not become a 16 KB notice.
inline constexpr size_t QuotedCharacters = 80;
std::string QuotedLine(std::string_view line);

struct TNotice {
  uint64_t Serial = 0; // counts up from 1 for each notice added
  std::string Text;      // as the log has it, in English
  bool Settings = false; // about the player's own settings (SayAboutSettings)
  TPhrase Phrase; // the same, to be shown in the window's language
  std::string Topic; // "" for a notice that stays; else what SayOnTopic was given
  // The text for the window, in the language in use.
  std::string Shown() const;
};
// The notices of this run, oldest first: at most MaxNotices, the oldest go.
inline constexpr size_t MaxNotices = 50;
std::vector<TNotice> Notices();
// The newest notice; Serial 0 when there is none.
TNotice LatestNotice();
// Empties the list (a test's fresh start).
void ClearNotices();

} // namespace vorlamix
