#include "steamlib/Checksums.h"

#include <cstring>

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

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  static const TCrcTables tables;
  const auto& t = tables.T;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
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

#if VX_SHA_EXTENSIONS
// The same blocks by the processor's SHA extensions (x86-64 since about
// 2017): four rounds an instruction, some five times the speed above. A
// group of four message words is made from the four before it.
__attribute__((target("sha,sse4.1"))) void Sha1BlocksSha(uint32_t h[5], const uint8_t* p, size_t blocks) {
  const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
  __m128i e0 = _mm_set_epi32(int(h[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, p += 64) {
    const __m128i abcdSaved = abcd, eSaved = e0;
    __m128i w[20];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), bigEndian);
    for (int g = 4; g < 20; ++g)
      w[g] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[g - 4], w[g - 3]), w[g - 2]), w[g - 1]);
    __m128i before = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(e0, w[0]), 0);
    __m128i e;
    for (int g = 1; g < 5; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
    for (int g = 5; g < 10; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 1);
    for (int g = 10; g < 15; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 2);
    for (int g = 15; g < 20; ++g) e = _mm_sha1nexte_epu32(before, w[g]), before = abcd, abcd = _mm_sha1rnds4_epu32(abcd, e, 3);
    e0 = _mm_sha1nexte_epu32(before, eSaved);
    abcd = _mm_add_epi32(abcd, abcdSaved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(abcd, 0x1B));
  h[4] = uint32_t(_mm_extract_epi32(e0, 3));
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
  uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  // The message padded with 0x80, zeros and its length in bits, big-endian.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t whole = bytes.size() / 64;
  blocks(h, data, whole);
  uint8_t tail[128] = {};
  const size_t rest = bytes.size() - whole * 64;
  if (rest) std::memcpy(tail, data + whole * 64, rest);
  tail[rest] = 0x80;
  const size_t tailBytes = rest < 56 ? 64 : 128;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailBytes - 1 - i] = uint8_t(bits >> (8 * i));
  blocks(h, tail, tailBytes / 64);
  TSha1 digest;
  for (int i = 0; i < 20; ++i) digest[i] = uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

} // namespace vorlamix
