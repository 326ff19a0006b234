#include "steamlib/Shortcuts.h"

#include "steamlib/Checksums.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"
#include "steamlib/BinaryKv.h"

namespace vorlamix {
namespace {

using namespace binkv;

// Shortcuts nest two sections deep (their tags three); far deeper is no
// shortcuts.vdf, and refused so a crafted file cannot exhaust the stack.
constexpr int MaxDepth = 16;
// A shortcut costs a few bytes in the file but some hundred in memory, a tag
// three bytes against some thirty: the counts are bounded so the memory is.
constexpr size_t MaxShortcuts = 65536;
constexpr size_t MaxTags = 256; // a shortcut's tags past this are passed over

enum class TField { None, AppId, Name, Exe, StartDir, LaunchOptions, Hidden, LastPlayTime, Tags };

TField FieldOf(std::string_view key) {
  static constexpr std::pair<std::string_view, TField> Fields[] = {
      {"appid", TField::AppId},         {"AppName", TField::Name},          {"Exe", TField::Exe},
      {"StartDir", TField::StartDir},   {"LaunchOptions", TField::LaunchOptions}, {"IsHidden", TField::Hidden},
      {"LastPlayTime", TField::LastPlayTime}, {"tags", TField::Tags}};
  for (const auto& [name, field] : Fields)
    if (EqualNoCase(key, name)) return field;
  return TField::None;
}

// Steps over one value of `type` whose key has been read; sections whole.
bool SkipValue(TReader& r, uint8_t type, int depth) {
  if (type == String) {
    std::string_view ignored;
    return r.CString(&ignored);
  }
  if (type != Section) return FixedSize(type) != 0 && r.Skip(FixedSize(type));
  if (depth > MaxDepth) return false;
  for (;;) {
    uint8_t inner = 0;
    std::string_view key;
    if (!r.U8(&inner)) return false;
    if (inner == End || inner == AltEnd) return true;
    if (!r.CString(&key) || !SkipValue(r, inner, depth + 1)) return false;
  }
}

bool ReadTags(TReader& r, std::vector<std::string>& tags) {
  for (;;) {
    uint8_t type = 0;
    std::string_view key, value;
    if (!r.U8(&type)) return false;
    if (type == End || type == AltEnd) return true;
    if (!r.CString(&key)) return false;
    if (type != String) {
      if (!SkipValue(r, type, 3)) return false;
      continue;
    }
    if (!r.CString(&value)) return false;
    if (tags.size() < MaxTags) tags.emplace_back(value);
  }
}

bool ReadShortcut(TReader& r, TShortcut& shortcut, bool& hasAppId) {
  for (;;) {
    uint8_t type = 0;
    std::string_view key;
    if (!r.U8(&type)) return false;
    if (type == End || type == AltEnd) return true;
    if (!r.CString(&key)) return false;
    const TField field = FieldOf(key);
    if (type == String && field != TField::None && field != TField::Tags) {
      std::string_view value;
      if (!r.CString(&value)) return false;
      if (field == TField::Name) shortcut.Name = value;
      else if (field == TField::Exe) shortcut.Exe = value;
      else if (field == TField::StartDir) shortcut.StartDir = value;
      else if (field == TField::LaunchOptions) shortcut.LaunchOptions = value;
    } else if (type == Int32 && (field == TField::AppId || field == TField::Hidden || field == TField::LastPlayTime)) {
      uint32_t value = 0;
      if (!r.U32(&value)) return false;
      if (field == TField::AppId) shortcut.AppId = value, hasAppId = true;
      else if (field == TField::Hidden) shortcut.Hidden = value != 0;
      else shortcut.LastPlayTime = value; // unsigned: a 32-bit time stays positive past 2038
    } else if (type == Section && field == TField::Tags) {
      if (!ReadTags(r, shortcut.Tags)) return false;
    } else if (!SkipValue(r, type, 2)) {
      return false;
    }
  }
}

// "C:\Games\Foo.exe" (quotes and all) -> "Foo".
std::string ProgramName(std::string_view exe) {
  const std::string program = ShortcutProgram(exe);
  exe = program;
  if (const size_t cut = exe.find_last_of("/\\"); cut != std::string_view::npos) exe.remove_prefix(cut + 1);
  if (const size_t dot = exe.rfind('.'); dot != std::string_view::npos && dot > 0) exe = exe.substr(0, dot);
  return std::string(exe);
}

} // namespace

std::optional<std::vector<TShortcut>> ParseShortcuts(std::string_view bytes, std::string* why) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  reason = "damaged";
  TReader r(bytes);
  uint8_t type = 0;
  std::string_view key;
  if (!r.U8(&type) || type != Section || !r.CString(&key) || !EqualNoCase(key, "shortcuts")) {
    reason = "not a shortcuts file";
    return std::nullopt;
  }
  std::vector<TShortcut> shortcuts;
  for (;;) {
    if (!r.U8(&type)) return std::nullopt;
    if (type == End || type == AltEnd) break;
    if (!r.CString(&key)) return std::nullopt;
    if (type != Section) { // no shortcut: stepped over
      if (!SkipValue(r, type, 1)) return std::nullopt;
      continue;
    }
    if (shortcuts.size() == MaxShortcuts) {
      reason = "more than " + std::to_string(MaxShortcuts) + " shortcuts";
      return std::nullopt;
    }
    TShortcut shortcut;
    bool hasAppId = false;
    if (!ReadShortcut(r, shortcut, hasAppId)) return std::nullopt;
    if (!hasAppId) shortcut.AppId = Crc32(shortcut.Exe + shortcut.Name) | 0x80000000u;
    if (shortcut.Name.empty()) shortcut.Name = ProgramName(shortcut.Exe);
    shortcuts.push_back(std::move(shortcut));
  }
  reason.clear();
  return shortcuts;
}

std::optional<std::vector<TShortcut>> ReadShortcutsFile(std::string_view path, std::string* why) {
  const auto bytes = LoadFileBytes(path, MaxShortcutsFileBytes);
  if (!bytes) {
    if (why) *why = FileType(path) == 0 ? "" : "it cannot be opened or is too large";
    return std::nullopt;
  }
  return ParseShortcuts({bytes->data(), bytes->size()}, why);
}

std::string ShortcutProgram(std::string_view exe) {
  while (!exe.empty() && (exe.front() == '"' || exe.front() == ' ')) exe.remove_prefix(1);
  while (!exe.empty() && (exe.back() == '"' || exe.back() == ' ')) exe.remove_suffix(1);
  return std::string(exe);
}

} // namespace vorlamix
