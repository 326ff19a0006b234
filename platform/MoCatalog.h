#pragma once
// A gettext catalog (.mo) read whole: where glibc's own gettext is not there
// to read it (Windows, macOS), and in tests beside it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlamix {

class TMoCatalog {
public:
  // Nothing for a file that is missing, larger than MaxBytes, whose tables
  // point outside it, or whose reading would cost more than its size allows
  // (see MaxWorkPerByte); `why`, when given, then says which, in English.
  static std::optional<TMoCatalog> Load(const std::string& path, std::string* why = nullptr);
  static std::optional<TMoCatalog> FromBytes(std::vector<char> bytes, std::string* why = nullptr);
  static constexpr size_t MaxBytes = size_t{4} << 20;
  // Entries may point at the same strings, so a small file can name the
  // same long string for every entry: read entry by entry, 1 MB would be
  // gigabytes to split and hash. msgfmt writes each string once, so a sound
  // catalog's strings add up to less than its size; a catalog whose entries'
  // strings add up to more than twice its size is refused before the excess
  // is read. The time and memory of a load are so bounded by the file's size.
  static constexpr size_t MaxWorkPerByte = 2;
  // No language has more than six plural forms: a translation split into
  // more than this many is no catalog's.
  static constexpr size_t MaxForms = 16;
  // The entries point into the catalog's own bytes: moved, never copied.
  TMoCatalog(TMoCatalog&&) = default;
  TMoCatalog& operator=(TMoCatalog&&) = default;
  TMoCatalog(const TMoCatalog&) = delete;
  TMoCatalog& operator=(const TMoCatalog&) = delete;

  // The translation of `msgid` (its first form, for one with plural forms);
  // nothing when the catalog has none or an empty one.
  std::optional<const char*> Find(std::string_view msgid) const;
  // The form for `n` by the catalog's Plural-Forms rule; nullptr when the
  // catalog has no such entry.
  const char* FindPlural(std::string_view msgid, unsigned long n) const;
  // The catalog's rule as written ("n != 1" when it gives none), and the
  // form it picks for `n` (0 for a rule that cannot be read).
  const std::string& PluralRule() const { return Rule; }
  static unsigned long PluralForm(std::string_view rule, unsigned long n);
  size_t Size() const { return Entries.size(); }
  // The bytes of strings its entries named, read to load it: at most
  // MaxWorkPerByte times the file's size.
  size_t Work() const { return Read; }
  std::vector<std::string_view> Msgids() const;

private:
  TMoCatalog() = default;
  std::vector<char> Bytes;
  // msgid -> its translation's forms, each NUL-terminated in Bytes.
  std::unordered_map<std::string_view, std::vector<const char*>> Entries;
  std::string Rule = "n != 1";
  unsigned long Forms = 2;
  size_t Read = 0;
};

} // namespace vorlamix
