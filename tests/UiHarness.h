#pragma once
// Start-up once per test program on the offscreen window, then unpaced frames
// so that hundreds of them run in a moment.
#include "app/Globals.h"
#include "tests/support/TestSettings.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "app/TextButton.h"
#include "games/SteamApp.h"
#include "platform/Graphics.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorlamix::test {

inline void EnsureStarted() {
  static const bool started = [] {
    TOptions options;
    options.SteamPath = "/nonexistent-steam";
    options.Store = "http::127.0.0.1:" + std::to_string(ClosedPort());
    if (!Startup(options, TestSettings)) return false;
    Graphics(800, 600, 0);
    FrameTimer = std::make_unique<TTimer>(1000);
    return true;
  }();
  ASSERT_TRUE(started) << "the offscreen window did not open";
}

// The frame as drawn so far, as 0xRRGGBB values.
inline std::vector<uint32_t> FrameRgb() {
  const auto rgba = ReadFramePixels();
  std::vector<uint32_t> rgb(rgba.size() / 4);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
  return rgb;
}

inline uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * 800 + size_t(x)]; }

// Draws the strip until every banner in sight is drawn from its pixels,
// which the cache's worker makes meanwhile; the offset is where it was.
inline void DrawStripUntilReady() {
  const double offset = StripOffset;
  for (int i = 0; i < 2000; ++i) {
    StripOffset = offset;
    Cls();
    TSteamApp::DrawHeaderImage(TestSettings.Pick.Filters);
    if (StripBanners().Stats().MissesThisFrame == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  StripOffset = offset;
  ASSERT_EQ(StripBanners().Stats().MissesThisFrame, 0) << "the banners in sight were never made";
}

// The frame that the next Flip presents.
class TFrameGrab {
public:
  TFrameGrab() {
    SetFlipHooks([this] { Pixels = FrameRgb(); }, nullptr);
  }
  ~TFrameGrab() { SetFlipHooks(nullptr, nullptr); }
  std::vector<uint32_t> Pixels;
};

} // namespace vorlamix::test
