/*
 * Makes the banners' pixels on a worker thread and keeps them for the main thread to draw. Within
 * a frame, BeginFrame moves finished pictures from Made into Entries, Get and Prefetch collect
 * what is missing in Asked, and EndFrame turns that into the worker's queue Wanted and trims
 * Entries to the bound. Run takes one banner at a time from Wanted, decodes it without the lock
 * and puts the result in Made. Only Wanted, Made, Working and Stopping pass between the threads,
 * under Lock.
 */
#include "games/Banner.h"

#include "games/SteamApp.h"
#include "games/TitleCard.h"
#include "platform/Text.h"

#include <algorithm>
#include <exception>

namespace vorlamix {

std::shared_ptr<const TBanner> TBanner::FromFile(uint32_t id, std::string name, TImageSize size, TLoad load,
                                                 std::string footer) {
  // Filled in through a non-const pointer, then handed out as const. The constructor is private,
  // so make_shared could not reach it.
  std::shared_ptr<TBanner> banner(new TBanner(TKind::File, id, std::move(name), size));
  banner->Load = std::move(load);
  banner->Footer = std::move(footer);
  return banner;
}

std::shared_ptr<const TBanner> TBanner::FromBytes(uint32_t id, std::string name, TImageSize size,
                                                  std::vector<char> bytes) {
  std::shared_ptr<TBanner> banner(new TBanner(TKind::Bytes, id, std::move(name), size));
  banner->Bytes = std::move(bytes);
  return banner;
}

std::shared_ptr<const TBanner> TBanner::FromImage(uint32_t id, std::string name, std::shared_ptr<TImage> image) {
  if (!image) return nullptr;
  const TImageSize size{image->Width(), image->Height()};
  std::shared_ptr<TBanner> banner(new TBanner(TKind::Image, id, std::move(name), size));
  banner->Image = std::move(image);
  return banner;
}

std::shared_ptr<const TBanner> TBanner::TitleCard(uint32_t id, std::string name, std::string footer) {
  std::shared_ptr<TBanner> banner(new TBanner(TKind::Card, id, std::move(name), {TitleCardWidth, TitleCardHeight}));
  banner->Footer = std::move(footer);
  return banner;
}

std::shared_ptr<TImage> TBanner::Decode(TTitleCards& cards, std::vector<std::string>& lines) const {
  switch (Kind) {
  case TKind::Image:
    return Image;
  case TKind::Card:
    return cards.Make(AppId, Name, Footer);
  case TKind::Bytes:
  case TKind::File: {
    // A file is read again; kept bytes are at hand (a file's are none).
    std::optional<std::vector<char>> loaded;
    if (Kind == TKind::File) loaded = Load();
    // A reference into `loaded`, which therefore has to live as long as `bytes`. A failed load
    // falls back to the empty Bytes and so to the title card.
    const std::vector<char>& bytes = loaded ? *loaded : Bytes;
    if (!bytes.empty()) {
      auto image =
          DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, HeaderImageLimits);
      if (image && image->Width() == Size.Width && image->Height() == Size.Height) return image;
    }
    // exchange returns the old value, so even with two threads decoding one banner only the first
    // adds the line.
    if (!FailureSaid.exchange(true))
      lines.push_back("The header image of " + std::to_string(AppId) +
                      " cannot be read any more: shown as a title card");
    return cards.Make(AppId, Name, Footer);
  }
  }
  return nullptr;
}

TBannerCache::~TBannerCache() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    const std::lock_guard guard(Lock);
    Stopping = true;
  }
  Wake.notify_all();
  if (Worker.joinable()) Worker.join();
}

void TBannerCache::Run() {
  TTitleCards cards; // the worker's own fonts
  std::unique_lock guard(Lock);
  for (;;) {
    Wake.wait(guard, [&] { return Stopping || !Wanted.empty(); });
    if (Stopping) return;
    // The worker's own share in the banner keeps it alive while the lock is released.
    TMade made{std::move(Wanted.front()), nullptr, {}};
    Wanted.pop_front();
    // Tells EndFrame that this banner is in hand, or it would be queued a second time.
    Working = made.Banner.get();
    guard.unlock();
    try {
      made.Image = made.Banner->Decode(cards, made.Lines);
    } catch (const std::exception& error) { // out of memory: drawn as a plain frame meanwhile
      made.Lines.push_back("The header image of " + std::to_string(made.Banner->Id()) + " cannot be drawn (" +
                           error.what() + ")");
    }
    guard.lock();
    // Cleared under the same lock that fills Made, so EndFrame finds the banner in one place or
    // the other.
    Working = nullptr;
    Made.push_back(std::move(made));
  }
}

void TBannerCache::BeginFrame() {
  ++Frame;
  Counts.MissesThisFrame = 0;
  std::vector<TMade> made;
  {
    const std::lock_guard guard(Lock);
    // Only the swap needs the lock; printing and bookkeeping do not hold up the worker.
    made.swap(Made);
  }
  for (TMade& m : made) {
    for (const std::string& line : m.Lines) Print(line);
    ++Counts.Made;
    // Without an entry the next Get misses and asks again.
    if (!m.Image) continue;
    // Four bytes a pixel: 460 x 215 counts as 395,600 bytes.
    const int64_t bytes = int64_t{m.Image->Width()} * m.Image->Height() * 4;
    TEntry& entry = Entries[m.Banner.get()];
    // A new entry has 0 bytes; for a replaced one the old size is taken off.
    Counts.Bytes += bytes - entry.Bytes;
    // The entry shares ownership of the banner whose address is its key, so no other banner can
    // get that address meanwhile. It counts as drawn in this frame, which keeps it through the
    // next EndFrame.
    entry = TEntry{std::move(m.Banner), std::move(m.Image), bytes, Frame};
  }
  Counts.Entries = static_cast<int>(Entries.size());
  Counts.PeakBytes = std::max(Counts.PeakBytes, Counts.Bytes);
}

std::shared_ptr<TImage> TBannerCache::Get(const std::shared_ptr<const TBanner>& banner) {
  const auto found = Entries.find(banner.get());
  if (found != Entries.end()) {
    ++Counts.Hits;
    found->second.LastDrawn = Frame;
    return found->second.Image;
  }
  ++Counts.Misses;
  ++Counts.MissesThisFrame;
  Ask(banner);
  return nullptr;
}

void TBannerCache::Prefetch(const std::shared_ptr<const TBanner>& banner) {
  if (!Entries.contains(banner.get())) Ask(banner);
}

void TBannerCache::Ask(const std::shared_ptr<const TBanner>& banner) {
  // A frame asks for a few dozen banners at most: a look through them is
  // cheaper than a set.
  if (std::find(Asked.begin(), Asked.end(), banner) == Asked.end()) Asked.push_back(banner);
}

void TBannerCache::EndFrame() {
  {
    const std::lock_guard guard(Lock);
    Wanted.clear();
    for (auto& banner : Asked) {
      // Made may hold pictures finished since BeginFrame; asking for them again would decode them
      // twice.
      const bool inHand = banner.get() == Working || std::any_of(Made.begin(), Made.end(), [&](const TMade& m) {
                            return m.Banner == banner;
                          });
      if (!inHand) Wanted.push_back(std::move(banner));
    }
    // The thread starts with the first banner wanted; a cache never asked has none, hence the
    // joinable test in the destructor.
    if (!Wanted.empty() && !Worker.joinable()) Worker = std::thread([this] { Run(); });
  }
  Asked.clear();
  Wake.notify_one();
  // The least recently drawn go first; a handful a frame at most.
  while (Counts.Bytes > MaxBytes) {
    auto oldest = Entries.end();
    // With Frame at 7 and entries last drawn in 5, 6 and 7, the one from 5 goes first, then 6; 7
    // stays.
    for (auto it = Entries.begin(); it != Entries.end(); ++it)
      if (it->second.LastDrawn < Frame && (oldest == Entries.end() || it->second.LastDrawn < oldest->second.LastDrawn))
        oldest = it;
    if (oldest == Entries.end()) break; // all drawn in this frame
    Counts.Bytes -= oldest->second.Bytes;
    Entries.erase(oldest);
  }
  Counts.Entries = static_cast<int>(Entries.size());
}

void TBannerCache::Clear() {
  Entries.clear();
  Asked.clear();
  Counts.Bytes = 0;
  Counts.Entries = 0;
  const std::lock_guard guard(Lock);
  Wanted.clear();
  Made.clear();
}

// Finished pictures may still be waiting in Made for the next BeginFrame.
bool TBannerCache::Idle() {
  const std::lock_guard guard(Lock);
  return Wanted.empty() && Working == nullptr;
}

TBannerCache& StripBanners() {
  static TBannerCache cache;
  return cache;
}

} // namespace vorlamix
