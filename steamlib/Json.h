#pragma once
// JSON from outside (the store's answers, Steam's cloud-storage files) read
// with bounds: a hostile text nested a million deep, or made of a million
// tiny values, is refused without building it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorlamix {

struct TJsonLimits {
  int MaxDepth = 64;               // Steam's files nest about 6 deep
  size_t MaxValues = size_t{1} << 20; // every value, keys not counted
};

// The value of `text`, or nothing when it is no JSON or passes a limit.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const TJsonLimits& limits = {});

} // namespace vorlamix
