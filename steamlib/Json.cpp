#include "steamlib/Json.h"

#include <algorithm>

namespace vorlamix {

namespace {

// The deepest nesting of the text's arrays and objects, strings skipped; it
// stops counting past `limit`. The parser keeps a stack entry per level, so
// a text nested millions deep is refused here, before it is parsed at all.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

} // namespace

// The parser's callback sees each value as it starts: past a limit it says
// "drop this", so nothing more is built, and the parse is then refused.
// Dropping keeps the parser's own work linear in the text, which the callers
// bound by size.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const TJsonLimits& limits) {
  if (NestingDepth(text, limits.MaxDepth) > limits.MaxDepth) return std::nullopt;
  bool over = false;
  size_t values = 0;
  const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (over) return false;
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start || event == E::array_start || event == E::value) {
      if (depth > limits.MaxDepth || ++values > limits.MaxValues) over = true;
    }
    return !over;
  };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), limit, false);
  if (over || value.is_discarded()) return std::nullopt;
  return value;
}

} // namespace vorlamix
