// Banners whose pixels are made when they are about to be seen: the bounded
// cache and its worker, pictures that change after the scan, and libraries
// far larger than memory would hold decoded.
#include "games/Banner.h"
#include "tests/support/TestSettings.h"
#include "games/HeaderPicture.h"
#include "games/Scan.h"
#include "games/SteamApp.h"
#include "games/TitleCard.h"
#include "platform/FileSys.h"
#include "tests/UiHarness.h"
#include "tests/support/FakeSteam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vorlamix {
namespace {

using test::At;

std::shared_ptr<const TBanner> PngBanner(uint32_t id, int width, uint8_t shade) {
  const std::string png = test::SolidPng(width, shade, shade, shade);
  return TBanner::FromBytes(id, "Game " + std::to_string(id), {width, 215}, {png.begin(), png.end()});
}

// One frame that draws `banners`, after the worker has made what the frame
// before asked for.
void Frame(TBannerCache& cache, const std::vector<std::shared_ptr<const TBanner>>& banners,
           std::vector<std::shared_ptr<TImage>>* got = nullptr) {
  for (int i = 0; i < 2000 && !cache.Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  cache.BeginFrame();
  for (const auto& banner : banners) {
    auto image = cache.Get(banner);
    if (got) got->push_back(std::move(image));
  }
  cache.EndFrame();
}

TEST(BannerCache, APictureIsMadeByTheWorkerAndTheLeastRecentlyDrawnGoFirst) {
  const int64_t each = int64_t{100} * 215 * 4;
  TBannerCache cache(3 * each);
  std::vector<std::shared_ptr<const TBanner>> banners;
  for (uint32_t id = 1; id <= 5; ++id) banners.push_back(PngBanner(id, 100, uint8_t(40 * id)));

  std::vector<std::shared_ptr<TImage>> got;
  Frame(cache, {banners[0]}, &got);
  EXPECT_FALSE(got[0]) << "not made yet in the frame that first asks";
  got.clear();
  Frame(cache, {banners[0]}, &got);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->Width(), 100);
  EXPECT_EQ(got[0]->Pixels()[0], 40) << "the banner's own picture";

  // 1 is drawn again after 2 and 3; 4 then pushes out 2, the least recent.
  for (const size_t i : {1, 2, 0, 3}) {
    Frame(cache, {banners[i]});
    Frame(cache, {banners[i]});
    EXPECT_LE(cache.Stats().Bytes, 3 * each);
  }
  got.clear();
  Frame(cache, {banners[0], banners[2], banners[3]}, &got);
  EXPECT_TRUE(got[0] && got[1] && got[2]) << "the three drawn last are kept";
  got.clear();
  Frame(cache, {banners[1]}, &got);
  EXPECT_FALSE(got[0]) << "the least recently drawn went first";
  EXPECT_EQ(cache.Stats().Entries, 3);
  EXPECT_EQ(cache.Stats().MissesThisFrame, 1);
}

TEST(BannerCache, EverythingDrawnInOneFrameStaysEvenPastTheBound) {
  const int64_t each = int64_t{100} * 215 * 4;
  TBannerCache cache(2 * each);
  std::vector<std::shared_ptr<const TBanner>> banners;
  for (uint32_t id = 1; id <= 4; ++id) banners.push_back(PngBanner(id, 100, 90));
  Frame(cache, banners);
  std::vector<std::shared_ptr<TImage>> got;
  Frame(cache, banners, &got);
  for (const auto& image : got) EXPECT_TRUE(image) << "four in sight are four drawn";
  EXPECT_EQ(cache.Stats().Bytes, 4 * each);
  Frame(cache, {banners[3]});
  EXPECT_EQ(cache.Stats().Bytes, 2 * each) << "back within the bound once fewer are in sight";
  EXPECT_EQ(cache.Stats().PeakBytes, 4 * each);
}

// A picture that changed or went since the scan gives its title card, at its
// own card size, and a line that says so.
TEST(Banner, APictureThatNoLongerDecodesGivesItsTitleCard) {
  const std::string png = test::SolidPng(300, 10, 20, 30);
  struct TCase {
    const char* Why;
    std::optional<std::vector<char>> Bytes;
  };
  const std::string other = test::SolidPng(200, 10, 20, 30);
  const TCase cases[] = {
      {"the file is gone", std::nullopt},
      {"garbage in its place", std::vector<char>{'n', 'o', 'p', 'e'}},
      {"another picture of another size", std::vector<char>(other.begin(), other.end())},
      {"cut after its header", std::vector<char>(png.begin(), png.begin() + 60)},
  };
  for (const TCase& c : cases) {
    const auto banner = TBanner::FromFile(77, "Changed Game", {300, 215}, [&] { return c.Bytes; });
    TTitleCards cards;
    std::vector<std::string> lines;
    const auto image = banner->Decode(cards, lines);
    ASSERT_TRUE(image) << c.Why;
    EXPECT_EQ(image->Width(), TitleCardWidth) << c.Why;
    const uint8_t* p = image->Pixels().data();
    EXPECT_EQ((TRgb{p[0], p[1], p[2]}), TitleCardColour(77)) << c.Why;
    EXPECT_EQ(lines, std::vector<std::string>{"The header image of 77 cannot be read any more: shown as a title card"})
        << c.Why;
    lines.clear();
    EXPECT_EQ(banner->Decode(cards, lines)->Width(), TitleCardWidth) << c.Why;
    EXPECT_TRUE(lines.empty()) << "said once: " << c.Why;
  }
  const auto fine = TBanner::FromFile(77, "Game", {300, 215}, [&] { return std::vector<char>(png.begin(), png.end()); });
  TTitleCards cards;
  std::vector<std::string> lines;
  EXPECT_EQ(fine->Decode(cards, lines)->Width(), 300);
  EXPECT_TRUE(lines.empty());
}

class LazyStrip : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureStarted();
    CreateScanGlobals();
    TSteamApp::DeleteGameList();
    StoreSettings = TStoreSettings{};
    StoreSettings.Offline = true;
    SteamPath = Root / "Steam";
    Root.MakeDir("Steam/steamapps");
  }
  void TearDown() override {
    TSteamApp::DeleteGameList();
    StoreSettings = TStoreSettings{};
  }
  void Install(int appId, const std::string& picture) {
    Root.Write("Steam/steamapps/appmanifest_" + std::to_string(appId) + ".acf",
               test::Manifest(std::to_string(appId), "Game " + std::to_string(appId)));
    Root.Write(PicturePath(appId), picture);
  }
  static std::string PicturePath(int appId) {
    return "Steam/appcache/librarycache/" + std::to_string(appId) + "/header.jpg";
  }
  std::string Scan() {
    testing::internal::CaptureStdout();
    CreateSteamList(TestSettings.Pick);
    return testing::internal::GetCapturedStdout();
  }
  test::TTempDir Root;
};

// The scan keeps where each picture lives; the strip reads it when it draws
// it. One replaced by garbage, one removed and one of another size are drawn
// as their title cards, each said once, and nothing crashes.
TEST_F(LazyStrip, PicturesChangedAfterTheScanAreDrawnAsTitleCards) {
  for (int id = 1; id <= 5; ++id) Install(id, test::SolidPng(460, 200, uint8_t(40 * id), 0));
  Scan();
  ASSERT_EQ(GameList.size(), 5u);
  SetColor(255, 255, 255);
  StripOffset = 0;
  test::DrawStripUntilReady();
  // What changes on disk shows once the pictures are made again (as after
  // they left the cache).
  Root.Write(PicturePath(2), "this is no picture at all");
  std::filesystem::remove(Root / PicturePath(3));
  Root.Write(PicturePath(4), test::SolidPng(300, 0, 0, 255));
  StripBanners().Clear();
  testing::internal::CaptureStdout();
  test::DrawStripUntilReady();
  const std::string printed = testing::internal::GetCapturedStdout();
  const auto frame = test::FrameRgb();
  for (TAppId id = 1; id <= 5; ++id) {
    const bool changed = id >= 2 && id <= 4;
    const std::string line = "The header image of " + std::to_string(id) + " cannot be read any more: shown as a title card";
    EXPECT_EQ(printed.find(line) != std::string::npos, changed) << printed;
    // Near the corner of the banner's place in the strip.
    int x = -1;
    for (const auto& app : GameList)
      if (app->AppID == id) x = app->PosX + 3;
    const TRgb card = TitleCardColour(uint32_t(id));
    const uint32_t expected = changed ? uint32_t(card.R) << 16 | uint32_t(card.G) << 8 | card.B
                                      : 200u << 16 | uint32_t(40 * id) << 8;
    EXPECT_EQ(At(frame, x, 103), expected) << id;
  }
}

// More games than the old all-at-once decoding had room for (3,000 headers
// of 460 x 215 are 1.1 GiB of pixels): every one joins, and however far the
// strip scrolls, the pixels in memory stay within the cache's bound.
TEST_F(LazyStrip, ALibraryLargerThanMemoryWouldHoldDecodedStaysBounded) {
  constexpr int Games = 3000;
  const std::string picture = test::SolidPng(460, 90, 60, 30);
  for (int id = 1; id <= Games; ++id) Install(id, picture);
  Scan();
  ASSERT_EQ(GameList.size(), size_t(Games));
  EXPECT_EQ(StripWidth, Games * 138);
  const int64_t before = PictureBytesInUse();
  int64_t most = 0;
  for (double offset = 0; offset > -StripWidth; offset -= 4000) {
    StripOffset = offset;
    test::DrawStripUntilReady();
    most = std::max(most, PictureBytesInUse() - before);
    ASSERT_EQ(At(test::FrameRgb(), 60, 130), 0x5A3C1Eu) << "a banner drawn from its pixels at " << offset;
  }
  // Past the bound by what one frame shows at most (pictures in sight stay).
  EXPECT_LE(most, TBannerCache::DefaultBytes + 8 * 460 * 215 * 4);
  EXPECT_LE(StripBanners().Stats().Bytes, TBannerCache::DefaultBytes + 8 * 460 * 215 * 4);
  EXPECT_GT(StripBanners().Stats().Made, 100);
}

} // namespace
} // namespace vorlamix
