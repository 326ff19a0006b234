/*
 * Keeps a bounded list of messages for the window, guarded by one mutex. The Say forms build the
 * English line, print it and pass it to Keep, while the Notify forms skip the printing. The
 * English text tells whether two notices are the same; a phrase is stored beside it and put into
 * words when shown. Readers get copies, so nothing outside points into the list.
 */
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

void Keep(std::string_view text, bool settings, TPhrase phrase = {}, std::string_view topic = {}) {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  // With "a" as serial 1 and "b" as 2, saying "a" again leaves "b" 2 and "a" 3, with the new
  // call's settings flag and topic.
  std::erase_if(list.Items, [&](const TNotice& notice) { return notice.Text == text; });
  // The values follow the order of TNotice's fields. The serial is raised under the lock, so
  // serials rise from front to back.
  list.Items.push_back({++list.LastSerial, std::string(text), settings, std::move(phrase), std::string(topic)});
  while (list.Items.size() > MaxNotices) list.Items.pop_front();
}

TPhrase PhraseOf(const char* pattern, std::initializer_list<std::string_view> values) {
  return TPhrase(pattern, std::vector<TPhrase>(values.begin(), values.end()));
}

} // namespace

// A notice kept from plain text has no pattern and shows its text as it is.
std::string TNotice::Shown() const { return Phrase.Pattern ? Phrase.Shown() : Text; }

void Say(const TPhrase& phrase) {
  const std::string line = phrase.English();
  Print(line);
  Keep(line, false, phrase);
}

void SayOnTopic(std::string_view topic, const TPhrase& phrase) {
  const std::string line = phrase.English();
  Print(line);
  Keep(line, false, phrase, topic);
}

void WithdrawTopic(std::string_view topic) {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  // Without the check for an empty topic, withdrawing "" would remove the notices that are meant
  // to stay.
  std::erase_if(list.Items, [&](const TNotice& notice) { return !notice.Topic.empty() && notice.Topic == topic; });
}

void Notify(const TPhrase& phrase) { Keep(phrase.English(), false, phrase); }

void SayAboutSettings(const TPhrase& phrase) {
  const std::string line = phrase.English();
  Print(line);
  Keep(line, true, phrase);
}

void SayN(const char* one, const char* many, unsigned long n, std::initializer_list<std::string_view> values) {
  Say(TPhrase(one, many, n, std::vector<TPhrase>(values.begin(), values.end())));
}

void Notify(std::string_view text) { Keep(text, false); }

void Say(const char* pattern, std::initializer_list<std::string_view> values) { Say(PhraseOf(pattern, values)); }

void Notify(const char* pattern, std::initializer_list<std::string_view> values) { Notify(PhraseOf(pattern, values)); }

void SayAboutSettings(const char* pattern, std::initializer_list<std::string_view> values) {
  SayAboutSettings(PhraseOf(pattern, values));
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
  // For 100 plain letters this is ends[79], or 80 bytes, and the mark is added; a line of exactly
  // 80 comes back unchanged.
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
  // Calling back() on an empty deque is undefined, hence the default notice with serial 0.
  return list.Items.empty() ? TNotice{} : list.Items.back();
}

void ClearNotices() {
  TNoticeList& list = List();
  const std::lock_guard guard(list.Lock);
  // LastSerial is left alone, so a later notice never repeats an earlier serial.
  list.Items.clear();
}

} // namespace vorlamix
