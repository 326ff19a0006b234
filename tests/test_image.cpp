/*
 * Tests decoding, probing and saving of pictures, using fixture files and small files built byte
 * by byte. LoadImage and DecodeImage give a picture of four-byte RGBA pixels or null, and
 * ProbeImage gives only the size; where a test passes a TDecodeResult, it tells a picture that is
 * too large from data that is no picture. The tests hold the two paths against each other, so that
 * a probe accepts and refuses sizes as a decode does. PictureBytesInUse is a running total and is
 * compared with a value taken at the start of its test.
 */
#include "platform/Image.h"
#include "platform/Stream.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace vorlamix {
namespace {

const std::string Images = VX_FIXTURES "/images/";

std::vector<uint8_t> Pixel(const TImage& image, int x, int y) {
  // Rows follow each other without gaps, four bytes to a pixel: in a picture 16 wide, (3, 15)
  // starts at (15 * 16 + 3) * 4 = 972. Nothing checks the range, so x and y must lie inside the
  // picture.
  const auto* p = image.Pixels().data() + (size_t(y) * image.Width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

using P = std::vector<uint8_t>;

class OpaqueFormats : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Images, OpaqueFormats,
                         ::testing::Values("black_left.png", "black_left.jpg", "black_left.bmp", "black_left.tga",
                                           "black_left_rle.tga"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so black_left.png becomes black_left_png. The names must also
                           // differ from each other, which the extensions see to.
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
  // Not an exact 255, because JPEG is lossy and the same check runs for all the formats.
  EXPECT_GE(white[0], 250);
  EXPECT_EQ(white[3], 255);
}

TEST(Image, AlphaChannelIsKeptAndBlackIsNotMasked) {
  const auto image = LoadImage(Images + "alpha_kept.png");
  ASSERT_TRUE(image);
  // The same opaque black that the formats without alpha turn transparent; here the file's own
  // alpha decides.
  EXPECT_EQ(Pixel(*image, 0, 0), (P{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(*image, 15, 3), (P{0, 0, 255, 128}));
}

TEST(Image, OversizedOrBrokenDataGivesNoImage) {
  for (const char* file : {"too_wide.png", "too_many_pixels.png", "not_a_picture.png"})
    EXPECT_FALSE(LoadImage(Images + file)) << file;
  EXPECT_FALSE(LoadImage(Images + "no_such_file.png"));
  // The start of a JPEG, cut in the middle of the length of its first segment.
  const std::vector<uint8_t> truncated = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  EXPECT_FALSE(DecodeImage(truncated));
}

TEST(Image, SavedPngReadsBackUnchanged) {
  // Four pixels chosen to show a change: opaque black must not be masked on reading back, 1, 2, 3
  // at alpha 4 would suffer from premultiplying, and the last must keep its colour although its
  // alpha is 0.
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 0, 0, 0, 255, 1, 2, 3, 4, 200, 100, 50, 0};
  const test::TTempDir dir;
  const std::string file = dir / "roundtrip.png";
  ASSERT_TRUE(SavePng(file, 2, 2, rgba));
  const auto image = LoadImage(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Pixels(), rgba);
}

// An uncompressed true-colour TGA, top-down rows, from BGR pixel bytes.
std::vector<uint8_t> Tga(int w, int h, const std::vector<uint8_t>& bgr, uint8_t type = 2) {
  // The 18-byte TGA header. Width and height are 16 bits, low byte first, so 16385 is stored as 1,
  // 64. The last two bytes are 24 bits per pixel and the flag for rows from the top. Type 2 is
  // uncompressed, 10 run-length, and for the latter the caller passes packets in place of plain
  // pixels.
  std::vector<uint8_t> out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
                              24, 0x20};
  out.insert(out.end(), bgr.begin(), bgr.end());
  return out;
}

TEST(Image, OnlyPureBlackIsMaskedInEachChannel) {
  // (0,0,1), (0,1,0), (1,0,0), (0,0,255) and (0,0,0), stored as BGR.
  const auto image = DecodeImage(Tga(5, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixel(*image, 0, 0), (P{0, 0, 1, 255}));
  EXPECT_EQ(Pixel(*image, 1, 0), (P{0, 1, 0, 255}));
  EXPECT_EQ(Pixel(*image, 2, 0), (P{1, 0, 0, 255}));
  EXPECT_EQ(Pixel(*image, 3, 0), (P{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(*image, 4, 0), (P{0, 0, 0, 0}));
}

// The size claimed by each format's header is checked against the limits
// before any pixel is decoded.
TEST(Image, HeaderSizesAreCheckedInEveryFormat) {
  struct TCase {
    std::string name;
    std::vector<uint8_t> bytes;
    TDecodeResult expected;
  };
  auto jpegOfHeight = [](int height) {
    std::string bytes = test::ReadWholeFile(Images + "black_left.jpg");
    // Finds the frame header of a baseline JPEG. After the two marker bytes come two of length and
    // one of precision, so the height is at offsets 5 and 6, high byte first.
    const size_t sof = bytes.find("\xFF\xC0");
    bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  auto bmp = [](int32_t w, int32_t h) {
    // A 14-byte file header and a 40-byte info header with no pixel data after them, so a refusal
    // as too large can only come from the header.
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B', b[1] = 'M', b[14] = 40;
    // Both sizes are written low byte first. A negative height means rows from the top; the cast
    // to unsigned keeps its two's complement bits, so -16385 has to be measured by its absolute
    // value.
    for (int i = 0; i < 4; ++i) b[18 + i] = uint8_t(uint32_t(w) >> (8 * i)), b[22 + i] = uint8_t(uint32_t(h) >> (8 * i));
    b[26] = 1, b[28] = 24;
    return b;
  };
  // A side of 16384 is still accepted and 16385 is one too many. The TGA cases bring all their
  // pixel bytes, 16385 * 3 = 49155, because without them they would be refused as no picture
  // instead. Writing 16 into the JPEG, its real height, shows that the patching itself does no
  // damage.
  const TCase cases[] = {
      {"jpeg 16385 tall", jpegOfHeight(16385), TDecodeResult::TooLarge},
      {"jpeg 16 tall", jpegOfHeight(16), TDecodeResult::Ok},
      {"bmp 16385 wide", bmp(16385, 1), TDecodeResult::TooLarge},
      {"bmp 16385 tall, top-down", bmp(1, -16385), TDecodeResult::TooLarge},
      {"tga 16385 wide", Tga(16385, 1, std::vector<uint8_t>(16385 * 3)), TDecodeResult::TooLarge},
      {"tga 1 x 16385", Tga(1, 16385, std::vector<uint8_t>(16385 * 3)), TDecodeResult::TooLarge},
      {"tga 1 x 16384", Tga(1, 16384, std::vector<uint8_t>(16384 * 3)), TDecodeResult::Ok},
  };
  for (const TCase& c : cases) {
    TDecodeResult result = TDecodeResult::Ok, probed = TDecodeResult::Ok;
    const auto image = DecodeImage(c.bytes, {}, &result);
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(image != nullptr, c.expected == TDecodeResult::Ok) << c.name;
    // The header alone says the same, without the pixels.
    const auto size = ProbeImage(c.bytes, {}, &probed);
    EXPECT_EQ(probed, c.expected) << c.name;
    // Refused cases have no sizes to compare; the checks above have already covered them.
    if (image && size) {
      EXPECT_EQ(*size, (TImageSize{image->Width(), image->Height()})) << c.name;
    }
  }
  EXPECT_FALSE(LoadImage(Images + "too_tall.png")) << "1 x 16385";
}

TEST(Image, RunLengthTgaMustCoverItsSizeBeforeAnythingIsAllocated) {
  // 18 bytes claiming 16384 x 4096 in run-length form: refused as no picture
  // before its size is even weighed against a limit of 1 pixel.
  TDecodeResult result = TDecodeResult::Ok;
  EXPECT_FALSE(DecodeImage(Tga(16384, 4096, {}, 10), {MaxImageSide, 1}, &result));
  // TooLarge here would mean that the size was weighed first, as 16384 * 4096 pixels are far above
  // the limit of 1.
  EXPECT_EQ(result, TDecodeResult::NotAPicture);
  EXPECT_FALSE(ProbeImage(Tga(16384, 4096, {}, 10), {MaxImageSide, 1}, &result));
  EXPECT_EQ(result, TDecodeResult::NotAPicture);
  // One packet repeating one pixel 128 times covers 128 pixels.
  const auto image = DecodeImage(Tga(128, 1, {0xFF, 10, 20, 30}, 10));
  ASSERT_TRUE(image);
  // In the packet byte 0xFF the high bit means repeat and the low seven bits hold the count less
  // one, 127 + 1 = 128. Pixel 127 is therefore the last one covered, its BGR bytes 10, 20, 30
  // turned into RGB.
  EXPECT_EQ(Pixel(*image, 127, 0), (P{30, 20, 10, 255}));
}

TEST(Image, Os2BitmapsWithTheirShortHeaderDecode) {
  // 14-byte file header, 12-byte core header (16-bit sizes), 2 x 2 at 24 bits,
  // rows bottom-up and padded to 4 bytes.
  const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0,  // file header
                                    12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0,             // core header
                                    255, 0, 0, 0, 255, 0, 0, 0,                       // bottom row: blue, green
                                    0, 0, 255, 255, 255, 255, 0, 0};                  // top row: red, white
  // The pixels start at 14 + 12 = 26, the offset given in the file header. A row has 2 * 3 = 6
  // bytes of colour and two of padding; reading on without skipping those would shift the second
  // row.
  const auto image = DecodeImage(bmp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 2);
  EXPECT_EQ(image->Height(), 2);
  // The row stored last is the top one, so red and white are found at y 0 and blue at y 1.
  EXPECT_EQ(Pixel(*image, 0, 0), (P{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(*image, 1, 0), (P{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(*image, 0, 1), (P{0, 0, 255, 255}));
}

TEST(Image, AJpegWithHundredsOfScansIsRefused) {
  // 16 x 16, its last scan repeated 300 times (make_many_scans.py).
  EXPECT_FALSE(LoadImage(Images + "many_scans.jpg"));
}

TEST(Image, BytesInUseAreCountedWhilePicturesLiveAndProbingCountsNothing) {
  // Only differences from this value are checked, so pictures alive elsewhere do not matter.
  const int64_t before = PictureBytesInUse();
  const auto bytes = Tga(100, 10, std::vector<uint8_t>(100 * 10 * 3, 7));
  EXPECT_EQ(ProbeImage(bytes), (TImageSize{100, 10}));
  EXPECT_EQ(PictureBytesInUse(), before) << "a probe makes no pixels";
  auto first = DecodeImage(bytes);
  ASSERT_TRUE(first);
  // 100 * 10 pixels at four bytes each: the decoded RGBA size counts, not the 3000 bytes of BGR in
  // the file.
  EXPECT_EQ(PictureBytesInUse(), before + 4000);
  TDecodeResult result = TDecodeResult::Ok;
  // The limit is 999 pixels and the picture has 1000.
  EXPECT_FALSE(DecodeImage(bytes, {MaxImageSide, 999}, &result));
  EXPECT_EQ(result, TDecodeResult::TooLarge);
  EXPECT_EQ(PictureBytesInUse(), before + 4000) << "a refused picture counts nothing";
  // Drops the only owner, which frees the pixels and takes their 4000 bytes off the total.
  first.reset();
  EXPECT_EQ(PictureBytesInUse(), before);
}

// A picture proves what it is by its header; pixel data damaged after the
// header shows only when it is decoded.
TEST(Image, TheProbeReadsOnlyTheHeader) {
  struct TCase {
    const char* Name;
    size_t Cut; // bytes kept of the file: its header and a little of the pixel data
    bool ProbedAfterCut;
  };
  // For the PNG, 45 bytes keep the signature, the header chunk and the first 12 bytes of IDAT. For
  // the TGA, 60 bytes leave at most 42 after its header, too few for 16 * 16 = 256 uncompressed
  // pixels.
  const TCase cases[] = {
      {"black_left.png", 45, true},  // IDAT begins at 33
      {"black_left.bmp", 60, true},
      {"black_left.jpg", 625, true}, // the start of scan at 609
      // A TGA's header is only believed when the data can cover its pixels.
      {"black_left.tga", 60, false},
  };
  for (const TCase& c : cases) {
    const std::string whole = test::ReadWholeFile(Images + c.Name);
    const std::vector<uint8_t> bytes(whole.begin(), whole.end());
    const auto image = DecodeImage(bytes);
    ASSERT_TRUE(image) << c.Name;
    // The whole file is decoded first to supply the size that the probe must match.
    EXPECT_EQ(ProbeImage(bytes), (TImageSize{image->Width(), image->Height()})) << c.Name;
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(c.Cut));
    EXPECT_EQ(ProbeImage(cut).has_value(), c.ProbedAfterCut) << c.Name;
  }
  const auto cutPng = test::ReadWholeFile(Images + "black_left.png").substr(0, 45);
  // DecodeImage gets a view of the bytes in cutPng, which is why the cut text is kept in a
  // variable.
  EXPECT_FALSE(DecodeImage({reinterpret_cast<const uint8_t*>(cutPng.data()), cutPng.size()}))
      << "the pixels of a cut picture do not decode";
  EXPECT_FALSE(ProbeImage(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
  const std::string tooWide = test::ReadWholeFile(Images + "too_wide.png");
  // The header itself is intact here; the probe refuses it for its size, under the default limits.
  EXPECT_FALSE(ProbeImage(std::vector<uint8_t>(tooWide.begin(), tooWide.end())));
}

} // namespace
} // namespace vorlamix
