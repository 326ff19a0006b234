#pragma once
// A game's banner as the strip keeps it: its size, and where its picture's
// bytes live (a file, compressed bytes in memory, or a title card to draw).
// Pixels are made only when the banner is about to be seen, and only the
// banners seen lately keep theirs, so memory stays flat however many games
// there are.
#include "platform/Image.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vorlamix {

class TTitleCards;

class TBanner {
public:
  // Reads the picture's bytes again (a file's, through the same checks as at
  // the scan); nothing when they are gone.
  using TLoad = std::function<std::optional<std::vector<char>>()>;

  // A picture of `size` whose bytes `load` reads when it is drawn; `footer`
  // is its title card's, should it stop decoding.
  static std::shared_ptr<const TBanner> FromFile(uint32_t id, std::string name, TImageSize size, TLoad load,
                                                 std::string footer = "No picture");
  // A picture of `size` kept as its compressed bytes.
  static std::shared_ptr<const TBanner> FromBytes(uint32_t id, std::string name, TImageSize size,
                                                  std::vector<char> bytes);
  // A picture already in memory; it stays there.
  static std::shared_ptr<const TBanner> FromImage(uint32_t id, std::string name, std::shared_ptr<TImage> image);
  // The game's title card; `footer` as TTitleCards::Make takes it.
  static std::shared_ptr<const TBanner> TitleCard(uint32_t id, std::string name, std::string footer);

  uint32_t Id() const { return AppId; }
  int Width() const { return Size.Width; }
  int Height() const { return Size.Height; }

  // The pixels at full size, made now (any thread). A picture that no longer
  // reads, or no longer decodes to the size it had at the scan, gives the
  // game's title card instead, and a line in `lines` says so the first time.
  // Null only when not even a card can be made.
  std::shared_ptr<TImage> Decode(TTitleCards& cards, std::vector<std::string>& lines) const;

private:
  enum class TKind { File, Bytes, Image, Card };
  TBanner(TKind kind, uint32_t id, std::string name, TImageSize size)
      : Kind(kind), AppId(id), Name(std::move(name)), Size(size) {}
  TKind Kind;
  uint32_t AppId;
  std::string Name, Footer = "No picture";
  TImageSize Size;
  TLoad Load;
  std::vector<char> Bytes;
  std::shared_ptr<TImage> Image;
  mutable std::atomic<bool> FailureSaid{false};
};

// The banners' pixels kept for drawing: those drawn lately, up to a number
// of bytes, the least recently drawn let go first. The pixels are made by a
// worker thread of the cache's own; a banner asked for is drawn once they are
// ready, some frames later. Every function but the destructor is for the
// main thread, which alone draws.
class TBannerCache {
public:
  // 64 MiB hold some 160 banners of 460 x 215 or 40 of 920 x 430: the strip
  // shows about eight at a time, and the ones about to come in.
  static constexpr int64_t DefaultBytes = int64_t{64} << 20;

  explicit TBannerCache(int64_t maxBytes = DefaultBytes) : MaxBytes(maxBytes) {}
  ~TBannerCache();
  TBannerCache(const TBannerCache&) = delete;
  TBannerCache& operator=(const TBannerCache&) = delete;

  // Starts a frame: takes in the pictures the worker has made since the last
  // one and prints their lines.
  void BeginFrame();
  // The picture to draw for `banner` in this frame, or null while it is being
  // made (this asks for it).
  std::shared_ptr<TImage> Get(const std::shared_ptr<const TBanner>& banner);
  // Asks for a banner about to be drawn, after every one Get asked for.
  void Prefetch(const std::shared_ptr<const TBanner>& banner);
  // Ends the frame: the worker is given what this frame asked for (what
  // earlier frames asked and no longer do is dropped), and the least recently
  // drawn pictures go until the rest fit the bound. Pictures drawn in this
  // frame stay, even past it.
  void EndFrame();
  // Lets every picture go (a new list of games).
  void Clear();
  // The worker has nothing to do (a process about to fork waits for this).
  bool Idle();

  struct TStats {
    int64_t Hits = 0, Misses = 0; // Get calls that found the picture ready, and not
    int64_t Made = 0;             // pictures the worker made
    int64_t Bytes = 0, PeakBytes = 0;
    int Entries = 0;
    int MissesThisFrame = 0; // banners Get could not draw in the last frame
  };
  TStats Stats() const { return Counts; }

private:
  struct TEntry {
    std::shared_ptr<const TBanner> Banner;
    std::shared_ptr<TImage> Image;
    int64_t Bytes = 0;
    uint64_t LastDrawn = 0;
  };
  struct TMade {
    std::shared_ptr<const TBanner> Banner;
    std::shared_ptr<TImage> Image;
    std::vector<std::string> Lines;
  };
  void Ask(const std::shared_ptr<const TBanner>& banner);
  void Run();

  const int64_t MaxBytes;
  // Main thread only.
  std::unordered_map<const TBanner*, TEntry> Entries;
  std::vector<std::shared_ptr<const TBanner>> Asked;
  uint64_t Frame = 0;
  TStats Counts;

  // Shared with the worker, under Lock.
  std::mutex Lock;
  std::condition_variable Wake;
  std::deque<std::shared_ptr<const TBanner>> Wanted;
  std::vector<TMade> Made;
  const TBanner* Working = nullptr;
  bool Stopping = false;
  std::thread Worker;
};

// The strip's banner cache.
TBannerCache& StripBanners();

} // namespace vorlamix
