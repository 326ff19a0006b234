/*
 * Turns a gettext MO catalog held in one byte buffer into a table from msgid to its translated
 * forms, and answers lookups from it. Load passes a file's bytes to FromBytes, which checks the
 * header, the two string tables and each string before taking an entry, and refuses the whole
 * catalog at the first fault. The empty msgid's translation supplies the plural rule and the
 * number of forms. FindPlural evaluates that rule afresh for its n and uses the result as an index
 * into the entry's forms, which point into the buffer the catalog keeps.
 */
#include "platform/MoCatalog.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <cstring>

namespace vorlamix {
namespace {

constexpr uint32_t Magic = 0x950412de;

// A Plural-Forms expression, C's own grammar over n, evaluated as it is read.
// A rule that cannot be read gives 0 (the first form).
class TPluralRule {
public:
  TPluralRule(std::string_view text, unsigned long n) : Text(text), N(n) {}
  // The whole text must be used up: "n 1" reads n, stops before the 1 and so gives nothing rather
  // than n.
  std::optional<unsigned long> Value() {
    const unsigned long v = Ternary(0);
    Space();
    if (Bad || At != Text.size()) return std::nullopt;
    return v;
  }

private:
  // A parenthesis costs two levels, one in Unary and one in Ternary, so 31 nested ones are read
  // and a 32nd sets Bad. This bounds the recursion whatever the rule's length.
  static constexpr int MaxDepth = 64;
  void Space() {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n')) ++At;
  }
  // Moves past the token only on a match; otherwise just blanks are skipped, so callers can try
  // one operator after another.
  bool Take(std::string_view token) {
    Space();
    if (Text.substr(At, token.size()) != token) return false;
    // "<" is not the start of "<=", nor "!" of "!=", nor "=" alone anything.
    if (token.size() == 1 && At + 1 < Text.size() && Text[At + 1] == '=' && std::strchr("<>!", token[0])) return false;
    At += token.size();
    return true;
  }
  // Both branches are evaluated, since reading and evaluating are one pass and the text of the
  // branch not chosen must be passed over too. The last branch is itself a Ternary, so chains
  // group to the right: "n==1 ? 0 : n<5 ? 1 : 2" gives 1 for n = 3.
  unsigned long Ternary(int depth) {
    if (depth > MaxDepth) return Bad = true, 0;
    const unsigned long test = Or(depth + 1);
    if (!Take("?")) return test;
    const unsigned long yes = Ternary(depth + 1);
    if (!Take(":")) return Bad = true, 0;
    const unsigned long no = Ternary(depth + 1);
    return test ? yes : no;
  }
  // The new operand stands left of v in the test: with v first, C++ would skip the call when v
  // already decides, and the operand's text would stay unread. And does the same.
  unsigned long Or(int depth) {
    unsigned long v = And(depth);
    while (Take("||")) v = (And(depth) || v) ? 1 : 0;
    return v;
  }
  unsigned long And(int depth) {
    unsigned long v = Equality(depth);
    while (Take("&&")) v = (Equality(depth) && v) ? 1 : 0;
    return v;
  }
  unsigned long Equality(int depth) {
    unsigned long v = Relation(depth);
    for (;;) {
      if (Take("==")) v = v == Relation(depth);
      else if (Take("!=")) v = v != Relation(depth);
      else return v;
    }
  }
  unsigned long Relation(int depth) {
    unsigned long v = Sum(depth);
    for (;;) {
      if (Take("<=")) v = v <= Sum(depth);
      else if (Take(">=")) v = v >= Sum(depth);
      else if (Take("<")) v = v < Sum(depth);
      else if (Take(">")) v = v > Sum(depth);
      else return v;
    }
  }
  // Unsigned arithmetic wraps: 0 - 1 becomes the largest value, which FindPlural then rejects as
  // an index.
  unsigned long Sum(int depth) {
    unsigned long v = Product(depth);
    for (;;) {
      if (Take("+")) v += Product(depth);
      else if (Take("-")) v -= Product(depth);
      else return v;
    }
  }
  unsigned long Product(int depth) {
    unsigned long v = Unary(depth);
    for (;;) {
      if (Take("*")) v *= Unary(depth);
      else if (Take("/")) {
        const unsigned long d = Unary(depth);
        // A zero divisor gives 0 instead of a crash. It can turn up in a branch that is not
        // chosen, as in "n ? 10/n : 0" for n = 0.
        v = d ? v / d : 0;
      } else if (Take("%")) {
        const unsigned long d = Unary(depth);
        v = d ? v % d : 0;
      } else return v;
    }
  }
  unsigned long Unary(int depth) {
    if (depth > MaxDepth) return Bad = true, 0;
    if (Take("!")) return !Unary(depth + 1);
    Space();
    if (At < Text.size() && Text[At] == 'n') return ++At, N;
    if (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') {
      unsigned long v = 0;
      while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') v = v * 10 + unsigned(Text[At++] - '0');
      return v;
    }
    if (Take("(")) {
      const unsigned long v = Ternary(depth + 1);
      if (!Take(")")) Bad = true;
      return v;
    }
    // Nothing is consumed here, so the operator loops above find no further token and unwind.
    Bad = true;
    return 0;
  }

  std::string_view Text;
  unsigned long N;
  size_t At = 0;
  bool Bad = false;
};

// The caller checks the range first; memcpy allows an offset that is not a multiple of 4.
uint32_t U32(const std::vector<char>& bytes, size_t at, bool swap) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return swap ? __builtin_bswap32(v) : v;
}

} // namespace

unsigned long TMoCatalog::PluralForm(std::string_view rule, unsigned long n) {
  return TPluralRule(rule, n).Value().value_or(0);
}

std::optional<TMoCatalog> TMoCatalog::Load(const std::string& path, std::string* why) {
  auto bytes = LoadFileBytes(path, MaxBytes);
  if (!bytes) {
    if (why) *why = "it cannot be read, or is larger than " + std::to_string(MaxBytes) + " bytes";
    return std::nullopt;
  }
  return FromBytes(std::move(*bytes), why);
}

std::optional<TMoCatalog> TMoCatalog::FromBytes(std::vector<char> bytes, std::string* why) {
  const auto refuse = [why](std::string reason) -> std::optional<TMoCatalog> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (bytes.size() < 28) return refuse("it is too short for a catalog");
  uint32_t magic;
  std::memcpy(&magic, bytes.data(), 4);
  // The magic read back to front means the file has the other byte order, so every later number is
  // swapped.
  const bool swap = magic == __builtin_bswap32(Magic);
  if (magic != Magic && !swap) return refuse("it is no gettext catalog");
  // Held in 64 bits so that the sums below cannot wrap: each table entry takes 8 bytes, a length
  // and an offset.
  const uint64_t count = U32(bytes, 8, swap), originals = U32(bytes, 12, swap), translations = U32(bytes, 16, swap);
  if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
    return refuse("its tables reach past its end");
  // Many table entries can name the same long string, so the work is bounded by the file's size
  // and not by the entry count alone.
  const uint64_t budget = uint64_t(bytes.size()) * MaxWorkPerByte;
  // Each string must lie inside the file, its NUL included.
  const auto string = [&](uint64_t table, uint64_t i) -> std::optional<std::string_view> {
    // In a file of 100 bytes, offset 90 with length 9 passes when byte 99 is NUL; length 10 would
    // put the NUL outside.
    const uint64_t length = U32(bytes, size_t(table + i * 8), swap), offset = U32(bytes, size_t(table + i * 8 + 4), swap);
    if (offset + length >= bytes.size() || bytes[size_t(offset + length)] != '\0') return std::nullopt;
    return std::string_view(bytes.data() + offset, size_t(length));
  };
  TMoCatalog catalog;
  for (uint64_t i = 0; i < count; ++i) {
    const auto original = string(originals, i), translation = string(translations, i);
    if (!original || !translation) return refuse("entry " + std::to_string(i) + " points outside it");
    // Counted before the entry is split or hashed: the excess is never read.
    catalog.Read += original->size() + translation->size() + 2;
    if (catalog.Read > budget)
      return refuse("its entries name more than " + std::to_string(budget) + " bytes of strings, " +
                    std::to_string(MaxWorkPerByte) + " times its size: they share strings no catalog shares");
    // "msgid\0msgid_plural": the entry is found by its msgid.
    const std::string_view msgid = original->substr(0, original->find('\0'));
    std::vector<const char*> forms;
    // "a\0b" gives two forms, and an empty translation gives one empty form, as the string's
    // closing NUL can always be pointed at.
    for (size_t at = 0; at <= translation->size();) {
      if (forms.size() == MaxForms)
        return refuse("entry " + std::to_string(i) + " has more than " + std::to_string(MaxForms) + " plural forms");
      forms.push_back(translation->data() + at);
      const size_t end = translation->find('\0', at);
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    if (msgid.empty()) { // the header
      const std::string_view header = *translation;
      // "nplurals=" does not match here, because its s comes before the equals sign. From
      // "nplurals=2; plural=(n != 1);" the rule kept is "(n != 1)".
      const size_t plural = header.find("plural=");
      if (plural != std::string_view::npos) {
        const size_t end = header.find_first_of(";\n", plural);
        catalog.Rule = std::string(header.substr(plural + 7, end == std::string_view::npos ? end : end - plural - 7));
      }
      const size_t forms = header.find("nplurals=");
      if (forms != std::string_view::npos) catalog.Forms = std::strtoul(header.data() + forms + 9, nullptr, 10);
    }
    catalog.Entries.emplace(msgid, std::move(forms));
  }
  catalog.Bytes = std::move(bytes); // the views above point into the same buffer, moved, not copied
  return catalog;
}

// An empty first form counts as untranslated, the same answer as for an unknown msgid.
std::optional<const char*> TMoCatalog::Find(std::string_view msgid) const {
  const auto found = Entries.find(msgid);
  if (found == Entries.end() || found->second.empty() || *found->second.front() == '\0') return std::nullopt;
  return found->second.front();
}

const char* TMoCatalog::FindPlural(std::string_view msgid, unsigned long n) const {
  const auto found = Entries.find(msgid);
  if (found == Entries.end() || found->second.empty()) return nullptr;
  // With the rule "(n != 1)", n = 1 picks form 0 and n = 5 picks form 1. The index must be within
  // both the forms this entry has and the number the header declares, or the answer is null.
  const unsigned long form = PluralForm(Rule, n);
  if (form >= found->second.size() || form >= Forms) return nullptr;
  return found->second[form];
}

// The header's entry, under the empty msgid, is left out.
std::vector<std::string_view> TMoCatalog::Msgids() const {
  std::vector<std::string_view> ids;
  for (const auto& [id, forms] : Entries)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

} // namespace vorlamix
