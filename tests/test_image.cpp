#include "platform/Image.h"
#include "platform/Stream.h"

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

const std::string Images = VX_FIXTURES "/images/";

std::vector<uint8_t> Pixel(const TImage& image, int x, int y) {
  const auto* p = image.Pixels().data() + (size_t(y) * image.Width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

using P = std::vector<uint8_t>;

class OpaqueFormats : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Images, OpaqueFormats,
                         ::testing::Values("black_left.png", "black_left.jpg", "black_left.bmp", "black_left.tga",
                                           "black_left_rle.tga"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_P(OpaqueFormats, PureBlackBecomesTransparent) {
  const auto image = LoadImage(Images + GetParam());
  ASSERT_TRUE(image) << GetParam() << " did not decode";
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 16);
  EXPECT_EQ(Pixel(*image, 0, 0), (P{0, 0, 0, 0}));
  EXPECT_EQ(Pixel(*image, 3, 15), (P{0, 0, 0, 0})) << "rows are top to bottom";
  const P white = Pixel(*image, 12, 8);
  EXPECT_GE(white[0], 250);
  EXPECT_EQ(white[3], 255);
}

TEST(Image, AlphaChannelIsKeptAndBlackIsNotMasked) {
  const auto image = LoadImage(Images + "alpha_kept.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixel(*image, 0, 0), (P{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(*image, 15, 3), (P{0, 0, 255, 128}));
}

TEST(Image, OversizedOrBrokenDataGivesNoImage) {
  for (const char* file : {"too_wide.png", "too_many_pixels.png", "not_a_picture.png"})
    EXPECT_FALSE(LoadImage(Images + file)) << file;
  EXPECT_FALSE(LoadImage(Images + "no_such_file.png"));
  const std::vector<uint8_t> truncated = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  EXPECT_FALSE(DecodeImage(truncated));
}

TEST(Image, SavedPngReadsBackUnchanged) {
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 0, 0, 0, 255, 1, 2, 3, 4, 200, 100, 50, 0};
  const std::string file = ::testing::TempDir() + "roundtrip.png";
  ASSERT_TRUE(SavePng(file, 2, 2, rgba));
  const auto image = LoadImage(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Pixels(), rgba);
}

} // namespace
} // namespace vorlamix
