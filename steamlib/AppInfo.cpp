#include "steamlib/AppInfo.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "steamlib/AppInfoDetail.h"
#include "steamlib/BinaryKv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace vorlamix {
namespace {

using namespace appinfo;

// Formats written since 2017: 0x27 and 0x28 store keys as zero-terminated
// strings (0x28 adds a second SHA-1 per entry); 0x29 stores them as indices
// into a string table whose offset the header gives.
constexpr uint32_t MagicV27 = 0x07564427, MagicV28 = 0x07564428, MagicV29 = 0x07564429;

// Nesting deeper than this is no real appinfo and is refused, so a crafted
// file cannot exhaust the stack.
constexpr int MaxDepth = 64;

using namespace binkv;

bool ReadKey(TReader& r, const TFormat& format, std::string_view* key) {
  if (!format.IndexedKeys) return r.CString(key);
  uint32_t index = 0;
  if (!r.U32(&index) || index >= format.Strings.size()) return false;
  *key = format.Strings[index];
  return true;
}

// Where the walk stands: the sections whose values are taken.
enum TPath { Elsewhere, Root, AppInfo, Common, DeckCompatibility, GenreList, StoreTagList, CategoryList, LocalizedNames };

// Set before any scan thread starts, read by them alone after.
std::string LocalizedNameLanguage;

// A small whole number written as a string or as a 32-bit integer.
std::optional<int> SmallNumber(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Takes one value found at `path` under `key` into `common`.
void TakeValue(TPath path, std::string_view key, std::optional<int> number, std::string_view text, TAppCommon* common) {
  switch (path) {
  case AppInfo:
    if (EqualNoCase(key, "appid") && number && *number > 0) common->AppId = static_cast<uint32_t>(*number);
    break;
  case Common:
    if (EqualNoCase(key, "type")) common->Type = std::string(text);
    else if (EqualNoCase(key, "name")) common->Name = std::string(text);
    else if (EqualNoCase(key, "controller_support")) common->ControllerSupport = Lower(text);
    else if (EqualNoCase(key, "review_percentage") && number && *number >= 0 && *number <= 100)
      common->ReviewPercentage = *number;
    break;
  case DeckCompatibility:
    if (EqualNoCase(key, "category") && number && *number >= 0 && *number <= 3) common->DeckCategory = *number;
    break;
  case GenreList:
    // A real app names a handful; a list past this is no real one.
    if (number && *number > 0 && common->Genres.size() < 64) common->Genres.push_back(*number);
    break;
  case StoreTagList:
    // Steam keeps an app's 20 most voted; a list past this is no real one.
    if (number && *number > 0 && common->StoreTags.size() < 64) common->StoreTags.push_back(*number);
    break;
  case LocalizedNames:
    if (!LocalizedNameLanguage.empty() && EqualNoCase(key, LocalizedNameLanguage) && !text.empty())
      common->LocalizedName = std::string(text);
    break;
  case CategoryList:
    // "category_N" set to 1 (a 0 is no category). Real apps carry a few dozen
    // at most; a list past this is no real one.
    if (number == 1 && key.size() > 9 && EqualNoCase(key.substr(0, 9), "category_") && common->Categories->size() < 256)
      if (const auto id = SmallNumber(key.substr(9)); id && *id > 0) common->Categories->push_back(*id);
    break;
  default:
    break;
  }
}

// Walks one section's children up to its end byte. `path` is where the walk
// stands on appinfo -> common (and the three sections inside it the filters
// read); what is found there goes to `common`.
// A value of a type not known here cannot be stepped over: the walk stops
// there and the caller skips the rest of the entry by its size.
TWalk WalkSection(TReader& r, const TFormat& format, int depth, TPath path, TAppCommon* common) {
  if (depth > MaxDepth) return TWalk::Damaged;
  for (;;) {
    uint8_t kind = 0;
    if (!r.U8(&kind)) return TWalk::Damaged;
    if (kind == End || kind == AltEnd) return TWalk::Done;
    std::string_view key;
    if (!ReadKey(r, format, &key)) return TWalk::Damaged;
    switch (kind) {
    case Section: {
      TPath inner = Elsewhere;
      if (path == Root && EqualNoCase(key, "appinfo")) inner = AppInfo;
      else if (path == AppInfo && EqualNoCase(key, "common")) inner = Common;
      else if (path == Common && EqualNoCase(key, "steam_deck_compatibility")) inner = DeckCompatibility;
      else if (path == Common && EqualNoCase(key, "genres")) inner = GenreList;
      else if (path == Common && EqualNoCase(key, "store_tags")) inner = StoreTagList;
      else if (path == Common && EqualNoCase(key, "name_localized")) inner = LocalizedNames;
      else if (path == Common && EqualNoCase(key, "category")) {
        // Only common/category itself: common/steam_deck_compatibility/category
        // is the Deck rating, a value that may share its key string.
        inner = CategoryList;
        if (!common->Categories) common->Categories.emplace();
      }
      if (const TWalk walk = WalkSection(r, format, depth + 1, inner, common); walk != TWalk::Done) return walk;
      break;
    }
    case String: {
      std::string_view value;
      if (!r.CString(&value)) return TWalk::Damaged;
      if (path != Elsewhere) TakeValue(path, key, SmallNumber(value), value, common);
      break;
    }
    case Int32: {
      uint32_t value = 0;
      if (!r.U32(&value)) return TWalk::Damaged;
      if (path != Elsewhere) TakeValue(path, key, static_cast<int>(value), {}, common);
      break;
    }
    default:
      if (FixedSize(kind) == 0) return TWalk::UnknownType;
      if (!r.Skip(FixedSize(kind))) return TWalk::Damaged;
    }
  }
}


// The file's bytes, from memory or read from the file in pieces.
class TSource {
public:
  virtual ~TSource() = default;
  virtual uint64_t Size() const = 0;
  // False unless all `count` bytes from `offset` were there.
  virtual bool Read(uint64_t offset, void* out, size_t count) = 0;
  bool U32(uint64_t offset, uint32_t* value) {
    uint8_t b[4];
    if (!Read(offset, b, 4)) return false;
    *value = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
    return true;
  }
};

class TMemorySource final : public TSource {
public:
  explicit TMemorySource(std::string_view bytes) : Bytes(bytes) {}
  uint64_t Size() const override { return Bytes.size(); }
  bool Read(uint64_t offset, void* out, size_t count) override {
    if (offset > Bytes.size() || count > Bytes.size() - offset) return false;
    std::copy_n(Bytes.data() + offset, count, static_cast<char*>(out));
    return true;
  }

private:
  std::string_view Bytes;
};

class TFileSource final : public TSource {
public:
  explicit TFileSource(TFileReader& file) : File(file) {}
  uint64_t Size() const override { return File.Size(); }
  bool Read(uint64_t offset, void* out, size_t count) override { return File.Read(offset, out, count); }

private:
  TFileReader& File;
};

// The bytes an entry's walk may see, read only for the entries wanted: the
// others are stepped over by their size without being read.
std::optional<TAppCommons> ReadFrom(TSource& source, const std::set<uint32_t>& wanted, std::string& reason) {
  reason = "damaged";
  uint32_t magic = 0, universe = 0;
  if (!source.U32(0, &magic) || !source.U32(4, &universe)) return std::nullopt;
  if (magic != MagicV27 && magic != MagicV28 && magic != MagicV29) {
    reason = "a format not known here, " + Hex(magic);
    return std::nullopt;
  }

  TFormat format;
  std::vector<char> table; // the string table's bytes, which Strings points into
  uint64_t at = 8, entriesEnd = source.Size();
  if (magic == MagicV29) {
    uint32_t low = 0, high = 0;
    if (!source.U32(8, &low) || !source.U32(12, &high)) return std::nullopt;
    const uint64_t tableOffset = low | uint64_t{high} << 32;
    if (tableOffset < 16 || tableOffset > source.Size() || source.Size() - tableOffset > MaxStringTableBytes)
      return std::nullopt;
    table.resize(static_cast<size_t>(source.Size() - tableOffset));
    if (!source.Read(tableOffset, table.data(), table.size())) return std::nullopt;
    const auto* begin = reinterpret_cast<const uint8_t*>(table.data());
    TReader r(begin, begin + table.size());
    uint32_t count = 0;
    // Each string takes at least its terminator: a count past the bytes left
    // is a lie and is refused before anything is reserved for it.
    if (!r.U32(&count) || count > r.Left() || count > MaxStrings) return std::nullopt;
    format.Strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      std::string_view s;
      if (!r.CString(&s)) return std::nullopt;
      format.Strings.push_back(s);
    }
    format.IndexedKeys = true;
    at = 16;
    entriesEnd = tableOffset;
  }

  const size_t shaBytes = magic == MagicV27 ? 20 : 40;
  TAppCommons commons;
  std::vector<char> entryBytes;
  for (;;) {
    uint32_t appId = 0, size = 0;
    if (at + 4 > entriesEnd || !source.U32(at, &appId)) return std::nullopt;
    if (appId == 0) break;
    if (at + 8 > entriesEnd || !source.U32(at + 4, &size) || size > entriesEnd - at - 8) return std::nullopt;
    const uint64_t entryAt = at + 8;
    at = entryAt + size;
    if (!wanted.count(appId)) continue;
    entryBytes.resize(size); // within the file, which holds it
    if (!source.Read(entryAt, entryBytes.data(), size)) return std::nullopt;
    const auto* begin = reinterpret_cast<const uint8_t*>(entryBytes.data());
    TReader entry(begin, begin + size);
    // info state, last updated, PICS token, SHA-1(s), change number
    if (!entry.Skip(4 + 4 + 8 + shaBytes + 4)) return std::nullopt;
    TAppCommon common;
    if (WalkSection(entry, format, 0, Root, &common) == TWalk::Damaged) return std::nullopt;
    if (!common.Type.empty() || !common.Name.empty()) commons[appId] = std::move(common);
  }
  reason.clear();
  return commons;
}

} // namespace

namespace appinfo {
TWalk WalkEntry(binkv::TReader& entry, const TFormat& format, TAppCommon* common) {
  return WalkSection(entry, format, 0, Root, common);
}
} // namespace appinfo

std::optional<TAppCommons> ReadAppCommon(std::string_view bytes, const std::set<uint32_t>& wanted, std::string* why) {
  std::string ignored;
  TMemorySource source(bytes);
  return ReadFrom(source, wanted, why ? *why : ignored);
}

std::optional<TAppCommons> ReadAppCommonFile(std::string_view path, const std::set<uint32_t>& wanted,
                                            std::string* why) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  TFileReader file(path);
  if (!file.Open()) {
    reason = FileType(path) == 0 ? "" : "it cannot be opened";
    return std::nullopt;
  }
  TFileSource source(file);
  return ReadFrom(source, wanted, reason);
}

void SetLocalizedNameLanguage(std::string_view steamLanguage) { LocalizedNameLanguage = std::string(steamLanguage); }

bool IsPlayableType(std::string_view type) {
  return EqualNoCase(type, "game") || EqualNoCase(type, "demo") || EqualNoCase(type, "beta");
}

} // namespace vorlamix
