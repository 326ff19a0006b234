#include "platform/Stream.h"

namespace vorlamix {

// Builds without a network library open no HTTP streams.
std::optional<std::vector<char>> HttpGet(std::string_view, bool, size_t) { return std::nullopt; }

void SetHttpTimeouts(long, long) {}

} // namespace vorlamix
