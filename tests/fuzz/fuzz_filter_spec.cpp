#include "steamlib/FilterSpec.h"
#include "steamlib/Json.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

// A dynamic collection's filter from a file: the collection value (or the
// filter alone, wrapped as Steam nests it), parsed, listed for what is
// passed over, and judged on a few apps of every kind of fact.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<nlohmann::json> value = vorlamix::ParseBoundedJson(text);
  if (!value) return 0;
  static const std::vector<vorlamix::TFilterApp> apps = [] {
    std::vector<vorlamix::TFilterApp> list(4);
    list[0] = {620, "Portal 2", "game", false, true, 1765000000, std::vector{2, 9, 22, 28}, {1664}, 3, "full"};
    list[1] = {3000000000u, "Dolphin", "", true, false, 0, std::nullopt, {}, 0, ""};
    list[2] = {1600000, "ПАТОЛОГИЯ", "Video", false, true, 0, std::vector<int>{}, {492}, 1, "partial"};
    list[3] = {0, "", "Tool", false, false, -1, std::vector{31, 44}, {19, 21}, 2, ""};
    return list;
  }();
  for (const nlohmann::json& candidate : {*value, nlohmann::json{{"filterSpec", *value}}}) {
    std::string why;
    const auto filter = vorlamix::ParseFilterSpec(candidate, &why);
    if (!filter) continue;
    (void)vorlamix::GroupsPassedOver(*filter);
    vorlamix::TDynamicCollection collection{filter, why, {620}, {1600000}};
    for (const vorlamix::TFilterApp& app : apps) {
      (void)vorlamix::FilterAdmits(*filter, app);
      (void)vorlamix::DynamicCollectionHolds(collection, app);
    }
  }
  return 0;
}
