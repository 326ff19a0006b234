#include "steamlib/Json.h"

#include <algorithm>
#include <vector>

namespace vorlamix {

namespace {

// What a text's characters say of it before it is parsed, strings skipped:
// its deepest nesting of arrays and objects, and how many values it holds
// (the first; in an array, its first and each after a ','; in an object,
// each after a ':'). The walk stops past either limit.
struct TShape {
  int Deepest = 0;
  size_t Values = 1;
};
TShape ShapeOf(std::string_view text, const TJsonLimits& limits) {
  TShape shape;
  // Whether each open level is an array; no deeper than the limit is looked at.
  std::vector<bool> arrays;
  bool inString = false;
  const auto firstElement = [&](size_t at) {
    const size_t next = text.find_first_not_of(" \t\r\n", at + 1);
    return next != std::string_view::npos && text[next] != ']';
  };
  for (size_t i = 0; i < text.size() && shape.Deepest <= limits.MaxDepth && shape.Values <= limits.MaxValues; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      arrays.push_back(c == '[');
      shape.Deepest = std::max(shape.Deepest, int(arrays.size()));
      if (c == '[' && firstElement(i)) ++shape.Values;
    } else if (c == ']' || c == '}') {
      if (!arrays.empty()) arrays.pop_back();
    } else if ((c == ',' && !arrays.empty() && arrays.back()) || (c == ':' && !arrays.empty() && !arrays.back())) {
      ++shape.Values;
    }
  }
  return shape;
}

} // namespace

// The limits are checked on the characters first: the parser keeps a stack
// entry per level and builds every value, so a text nested millions deep or
// made of millions of tiny values is refused before it is parsed at all.
// Then one parse without a callback. (nlohmann's callback parser, the other
// way to bound a parse, looks through the whole enclosing list at the end of
// each object: a list of 100,000 objects cost it minutes.) Both steps are
// linear in the text, which the callers bound by size.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const TJsonLimits& limits) {
  const TShape shape = ShapeOf(text, limits);
  if (shape.Deepest > limits.MaxDepth || shape.Values > limits.MaxValues) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

} // namespace vorlamix
