#pragma once
// A banner's pixels made at once, as the strip's worker makes them.
#include "games/Banner.h"
#include "games/TitleCard.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlamix::test {

inline std::shared_ptr<TImage> Decoded(const std::shared_ptr<const TBanner>& banner,
                                       std::vector<std::string>* lines = nullptr) {
  if (!banner) return nullptr;
  TTitleCards cards;
  std::vector<std::string> said;
  auto image = banner->Decode(cards, said);
  if (lines) *lines = std::move(said);
  return image;
}

} // namespace vorlamix::test
