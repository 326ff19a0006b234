/*
 * Byte-wise text helpers that know nothing of locale: searching, cutting, replacing, splitting,
 * number reading, UTF-8 writing and line output. Positions in Find and Mid start at 1, which
 * leaves 0 free to mean "not found". Most results are new strings, but Trim and
 * WithoutByteOrderMark return views into their argument, which must outlive them. Apart from
 * Print, which writes to standard output under a lock, the functions share no state.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace vorlamix {

#if defined(_WIN32)
// Lines end in CR LF as written; text mode would make that CR CR LF.
[[maybe_unused]] static const int BinaryStdout = _setmode(_fileno(stdout), _O_BINARY);
#endif

// A start below 1 counts as 1, and one past the end finds nothing. Find("abcabc", "c", 4) searches
// from offset 3, hits offset 5 and returns 6.
int Find(std::string_view text, std::string_view what, int start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start - 1) > text.size()) return 0;
  const size_t at = text.find(what, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A negative size means up to the end. The sums are done in long long, so extreme positions do not
// overflow.
std::string Mid(std::string_view text, int pos, int size) {
  const long long len = static_cast<long long>(text.size());
  long long first = pos;
  long long count = size < 0 ? len : size;
  if (first < 1) {
    // The part before the text uses up some of the size: Mid("hello", -1, 4) covers positions -1
    // to 2 and gives "he".
    if (size >= 0) count += first - 1;
    first = 1;
  }
  if (first > len || count <= 0) return {};
  if (count > len - (first - 1)) count = len - (first - 1);
  return std::string(text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(count)));
}

std::string Left(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string Right(std::string_view text, int n) {
  if (n <= 0) return {};
  const size_t k = std::min(text.size(), static_cast<size_t>(n));
  return std::string(text.substr(text.size() - k));
}

// Changes ASCII letters only, so the bytes of longer UTF-8 characters stay as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Replace(std::string_view text, std::string_view what, std::string_view with) {
  // An empty `what` would match at the same place forever.
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // The search goes on after each match in the source, so inserted text is not searched again:
  // "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size()) {
    out.append(text.substr(from, at - from));
    out.append(with);
  }
  out.append(text.substr(from));
  return out;
}

// Gives one piece more than there are separators: "a,,b" has an empty middle piece, and an empty
// text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1)
    pieces.emplace_back(text.substr(from, at - from));
  pieces.emplace_back(text.substr(from));
  return pieces;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) text += char(c);
  else if (c < 0x800) text += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
  else if (c < 0x10000) text += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
  else text += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
}

// Compared as unsigned, since bytes from 0x80 up may be negative as char and would be cut off as
// blanks.
std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

// After blanks and a sign, "$" starts hexadecimal and "%" binary: "-$10" gives -16. Reading ends
// at the first byte that is no digit of the base, so "%102" gives 2; without digits the result is
// 0.
int ToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') base = 16, ++i;
  else if (i < text.size() && text[i] == '%') base = 2, ++i;
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else break;
    if (digit >= base) break;
    // Unsigned, so a number too large wraps at 2^32 instead of being undefined: "4294967295" comes
    // out as -1.
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

// The lock spans both writes, so lines from several threads do not mix.
void Print(std::string_view line) {
  static std::mutex lock;
  const std::lock_guard guard(lock);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

std::optional<std::vector<std::string>> PathSteps(std::string_view relative) {
  std::vector<std::string> steps;
  // Runs at the end position too, where a trailing separator leaves an empty step that is dropped;
  // "a//b\" gives "a" and "b".
  for (size_t at = 0; at <= relative.size();) {
    size_t end = relative.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view step = relative.substr(at, end - at);
    if (step == "." || step == "..") return std::nullopt;
    if (!step.empty()) steps.emplace_back(step);
    at = end + 1;
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

} // namespace vorlamix
