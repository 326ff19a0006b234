#pragma once
// Steam's binary KeyValues (appinfo.vdf, shortcuts.vdf): a type byte, a key,
// then the value; a section ends with its own end byte. The cursor below
// refuses to step past its range, so every length is checked before use.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorlamix::binkv {

enum TType : uint8_t {
  Section = 0x00, String = 0x01, Int32 = 0x02, Float32 = 0x03, Pointer = 0x04, WideString = 0x05, Color = 0x06,
  UInt64 = 0x07, End = 0x08, Int64 = 0x0A, AltEnd = 0x0B
};

// Bytes of a fixed-size value of this type, 0 for the others.
constexpr size_t FixedSize(uint8_t type) {
  switch (type) {
  case Int32:
  case Float32:
  case Pointer:
  case Color:
    return 4;
  case UInt64:
  case Int64:
    return 8;
  default:
    return 0;
  }
}

class TReader {
public:
  TReader(const uint8_t* begin, const uint8_t* end) : At(begin), Stop(end) {}
  explicit TReader(std::string_view bytes)
      : TReader(reinterpret_cast<const uint8_t*>(bytes.data()),
                reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size()) {}
  bool Skip(size_t n) {
    if (static_cast<size_t>(Stop - At) < n) return Fail();
    At += n;
    return true;
  }
  bool U8(uint8_t* v) {
    if (At == Stop) return Fail();
    *v = *At++;
    return true;
  }
  bool U32(uint32_t* v) {
    if (Stop - At < 4) return Fail();
    *v = uint32_t(At[0]) | uint32_t(At[1]) << 8 | uint32_t(At[2]) << 16 | uint32_t(At[3]) << 24;
    At += 4;
    return true;
  }
  bool U64(uint64_t* v) {
    uint32_t low = 0, high = 0;
    if (!U32(&low) || !U32(&high)) return false;
    *v = uint64_t{high} << 32 | low;
    return true;
  }
  // A zero-terminated string; the terminator must lie within the range.
  bool CString(std::string_view* s) {
    const void* zero = std::memchr(At, 0, static_cast<size_t>(Stop - At));
    if (!zero) return Fail();
    const auto* z = static_cast<const uint8_t*>(zero);
    *s = std::string_view(reinterpret_cast<const char*>(At), static_cast<size_t>(z - At));
    At = z + 1;
    return true;
  }
  bool Ok() const { return Good; }
  size_t Left() const { return static_cast<size_t>(Stop - At); }
  const uint8_t* Here() const { return At; }

private:
  bool Fail() {
    Good = false;
    At = Stop;
    return false;
  }
  const uint8_t* At;
  const uint8_t* Stop;
  bool Good = true;
};

// ASCII letters compared without case; Steam's keys are ASCII.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

} // namespace vorlamix::binkv
