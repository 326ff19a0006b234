#pragma once
// What the readers of Steam's app cache share, in its one-file form and in
// its shards: where their bytes come from, the bounds on a key table, and the
// walk of one app's binary KeyValues.
#include "steamlib/AppInfo.h"
#include "steamlib/BinaryKv.h"
#include "platform/FileSys.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlamix::appinfo {

// Real string tables hold some ten thousand keys in a few hundred KiB; far
// more is refused, in one file and over all shards together.
constexpr uint32_t MaxStrings = 1u << 22;
constexpr uint64_t MaxStringTableBytes = uint64_t{64} << 20;

// How the walk of one entry ended.
enum class TWalk { Done, UnknownType, Damaged };

struct TFormat {
  bool IndexedKeys = false;
  std::vector<std::string_view> Strings; // the string table of the indexed form
};

// Walks one app's binary KeyValues (a root list ended by its end byte) and
// takes appinfo/common's values into `common`. Damaged for a key index past
// the table, nesting past its bound or bytes that end early.
TWalk WalkEntry(binkv::TReader& entry, const TFormat& format, TAppCommon* common);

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

} // namespace vorlamix::appinfo
