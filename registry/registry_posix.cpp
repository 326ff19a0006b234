// A stand-in for the Windows registry on systems without one. Keys and values
// live in a hive file named by VORLAMIX_REGISTRY (unset or no file: every key
// is missing), in a KeyValues-like text form:
//
//   "80000001\Software\Valve\Steam"
//   {
//   	"SteamPath"	1	2f686f6d652f...
//   }
//
// Key paths and value names are %XX-escaped where a byte could break the line;
// data is hex. Keys compare without regard to ASCII case, as on Windows; sub-
// keys enumerate in sorted order, values in the order they were created. Every
// change rewrites the file through a temporary file and a rename, so a crash
// never leaves it half written.
#include "registry/HiveFormat.h"
#include "registry/RegistryApi.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vorlamix::regapi {
namespace {

// A handle stands for a path and holds no key data. Calls that need keys or values load the hive
// file again and look the path up, so a key removed after it was opened is noticed at the next
// call through its handle. The table lives as long as the process and is shared by all the calls
// below without a lock.
std::map<RegKey, std::string> OpenHandles; // handle -> lower-cased path
// Handles count up from a positive number, while the predefined roots are negative once
// sign-extended, so the two ranges stay apart.
RegKey NextHandle = 0x1000;

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The bounds are sign-extended from 32 bits just as the HKEY_ constants are; compared as plain
// unsigned numbers they would not match on a 64-bit system.
bool IsRoot(RegKey key) { return key >= static_cast<RegKey>(static_cast<int32_t>(0x80000000u)) && key <= static_cast<RegKey>(static_cast<int32_t>(0x80000006u)); }

// The path of `sub` below `parent` ("" when the parent handle is unknown).
std::string JoinPath(RegKey parent, std::string_view sub, bool* ok) {
  std::string base;
  *ok = true;
  // HKEY_CURRENT_USER_ becomes "80000001" here: the cast to 32 bits drops the sign extension, so
  // the text is the same on 32-bit and 64-bit systems.
  if (IsRoot(parent)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<uint32_t>(parent));
    base = hex;
  } else if (const auto it = OpenHandles.find(parent); it != OpenHandles.end()) {
    base = it->second;
  } else {
    *ok = false;
    return {};
  }
  std::string path = base;
  // Empty levels are dropped, so "Software\\Valve\" with a doubled and a trailing backslash gives
  // the same path as "Software\Valve". An empty `sub` runs the loop once and leaves the base path
  // alone.
  for (size_t from = 0; from <= sub.size();) {
    size_t at = sub.find('\\', from);
    if (at == std::string_view::npos) at = sub.size();
    if (at > from) path += '\\' + std::string(sub.substr(from, at - from));
    from = at + 1;
  }
  return path;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Tabs separate the fields of a value line and line breaks end it, so both must be escaped, as
    // must the quote and the percent sign itself. A space becomes %20 and a percent sign %25.
    if (c < 0x21 || c == '"' || c == '%' || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands, so a hand-edited name
    // still gives some text.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

} // namespace

THive ParseHive(std::string_view text) {
  THive hive;
  TReadStream stream(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  TKey* current = nullptr;
  while (!stream.Eof()) {
    const std::string line = stream.ReadLine();
    if (line.empty() || line == "{" || line == "}") continue;
    if (line[0] == '"') {
      const std::string path = Unescape(Unquote(line));
      // A path seen twice, in whatever ASCII case, lands in the same entry and its values are
      // added to those already there. The pointer stays good while more keys are inserted, because
      // a std::map does not move its nodes.
      current = &hive[LowerAscii(path)];
      current->Path = path;
    } else if (line[0] == '\t' && current) {
      // In the sample line at the top, the first tab is at 0, `a` is 12 (after the quoted name)
      // and `b` is 14 (after the type), so the hex starts at 15.
      const size_t a = line.find('\t', 1), b = a == std::string::npos ? a : line.find('\t', a + 1);
      if (b == std::string::npos) continue;
      TValue value;
      value.Name = Unescape(Unquote(std::string_view(line).substr(1, a - 1)));
      value.Type = static_cast<uint32_t>(std::strtoul(line.substr(a + 1, b - a - 1).c_str(), nullptr, 10));
      const std::string_view hex = std::string_view(line).substr(b + 1);
      // Two digits make a byte. A lone last digit is ignored, and the first pair that is not hex
      // ends the data, keeping the bytes read so far.
      for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) break;
        value.Data.push_back(static_cast<uint8_t>(high * 16 + low));
      }
      current->Values.push_back(std::move(value));
    }
  }
  return hive;
}

namespace {

std::string HiveFile() { return GetEnv("VORLAMIX_REGISTRY"); }

// The hive as stored, or nothing when a file is there that cannot be read
// (no access, over the size limit, a folder): such a hive is never written
// over, so a passing fault cannot wipe every key. No file at all is an empty
// hive.
std::optional<THive> LoadHive() {
  const std::string file = HiveFile();
  if (file.empty()) return THive{};
  const auto bytes = LoadFileBytes(file);
  if (!bytes) {
    // A link does not count as an absent file even where FileType gives 0, so it yields nothing
    // rather than an empty hive and the changing calls refuse to go on.
    if (FileType(file) == 0 && !IsLink(file)) return THive{};
    return std::nullopt;
  }
  return ParseHive({bytes->data(), bytes->size()});
}

long SaveHive(const THive& hive) {
  const std::string file = HiveFile();
  if (file.empty()) return ErrorAccessDenied;
  std::string text;
  for (const auto& [lower, key] : hive) {
    text += '"' + Escape(key.Path) + "\"\r\n{\r\n";
    for (const TValue& value : key.Values) {
      text += "\t\"" + Escape(value.Name) + "\"\t" + std::to_string(value.Type) + "\t";
      for (const uint8_t b : value.Data) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", b);
        text += buf;
      }
      text += "\r\n";
    }
    text += "}\r\n";
  }
  // Keeps the file's mode and a link to it; a new hive is the user's alone.
  return ReplaceFile(file, text, 0600) ? 0 : ErrorAccessDenied;
}

// Null has two causes: the handle is not in the table, or its key is no longer in the hive.
// Callers tell them apart with OpenHandles.count. The pointer leads into `hive` and is good only
// as long as that object lives.
TKey* FindKey(THive& hive, RegKey key) {
  const auto handle = OpenHandles.find(key);
  if (handle == OpenHandles.end()) return nullptr;
  const auto it = hive.find(handle->second);
  return it == hive.end() ? nullptr : &it->second;
}

TValue* FindValue(TKey& key, const char* name) {
  // A null name means the value with the empty name, which is how Windows addresses a key's
  // default value.
  const std::string wanted = LowerAscii(name ? name : "");
  for (TValue& value : key.Values)
    if (LowerAscii(value.Name) == wanted) return &value;
  return nullptr;
}

// Direct sub-keys' names of `path`, sorted.
std::vector<std::string> SubKeys(const THive& hive, const std::string& lowerPath) {
  std::vector<std::string> names;
  // The closing backslash keeps "80000001\software" from passing as a child of "80000001\soft".
  // The same length cuts the name out of the original-case Path, since LowerAscii never changes a
  // text's length.
  const std::string prefix = lowerPath + '\\';
  for (const auto& [lower, key] : hive)
    if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0 &&
        lower.find('\\', prefix.size()) == std::string::npos)
      names.push_back(key.Path.substr(prefix.size()));
  return names;
}

RegKey NewHandle(const std::string& lowerPath) {
  // Numbers are not handed out again, so a closed handle stays invalid instead of coming to mean
  // another key.
  const RegKey handle = NextHandle++;
  OpenHandles[handle] = lowerPath;
  return handle;
}

} // namespace

long OpenKey(RegKey root, const char* subKey, RegKey* result) {
  bool ok = false;
  const std::string path = JoinPath(root, subKey ? subKey : "", &ok);
  if (!ok) return ErrorInvalidHandle;
  const std::string lower = LowerAscii(path);
  // A hive that cannot be read counts as empty for the reading calls, which then report the key as
  // missing; the calls that change something return ErrorAccessDenied instead.
  const THive hive = LoadHive().value_or(THive{});
  // A bare root opens without an entry in the hive, since roots are never stored by CreateKey. Any
  // other path must be there.
  if (!IsRoot(root) || lower.find('\\') != std::string::npos) {
    if (hive.find(lower) == hive.end()) return ErrorFileNotFound;
  }
  *result = NewHandle(lower);
  return 0;
}

long CreateKey(RegKey root, const char* subKey, RegKey* result) {
  bool ok = false;
  const std::string path = JoinPath(root, subKey ? subKey : "", &ok);
  if (!ok) return ErrorInvalidHandle;
  std::optional<THive> loaded = LoadHive();
  if (!loaded) return ErrorAccessDenied;
  THive& hive = *loaded;
  bool changed = false;
  // Every level on the way is created too, as Windows does.
  for (size_t at = path.find('\\'); at != std::string::npos || !path.empty(); at = path.find('\\', at + 1)) {
    // For "80000001\Software\Valve" the levels are "80000001", "80000001\Software" and then the
    // whole path. The first has no backslash and is skipped below.
    const std::string level = at == std::string::npos ? path : path.substr(0, at);
    if (level.find('\\') != std::string::npos && hive.find(LowerAscii(level)) == hive.end()) {
      hive[LowerAscii(level)].Path = level;
      changed = true;
    }
    if (at == std::string::npos) break;
  }
  // Creating a key that already exists succeeds without rewriting the file. The handle is made
  // after the save, so a failed save leaves none behind.
  if (changed) {
    if (const long saved = SaveHive(hive); saved != 0) return saved;
  }
  *result = NewHandle(LowerAscii(path));
  return 0;
}

long CloseKey(RegKey key) {
  if (IsRoot(key)) return 0;
  return OpenHandles.erase(key) ? 0 : ErrorInvalidHandle;
}

long QueryValue(RegKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  THive hive = LoadHive().value_or(THive{});
  TKey* k = FindKey(hive, key);
  if (!k) return OpenHandles.count(key) ? ErrorFileNotFound : ErrorInvalidHandle;
  const TValue* value = FindValue(*k, name);
  if (!value) return ErrorFileNotFound;
  *type = value->Type;
  const auto need = static_cast<uint32_t>(value->Data.size());
  // The caller's room is read before *size is overwritten with the real length. With 150 bytes
  // stored and room for 100, the caller gets ErrorMoreData and 150, and can ask again with a
  // buffer that fits.
  const uint32_t room = *size;
  *size = need;
  if (need > room) return ErrorMoreData;
  if (need) std::memcpy(data, value->Data.data(), need);
  return 0;
}

long SetValue(RegKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  std::optional<THive> loaded = LoadHive();
  if (!loaded) return ErrorAccessDenied;
  THive& hive = *loaded;
  TKey* k = FindKey(hive, key);
  if (!k) return OpenHandles.count(key) ? ErrorFileNotFound : ErrorInvalidHandle;
  TValue* value = FindValue(*k, name);
  if (!value) {
    // A new value goes to the end, which keeps creation order. An existing one keeps its place and
    // the spelling of its name.
    k->Values.push_back({name ? name : "", 0, {}});
    value = &k->Values.back();
  }
  value->Type = type;
  value->Data.assign(data, data + size);
  return SaveHive(hive);
}

long EnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameLength, uint32_t* type, uint8_t* data,
               uint32_t* size) {
  THive hive = LoadHive().value_or(THive{});
  TKey* k = FindKey(hive, key);
  // An open handle to a deleted key ends an enumeration like an empty key would.
  if (!k) return OpenHandles.count(key) ? ErrorNoMoreItems : ErrorInvalidHandle;
  if (index >= k->Values.size()) return ErrorNoMoreItems;
  const TValue& value = k->Values[index];
  const auto need = static_cast<uint32_t>(value.Data.size());
  // Name and data must both fit, the name with its terminating zero: 99 characters is the most for
  // a room of 100. Otherwise just the data size is reported, not the name's length.
  if (value.Name.size() + 1 > *nameLength || need > *size) {
    *size = need;
    return ErrorMoreData;
  }
  std::memcpy(name, value.Name.c_str(), value.Name.size() + 1);
  *nameLength = static_cast<uint32_t>(value.Name.size());
  *type = value.Type;
  *size = need;
  if (need) std::memcpy(data, value.Data.data(), need);
  return 0;
}

long EnumKey(RegKey key, uint32_t index, char* name, uint32_t nameSize) {
  const auto handle = OpenHandles.find(key);
  std::string lower;
  if (handle != OpenHandles.end()) lower = handle->second;
  else if (IsRoot(key)) {
    bool ok = false;
    // A root can be enumerated without being opened first; its path is then its hex form alone.
    lower = JoinPath(key, "", &ok);
  } else {
    return ErrorInvalidHandle;
  }
  // The list is built anew for each index, so keys added or deleted between two calls shift the
  // positions after them.
  const std::vector<std::string> names = SubKeys(LoadHive().value_or(THive{}), lower);
  if (index >= names.size()) return ErrorNoMoreItems;
  if (names[index].size() + 1 > nameSize) return ErrorMoreData;
  std::memcpy(name, names[index].c_str(), names[index].size() + 1);
  return 0;
}

long DeleteValue(RegKey key, const char* name) {
  std::optional<THive> loaded = LoadHive();
  if (!loaded) return ErrorAccessDenied;
  THive& hive = *loaded;
  TKey* k = FindKey(hive, key);
  if (!k) return OpenHandles.count(key) ? ErrorFileNotFound : ErrorInvalidHandle;
  const TValue* value = FindValue(*k, name);
  if (!value) return ErrorFileNotFound;
  // The values are contiguous, so the pointer's distance from the first is its index. Later values
  // move down by one.
  k->Values.erase(k->Values.begin() + (value - k->Values.data()));
  return SaveHive(hive);
}

long DeleteKey(RegKey root, const char* subKey) {
  bool ok = false;
  const std::string path = JoinPath(root, subKey ? subKey : "", &ok);
  if (!ok) return ErrorInvalidHandle;
  std::optional<THive> loaded = LoadHive();
  if (!loaded) return ErrorAccessDenied;
  THive& hive = *loaded;
  const std::string lower = LowerAscii(path);
  const auto it = hive.find(lower);
  if (it == hive.end()) return ErrorFileNotFound;
  if (!SubKeys(hive, lower).empty()) return ErrorAccessDenied; // Windows refuses keys with sub-keys
  // Handles still open on the key stay in the table; value calls through them then report
  // ErrorFileNotFound, or ErrorNoMoreItems from EnumValue.
  hive.erase(it);
  return SaveHive(hive);
}

} // namespace vorlamix::regapi
