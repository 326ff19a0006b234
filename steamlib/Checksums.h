#pragma once
// The two checksums Steam's files carry: CRC-32 (shortcut ids, the app
// cache's headers and indexes) and SHA-1 (each app cache record).
#include <array>
#include <cstdint>
#include <string_view>

namespace vorlamix {

// CRC-32 as zlib and Steam compute it (IEEE, reflected, 0xEDB88320). `crc`
// carries a running value across pieces: Crc32(b, Crc32(a)) == Crc32(a + b).
// By carry-less multiplication where the processor has it, unless
// `allowExtensions` is false (tests compare both ways).
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0, bool allowExtensions = true);

using TSha1 = std::array<uint8_t, 20>;
// By the processor's SHA extensions where it has them, unless
// `allowExtensions` is false (tests compare both ways).
TSha1 Sha1(std::string_view bytes, bool allowExtensions = true);
// Two messages' digests, made side by side: with the extensions, in little
// more than the time of the longer one alone.
std::array<TSha1, 2> Sha1Two(std::string_view a, std::string_view b, bool allowExtensions = true);

} // namespace vorlamix
