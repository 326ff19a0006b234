#include "steamlib/AppInfo.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "steamlib/BinaryKv.h"

#include <cstdio>
#include <vector>

namespace vorlamix {
namespace {

// Formats written since 2017: 0x27 and 0x28 store keys as zero-terminated
// strings (0x28 adds a second SHA-1 per entry); 0x29 stores them as indices
// into a string table whose offset the header gives.
constexpr uint32_t MagicV27 = 0x07564427, MagicV28 = 0x07564428, MagicV29 = 0x07564429;

// Real string tables hold some ten thousand keys; far more is refused.
constexpr uint32_t MaxStrings = 1u << 22;

// Nesting deeper than this is no real appinfo and is refused, so a crafted
// file cannot exhaust the stack.
constexpr int MaxDepth = 64;

using namespace binkv;

// How the walk of one entry ended.
enum class TWalk { Done, UnknownType, Damaged };

struct TFormat {
  bool IndexedKeys = false;
  std::vector<std::string_view> Strings; // the string table of the indexed form
};

bool ReadKey(TReader& r, const TFormat& format, std::string_view* key) {
  if (!format.IndexedKeys) return r.CString(key);
  uint32_t index = 0;
  if (!r.U32(&index) || index >= format.Strings.size()) return false;
  *key = format.Strings[index];
  return true;
}

// Walks one section's children up to its end byte. `path` is how deep the
// walk stands on appinfo -> common: 0 at the root, 1 inside "appinfo", 2
// inside "common", -1 anywhere else. The type and name found at path 2 go to
// `common`.
// A value of a type not known here cannot be stepped over: the walk stops
// there and the caller skips the rest of the entry by its size.
TWalk WalkSection(TReader& r, const TFormat& format, int depth, int path, TAppCommon* common) {
  if (depth > MaxDepth) return TWalk::Damaged;
  for (;;) {
    uint8_t kind = 0;
    if (!r.U8(&kind)) return TWalk::Damaged;
    if (kind == End || kind == AltEnd) return TWalk::Done;
    std::string_view key;
    if (!ReadKey(r, format, &key)) return TWalk::Damaged;
    switch (kind) {
    case Section: {
      int inner = -1;
      if (path == 0 && EqualNoCase(key, "appinfo")) inner = 1;
      else if (path == 1 && EqualNoCase(key, "common")) inner = 2;
      if (const TWalk walk = WalkSection(r, format, depth + 1, inner, common); walk != TWalk::Done) return walk;
      break;
    }
    case String: {
      std::string_view value;
      if (!r.CString(&value)) return TWalk::Damaged;
      if (path == 2 && EqualNoCase(key, "type")) common->Type = std::string(value);
      else if (path == 2 && EqualNoCase(key, "name")) common->Name = std::string(value);
      break;
    }
    default:
      if (FixedSize(kind) == 0) return TWalk::UnknownType;
      if (!r.Skip(FixedSize(kind))) return TWalk::Damaged;
    }
  }
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

} // namespace

std::optional<TAppCommons> ReadAppCommon(std::string_view bytes, const std::set<uint32_t>& wanted, std::string* why) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  reason = "damaged";
  const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
  TReader r(begin, begin + bytes.size());
  uint32_t magic = 0, universe = 0;
  if (!r.U32(&magic) || !r.U32(&universe)) return std::nullopt;
  if (magic != MagicV27 && magic != MagicV28 && magic != MagicV29) {
    reason = "a format not known here, " + Hex(magic);
    return std::nullopt;
  }

  TFormat format;
  const uint8_t* entriesEnd = begin + bytes.size();
  if (magic == MagicV29) {
    uint64_t tableOffset = 0;
    if (!r.U64(&tableOffset) || tableOffset < 16 || tableOffset > bytes.size()) return std::nullopt;
    TReader table(begin + tableOffset, begin + bytes.size());
    uint32_t count = 0;
    // Each string takes at least its terminator: a count past the bytes left
    // is a lie and is refused before anything is reserved for it.
    if (!table.U32(&count) || count > table.Left() || count > MaxStrings) return std::nullopt;
    format.Strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      std::string_view s;
      if (!table.CString(&s)) return std::nullopt;
      format.Strings.push_back(s);
    }
    format.IndexedKeys = true;
    entriesEnd = begin + tableOffset;
  }

  const size_t shaBytes = magic == MagicV27 ? 20 : 40;
  TAppCommons commons;
  TReader entries(r.Here(), entriesEnd);
  for (;;) {
    uint32_t appId = 0, size = 0;
    if (!entries.U32(&appId)) return std::nullopt;
    if (appId == 0) break;
    if (!entries.U32(&size) || size > entries.Left()) return std::nullopt;
    TReader entry(entries.Here(), entries.Here() + size);
    entries.Skip(size);
    if (!wanted.count(appId)) continue;
    // info state, last updated, PICS token, SHA-1(s), change number
    if (!entry.Skip(4 + 4 + 8 + shaBytes + 4)) return std::nullopt;
    TAppCommon common;
    if (WalkSection(entry, format, 0, 0, &common) == TWalk::Damaged) return std::nullopt;
    if (!common.Type.empty() || !common.Name.empty()) commons[appId] = std::move(common);
  }
  reason.clear();
  return commons;
}

std::optional<TAppCommons> ReadAppCommonFile(std::string_view path, const std::set<uint32_t>& wanted,
                                            std::string* why) {
  const auto bytes = LoadFileBytes(path);
  if (!bytes) {
    if (why) *why = FileType(path) == 0 ? "" : "it cannot be opened";
    return std::nullopt;
  }
  return ReadAppCommon({bytes->data(), bytes->size()}, wanted, why);
}

bool IsPlayableType(std::string_view type) {
  return EqualNoCase(type, "game") || EqualNoCase(type, "demo") || EqualNoCase(type, "beta");
}

} // namespace vorlamix
