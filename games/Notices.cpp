#include "games/Notices.h"

#include "platform/Text.h"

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

void Notify(std::string_view text) {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  std::erase_if(list.Items, [&](const TNotice& notice) { return notice.Text == text; });
  list.Items.push_back({++list.LastSerial, std::string(text)});
  while (list.Items.size() > MaxNotices) list.Items.pop_front();
}

std::string QuotedLine(std::string_view line) {
  size_t at = 0;
  for (size_t characters = 0; at < line.size() && characters < QuotedCharacters; ++characters) {
    size_t next = at + 1;
    while (next < line.size() && CharacterStart(line, next) != next) ++next;
    at = next;
  }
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
