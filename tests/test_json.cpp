// Bounded JSON: the limits on nesting and on values hold exactly, whatever
// the text's strings hold, and the shapes that cost a callback parser its
// square (a long list of objects) read as any other.
#include "steamlib/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlamix {
namespace {

TEST(BoundedJson, TheLimitsHoldExactly) {
  const TJsonLimits five{.MaxDepth = 3, .MaxValues = 5};
  const struct {
    const char* text;
    bool read;
  } cases[] = {
      {"[1,2,3,4]", true},                 // the list and its four: five values
      {"[1,2,3,4,5]", false},              // six
      {"{\"a\":1,\"b\":[],\"c\":{}}", true}, // keys are no values
      {"{\"a\":1,\"b\":[1,2],\"c\":3}", false},
      {"[[],[],[],[]]", true},             // an empty list holds nothing
      {"[\"[,:]\",\"{,:}\",\"\\\",[\"]", true}, // brackets, commas and an escaped quote in strings
      {"[[[1]]]", true},                   // three deep
      {"[[[[1]]]]", false},                // four
      {" [ ] ", true},
      {"[1,2", false},                     // no JSON
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBoundedJson(c.text, five).has_value(), c.read) << c.text;
}

TEST(BoundedJson, ALongListOfObjectsReadsWhole) {
  std::string text = "[";
  for (int i = 0; i < 100000; ++i) text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
  text += "]";
  const auto value = ParseBoundedJson(text);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->size(), 100000u);
  EXPECT_EQ((*value)[99999]["id"], 99999);
  EXPECT_FALSE(ParseBoundedJson(text, {.MaxValues = 200000})) << "100,001 objects and their 100,000 ids";
}

} // namespace
} // namespace vorlamix
