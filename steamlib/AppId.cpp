#include "steamlib/AppId.h"

#include <charconv>

namespace vorlamix {

std::optional<TAppId> ParseAppId(std::string_view text) {
  TAppId id = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading '-' for signed types only; for this one it
  // stops there, so "-5" is refused rather than wrapped.
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  if (text.empty() || error != std::errc() || stop != end || id == 0) return std::nullopt;
  return id;
}

} // namespace vorlamix
