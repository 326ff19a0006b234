#include "games/Notices.h"

#include "platform/Text.h"
#include "platform/Translate.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace vorlamix {

namespace {

// The scan thread adds notices while the main thread draws them.
struct TNoticeList {
  std::mutex Lock;
  std::deque<TNotice> Items;
  uint64_t LastSerial = 0;
};

TNoticeList& List() {
  static TNoticeList list;
  return list;
}

} // namespace

namespace {

void Keep(std::string_view text, bool settings, const char* pattern = nullptr,
          std::initializer_list<std::string_view> values = {}, const char* many = nullptr, unsigned long count = 0) {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  std::erase_if(list.Items, [&](const TNotice& notice) { return notice.Text == text; });
  list.Items.push_back({++list.LastSerial, std::string(text), settings, pattern, many, count,
                        std::vector<std::string>(values.begin(), values.end())});
  while (list.Items.size() > MaxNotices) list.Items.pop_front();
}

} // namespace

std::string TNotice::Shown() const {
  if (!Pattern) return Text;
  std::vector<std::string_view> views(Values.begin(), Values.end());
  // Up to six places: no notice has more.
  views.resize(6);
  return Fill(PatternMany ? TrN(Pattern, PatternMany, Count) : Tr(Pattern),
              {views[0], views[1], views[2], views[3], views[4], views[5]});
}

void SayN(const char* one, const char* many, unsigned long n, std::initializer_list<std::string_view> values) {
  const std::string line = Fill(n == 1 ? one : many, values);
  Print(line);
  Keep(line, false, one, values, many, n);
}

void Notify(std::string_view text) { Keep(text, false); }

void Say(const char* pattern, std::initializer_list<std::string_view> values) {
  const std::string line = Fill(pattern, values);
  Print(line);
  Keep(line, false, pattern, values);
}

void Notify(const char* pattern, std::initializer_list<std::string_view> values) {
  Keep(Fill(pattern, values), false, pattern, values);
}

void SayAboutSettings(const char* pattern, std::initializer_list<std::string_view> values) {
  const std::string line = Fill(pattern, values);
  Print(line);
  Keep(line, true, pattern, values);
}

void SayAboutSettings(std::string_view line) {
  Print(line);
  Keep(line, true);
}

std::string QuotedLine(std::string_view line) {
  // Clusters, and never more than eight bytes each on average: one letter
  // under thousands of marks is cut too.
  const std::string_view head = line.substr(0, GraphemeStart(line, QuotedCharacters * 8));
  const std::vector<size_t> ends = GraphemeEnds(head);
  const size_t at = ends.size() > QuotedCharacters ? ends[QuotedCharacters - 1] : head.size();
  return at == line.size() ? std::string(line) : std::string(line.substr(0, at)) + "\xE2\x80\xA6";
}

void Say(std::string_view line) {
  Print(line);
  Notify(line);
}

std::vector<TNotice> Notices() {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  return {list.Items.begin(), list.Items.end()};
}

TNotice LatestNotice() {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  return list.Items.empty() ? TNotice{} : list.Items.back();
}

void ClearNotices() {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  list.Items.clear();
}

} // namespace vorlamix
