#include "steamlib/Checksums.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VX_SHA_EXTENSIONS 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define VX_SHA_EXTENSIONS 0
#endif

namespace vorlamix {
namespace {

// Eight tables made on first use, so that eight bytes take one step
// ("slicing by 8"): the app cache's indexes and key tables run to a few MiB
// per scan.
struct TCrcTables {
  uint32_t T[8][256];
  TCrcTables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
      T[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) T[k][i] = (T[k - 1][i] >> 8) ^ T[0][T[k - 1][i] & 0xFFu];
  }
};

uint32_t Rotl(uint32_t v, int n) { return v << n | v >> (32 - n); }

} // namespace

namespace {

// The register's value over bytes, eight at a time by the tables.
uint32_t Crc32Tables(uint32_t crc, const uint8_t* p, size_t n) {
  static const TCrcTables tables;
  const auto& t = tables.T;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return crc;
}

#if VX_SHA_EXTENSIONS
// Carry-less multiplication (x86-64 since about 2010) folds 64 bytes a step
// into four 128-bit lanes, the lanes into one, and a Barrett reduction takes
// that to 32 bits: some eight times the tables' speed. The constants are
// powers of x modulo the polynomial, bit-reflected: x^(4*128+32) and
// x^(4*128-32) fold 64 bytes on, x^(128+32) and x^(128-32) 16 bytes, x^64 the
// last 64 bits; then the polynomial and floor(x^64 / P).
// Takes n >= 64 bytes; returns the register over the first n & ~15 of them.
__attribute__((target("pclmul,sse4.1"))) __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
// A lane carried on by k's distance, plus the bytes it meets there.
__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Folded(uint32_t crc, const uint8_t* p, size_t n) {
  const __m128i by64 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i by8 = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i poly = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(crc)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64, n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x1 = Fold(x1, by64, Load(p));
    x2 = Fold(x2, by64, Load(p + 16));
    x3 = Fold(x3, by64, Load(p + 32));
    x4 = Fold(x4, by64, Load(p + 48));
  }
  x1 = Fold(x1, by16, x2);
  x1 = Fold(x1, by16, x3);
  x1 = Fold(x1, by16, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = Fold(x1, by16, Load(p));

  // 128 bits to 64, 64 to 32, then the reduction.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by16, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by8, 0x00), _mm_srli_si128(x1, 4));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  return uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

bool HasCarrylessMultiply() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (c & bit_SSE4_1);
}
#endif

} // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc, bool allowExtensions) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  crc = ~crc;
#if VX_SHA_EXTENSIONS
  static const bool folding = HasCarrylessMultiply();
  if (folding && allowExtensions && n >= 64) {
    crc = Crc32Folded(crc, p, n);
    p += n & ~size_t{15}, n &= 15;
  }
#else
  (void)allowExtensions;
#endif
  return ~Crc32Tables(crc, p, n);
}

namespace {

// FIPS 180-4: 512-bit blocks; the 80 rounds in four runs of 20, each with
// its own function and constant, over a schedule of 16 words kept rolling.
void Sha1Blocks(uint32_t h[5], const uint8_t* p, size_t blocks) {
  for (; blocks > 0; --blocks, p += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    const auto word = [&w](int i) {
      if (i < 16) return w[i];
      return w[i & 15] = Rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
    };
    const auto round = [&](uint32_t f, uint32_t k, uint32_t wi) {
      const uint32_t t = Rotl(a, 5) + f + e + k + wi;
      e = d, d = c, c = Rotl(b, 30), b = a, a = t;
    };
    for (int i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999u, word(i));
    for (int i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1u, word(i));
    for (int i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, word(i));
    for (int i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6u, word(i));
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
}

// A message as its 64-byte blocks: the whole ones where they are, then the
// end padded with 0x80, zeros and its length in bits, big-endian.
struct TPadded {
  explicit TPadded(std::string_view bytes)
      : Data(reinterpret_cast<const uint8_t*>(bytes.data())), Whole(bytes.size() / 64) {
    const size_t rest = bytes.size() - Whole * 64;
    if (rest) std::memcpy(Tail, Data + Whole * 64, rest);
    Tail[rest] = 0x80;
    TailBlocks = rest < 56 ? 1 : 2;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) Tail[TailBlocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
  }
  size_t Blocks() const { return Whole + TailBlocks; }
  const uint8_t* Block(size_t i) const { return i < Whole ? Data + 64 * i : Tail + 64 * (i - Whole); }

  const uint8_t* Data;
  size_t Whole;
  uint8_t Tail[128] = {};
  size_t TailBlocks;
};

constexpr uint32_t Sha1Start[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

TSha1 Digest(const uint32_t h[5]) {
  TSha1 digest;
  for (int i = 0; i < 20; ++i) digest[i] = uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

#if VX_SHA_EXTENSIONS
// The same blocks by the processor's SHA extensions (x86-64 since about
// 2017): four rounds an instruction, some five times the speed above. A
// group of four message words is made from the four before it.
struct TShaState {
  __m128i Abcd, E;
};

__attribute__((target("sha,sse4.1"))) TShaState ShaLoad(const uint32_t h[5]) {
  return {_mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B),
          _mm_set_epi32(int(h[4]), 0, 0, 0)};
}

__attribute__((target("sha,sse4.1"))) void ShaStore(const TShaState& s, uint32_t h[5]) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(s.Abcd, 0x1B));
  h[4] = uint32_t(_mm_extract_epi32(s.E, 3));
}

__attribute__((target("sha,sse4.1"), always_inline)) inline void ShaBlock(TShaState& s, const uint8_t* p) {
  const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = s.Abcd;
  const __m128i abcdSaved = abcd, eSaved = s.E;
  __m128i w[20];
  for (int i = 0; i < 4; ++i)
    w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), bigEndian);
  for (int g = 4; g < 20; ++g)
    w[g] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[g - 4], w[g - 3]), w[g - 2]), w[g - 1]);
  __m128i before = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(s.E, w[0]), 0);
  __m128i e;
  for (int g = 1; g < 5; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
  for (int g = 5; g < 10; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 1);
  for (int g = 10; g < 15; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 2);
  for (int g = 15; g < 20; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 3);
  s.E = _mm_sha1nexte_epu32(before, eSaved);
  s.Abcd = _mm_add_epi32(abcd, abcdSaved);
}

__attribute__((target("sha,sse4.1"))) void Sha1BlocksSha(uint32_t h[5], const uint8_t* p, size_t blocks) {
  TShaState s = ShaLoad(h);
  for (; blocks > 0; --blocks, p += 64) ShaBlock(s, p);
  ShaStore(s, h);
}

// Several messages at once: a block's rounds wait on each other, different
// messages' do not, so the processor runs them side by side.
template <size_t N>
__attribute__((target("sha,sse4.1"))) void Sha1ManySha(const TPadded* const (&m)[N], uint32_t (&h)[N][5]) {
  TShaState s[N];
  size_t both = m[0]->Blocks();
  for (size_t k = 0; k < N; ++k) s[k] = ShaLoad(h[k]), both = std::min(both, m[k]->Blocks());
  for (size_t i = 0; i < both; ++i)
    for (size_t k = 0; k < N; ++k) ShaBlock(s[k], m[k]->Block(i));
  for (size_t k = 0; k < N; ++k) {
    for (size_t i = both; i < m[k]->Blocks(); ++i) ShaBlock(s[k], m[k]->Block(i));
    ShaStore(s[k], h[k]);
  }
}

bool HasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3)) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}
#endif

} // namespace

TSha1 Sha1(std::string_view bytes, bool allowExtensions) {
#if VX_SHA_EXTENSIONS
  static const bool extensions = HasShaExtensions();
  const auto blocks = extensions && allowExtensions ? Sha1BlocksSha : Sha1Blocks;
#else
  (void)allowExtensions;
  const auto blocks = Sha1Blocks;
#endif
  uint32_t h[5];
  std::copy_n(Sha1Start, 5, h);
  const TPadded message(bytes);
  blocks(h, message.Data, message.Whole);
  blocks(h, message.Tail, message.TailBlocks);
  return Digest(h);
}

template <size_t N>
std::array<TSha1, N> Sha1Many(const std::array<std::string_view, N>& texts, bool allowExtensions) {
  std::array<TSha1, N> digests;
#if VX_SHA_EXTENSIONS
  static const bool extensions = HasShaExtensions();
  if (extensions && allowExtensions) {
    std::optional<TPadded> padded[N];
    const TPadded* m[N];
    uint32_t h[N][5];
    for (size_t k = 0; k < N; ++k) m[k] = &padded[k].emplace(texts[k]), std::copy_n(Sha1Start, 5, h[k]);
    Sha1ManySha<N>(m, h);
    for (size_t k = 0; k < N; ++k) digests[k] = Digest(h[k]);
    return digests;
  }
#endif
  for (size_t k = 0; k < N; ++k) digests[k] = Sha1(texts[k], allowExtensions);
  return digests;
}

std::array<TSha1, 2> Sha1Two(std::string_view a, std::string_view b, bool allowExtensions) {
  return Sha1Many<2>({a, b}, allowExtensions);
}

} // namespace vorlamix
