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

// Counts the values as a parse meets them, without building anything, and
// stops the parse past a limit. (nlohmann's callback parser, the other way
// to bound a parse, looks through an array's every element at the end of
// each object in it: a list of a few thousand objects cost seconds.)
class TBoundsCheck : public nlohmann::json::json_sax_t {
public:
  explicit TBoundsCheck(const TJsonLimits& limits) : Limits(limits) {}
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --Depth, true; }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return --Depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
  bool Value() { return ++Values <= Limits.MaxValues; }
  bool Open() { return Value() && ++Depth <= Limits.MaxDepth; }
  const TJsonLimits& Limits;
  size_t Values = 0;
  int Depth = 0;
};

} // namespace

// Two passes, both linear in the text (which the callers bound by size): the
// values counted first, then, within the limits, the value built.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const TJsonLimits& limits) {
  if (NestingDepth(text, limits.MaxDepth) > limits.MaxDepth) return std::nullopt;
  TBoundsCheck check(limits);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &check, nlohmann::json::input_format_t::json, false))
    return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

} // namespace vorlamix
