#pragma once
// Text as the program sees it: one character per byte, the byte's value being
// the character's code. Positions are 1-based; a search gives 0 for "none".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

// Position of the first `what` that begins at or after `start` (a start below 1
// counts as 1), or 0.
int Find(std::string_view text, std::string_view what, int start = 1);
// `size` characters from position `pos`; a negative size runs to the end. The
// range is clipped to the text, so an out-of-range request gives less or "".
std::string Mid(std::string_view text, int pos, int size = -1);
std::string Left(std::string_view text, int n);
std::string Right(std::string_view text, int n);
std::string Lower(std::string_view text);
// Every `what` replaced by `with`, left to right, without overlaps.
std::string Replace(std::string_view text, std::string_view what, std::string_view with);
std::vector<std::string> Split(std::string_view text, char separator);
// The steps of a relative path ("a\\b/c": either separator), empty steps
// dropped; nothing when there is none or one is "." or "..".
std::optional<std::vector<std::string>> PathSteps(std::string_view relative);
// The character's UTF-8 bytes added to `text`.
void AppendUtf8(std::string& text, char32_t c);
// Removes characters with codes 0 to 32 from both ends.
std::string_view Trim(std::string_view text);
// Text as a player's editor saved it: a UTF-8 byte-order mark (Notepad
// writes one) is no part of the first line.
std::string_view WithoutByteOrderMark(std::string_view text);
// Leading white space, an optional sign, then decimal digits up to the first
// other character ("$" starts hexadecimal, "%" binary digits); 0 without
// digits. Wraps like a 32-bit integer on overflow.
int ToInt(std::string_view text);

// One line to standard output, ended by CR LF and flushed. Safe from any thread.
void Print(std::string_view line);

} // namespace vorlamix
