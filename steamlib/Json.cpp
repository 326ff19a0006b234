#include "steamlib/Json.h"

namespace vorlamix {

// The parser's callback sees each value as it starts: past a limit it says
// "drop this", so nothing more is built, and the parse is then refused.
// Dropping keeps the parser's own work linear in the text, which the callers
// bound by size.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const TJsonLimits& limits) {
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
