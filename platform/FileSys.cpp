#include "platform/FileSys.h"

#include <algorithm>

namespace vorlamix {

bool TFileReader::Read(uint64_t offset, void* out, size_t count) {
  if (offset > FileSize || count > FileSize - offset) return false;
  auto* to = static_cast<char*>(out);
  while (count > 0) {
    if (offset >= BufferOffset && offset < BufferOffset + BufferFilled) {
      const size_t at = static_cast<size_t>(offset - BufferOffset), n = std::min(count, BufferFilled - at);
      std::copy_n(Buffer.data() + at, n, to);
      to += n, offset += n, count -= n;
    } else if (count >= Buffer.size()) { // a large read goes straight to its place
      const size_t got = ReadRaw(offset, to, count);
      if (got == 0) return false;
      to += got, offset += got, count -= got;
    } else {
      BufferOffset = offset;
      BufferFilled = ReadRaw(offset, Buffer.data(), Buffer.size());
      if (BufferFilled == 0) return false;
    }
  }
  return true;
}

} // namespace vorlamix
