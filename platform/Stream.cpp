#include "platform/Stream.h"

#include "platform/FileSys.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace vorlamix {
namespace {

struct TEmbeddedTable {
  std::mutex Lock;
  std::map<std::string, std::span<const uint8_t>, std::less<>> Files;
};

TEmbeddedTable& Embedded() {
  static TEmbeddedTable table;
  return table;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<std::vector<char>> LoadFileBytes(std::string_view path) {
  TByteBuffer buffer;
  if (!LoadFileInto(path, buffer)) return std::nullopt;
  return std::vector<char>(buffer.Data(), buffer.Data() + buffer.Size());
}

void RegisterEmbedded(std::string_view name, std::span<const uint8_t> bytes) {
  auto& table = Embedded();
  const std::lock_guard guard(table.Lock);
  table.Files[std::string(name)] = bytes;
}

TReadStream::TReadStream(std::vector<char> owned)
    : Owned(std::move(owned)), Data(Owned.data()), Size(Owned.size()) {}

TReadStream::TReadStream(std::span<const uint8_t> borrowed)
    : Data(reinterpret_cast<const char*>(borrowed.data())), Size(borrowed.size()) {}

std::string TReadStream::ReadLine() {
  const char* start = Data + Pos;
  const size_t left = Size - Pos;
  const void* lf = std::memchr(start, '\n', left);
  size_t len = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
  if (const void* zero = std::memchr(start, '\0', len)) len = static_cast<size_t>(static_cast<const char*>(zero) - start);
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
  const std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(NativePath(path).c_str(), "wb"));
  if (!file) return false;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) return false;
    if (std::fwrite("\r\n", 1, 2, file.get()) != 2) return false;
  }
  return std::fflush(file.get()) == 0;
}

} // namespace vorlamix
