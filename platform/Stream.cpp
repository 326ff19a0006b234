/*
 * Turns a name into bytes in memory: its prefix picks the embedded table, an HTTP request or a
 * local file, and TReadStream then walks the result with a single position. ReadStream and
 * LoadBytes call each other without looping, since embedded names are settled in ReadStream and
 * the others in LoadBytes. The embedded table is shared by the whole process and is touched under
 * its own lock. Retry-After parsing stands apart and needs none of this state.
 */
#include "platform/Stream.h"

#include "platform/FileSys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace vorlamix {
namespace {

// Lock guards Files; std::less<> lets a string_view be looked up without building a string.
struct TEmbeddedTable {
  std::mutex Lock;
  std::map<std::string, std::span<const uint8_t>, std::less<>> Files;
};

// Built on first use, so a registration made while another file's statics are initialised finds it
// ready.
TEmbeddedTable& Embedded() {
  static TEmbeddedTable table;
  return table;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<std::vector<char>> LoadFileBytes(std::string_view path, size_t maxBytes) {
  TByteBuffer buffer;
  if (!LoadFileInto(path, buffer, maxBytes)) return std::nullopt;
  return std::vector<char>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Keeps the span, not a copy of the bytes. A name registered again takes the new span, while
// streams already open stay on the old one.
void RegisterEmbedded(std::string_view name, std::span<const uint8_t> bytes) {
  auto& table = Embedded();
  const std::lock_guard guard(table.Lock);
  table.Files[std::string(name)] = bytes;
}

// Data comes from Owned, as the parameter is already moved from; this relies on Owned being
// declared before Data and Size.
TReadStream::TReadStream(std::vector<char> owned)
    : Owned(std::move(owned)), Data(Owned.data()), Size(Owned.size()) {}

TReadStream::TReadStream(std::span<const uint8_t> borrowed)
    : Data(reinterpret_cast<const char*>(borrowed.data())), Size(borrowed.size()) {}

std::string TReadStream::ReadLine() {
  const char* start = Data + Pos;
  const size_t left = Size - Pos;
  const void* lf = std::memchr(start, '\n', left);
  size_t len = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
  // Searched only up to the line feed, so the earlier of the two ends the line: "ab", a zero byte,
  // "cd" reads as "ab", then "cd".
  if (const void* zero = std::memchr(start, '\0', len)) len = static_cast<size_t>(static_cast<const char*>(zero) - start);
  // Steps over the ending byte only when there is one; otherwise Pos lands exactly on Size, so
  // Size - Pos cannot wrap.
  Pos += len < left ? len + 1 : len;
  std::string line;
  line.reserve(len);
  for (const char* p = start; p != start + len;) {
    const void* cr = std::memchr(p, '\r', static_cast<size_t>(start + len - p));
    const char* end = cr ? static_cast<const char*>(cr) : start + len;
    line.append(p, end);
    p = cr ? end + 1 : end;
  }
  return line;
}

std::string TReadStream::ReadAll() {
  std::string rest(Data + Pos, Size - Pos);
  Pos = Size;
  return rest;
}

std::unique_ptr<TReadStream> ReadStream(std::string_view name) {
  if (StartsWith(name, "incbin::")) {
    auto& table = Embedded();
    const std::lock_guard guard(table.Lock);
    const auto it = table.Files.find(name.substr(8));
    if (it == table.Files.end()) return nullptr;
    return std::make_unique<TReadStream>(it->second);
  }
  auto bytes = LoadBytes(name);
  if (!bytes) return nullptr;
  return std::make_unique<TReadStream>(std::move(*bytes));
}

std::optional<std::vector<char>> LoadBytes(std::string_view name) {
  if (StartsWith(name, "incbin::")) {
    // ReadStream takes the table's lock, which is not recursive, so it must not be held here.
    auto stream = ReadStream(name);
    if (!stream) return std::nullopt;
    const std::string_view all = stream->Remaining();
    return std::vector<char>(all.begin(), all.end());
  }
  if (StartsWith(name, "http::")) return HttpGet(name.substr(6), false, MaxNetworkBytes);
  if (StartsWith(name, "https::")) return HttpGet(name.substr(7), true, MaxNetworkBytes);
  return LoadFileBytes(name);
}

bool WriteLines(std::string_view path, std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteOwnFile(path, text);
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: 21 October gives (153 * 7 + 2) / 5 + 20 = 234, and in 2015 the final
  // result is 16729.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

} // namespace

long ParseRetryAfter(std::string_view value, int64_t nowUnixSeconds) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && std::strchr(" \t\r\n", value.back())) value.remove_suffix(1);
  if (value.empty()) return -1;
  // Seconds, perhaps with a fraction; a day at most is taken as given.
  size_t i = 0;
  int64_t whole = 0;
  // The sum stops at 86401, so a number of whatever length cannot overflow.
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) whole = std::min<int64_t>(whole * 10 + (value[i] - '0'), 86401);
  if (i > 0 && i == value.size()) return static_cast<long>(std::min<int64_t>(whole, 86400));
  // "1.5" gives 2 and "1.0" gives 1; "5." falls through to the date, which refuses it.
  if (i > 0 && value[i] == '.' && i + 1 < value.size()) {
    bool fraction = false, digits = true;
    for (size_t j = i + 1; j < value.size(); ++j) {
      digits = digits && value[j] >= '0' && value[j] <= '9';
      fraction = fraction || value[j] != '0';
    }
    if (digits) return static_cast<long>(std::min<int64_t>(whole + (fraction ? 1 : 0), 86400));
    return -1;
  }
  // The HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT".
  char weekday[4] = {}, month[4] = {}, zone[4] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
  const std::string text(value);
  // %n does not count towards the 8; `used` must equal the text's length, so anything after the
  // zone is refused.
  if (std::sscanf(text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d %3[A-Z]%n", weekday, &day, month, &year,
                  &hour, &minute, &second, zone, &used) != 8 ||
      static_cast<size_t>(used) != text.size() || std::strcmp(zone, "GMT") != 0)
    return -1;
  static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int m = 0;
  while (m < 12 && std::strcmp(Months[m], month) != 0) ++m;
  if (m == 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return -1;
  const int64_t at = DaysFromCivil(year, m + 1, day) * 86400 + hour * 3600 + minute * 60 + second;
  return static_cast<long>(std::clamp<int64_t>(at - nowUnixSeconds, 0, 86400));
}

} // namespace vorlamix
