#include "platform/Image.h"

#include "platform/FileSys.h"
#include "platform/Stream.h"

#include <SDL.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorlamix {

#if defined(__GLIBC__)
// Decoded pictures are large and live only until their first draw turns them
// into textures. Giving each its own mapping returns that memory to the
// system when it is freed; glibc's default would keep it in the heap of the
// scan thread, doubling the program's size with 500 banners.
[[maybe_unused]] static const int PictureMappingThreshold = mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif

void ReleaseTexture(void* texture); // Graphics.cpp: destroys it on the main thread
void* CreateTexture(int width, int height, const uint8_t* rgba);

namespace {

std::atomic<int64_t> BytesInUse{0};

// A progressive JPEG may hold any number of scans, each a pass over the whole
// picture; real ones have about ten.
constexpr int MaxJpegScans = 100;

// The size check of one decode and the count of its bytes in use, which goes
// back unless the finished picture takes it over.
class TDecodeGate {
public:
  TDecodeGate(const TImageLimits& limits, TDecodeResult* result) : Limits(limits), Result(result) {}
  ~TDecodeGate() {
    if (Claimed) BytesInUse -= Claimed;
  }
  TDecodeGate(const TDecodeGate&) = delete;
  TDecodeGate& operator=(const TDecodeGate&) = delete;

  // Whether a w x h picture may be decoded; counts its bytes when it may.
  bool Allow(int64_t w, int64_t h) {
    if (!Fits(w, h)) return Fail(TDecodeResult::TooLarge);
    Claimed = w * h * 4;
    BytesInUse += Claimed;
    return true;
  }
  // Whether a w x h picture is within the limits, counting nothing.
  bool Fits(int64_t w, int64_t h) const {
    return w > 0 && h > 0 && w <= Limits.MaxSide && h <= Limits.MaxSide && w * h <= Limits.MaxPixels;
  }
  bool Fail(TDecodeResult why) {
    if (Result) *Result = why;
    return false;
  }
  // The claim stays counted after the gate ends; its owner gives it back.
  void Keep() {
    Claimed = 0;
    if (Result) *Result = TDecodeResult::Ok;
  }
  std::shared_ptr<TImage> Finish(int w, int h, std::vector<uint8_t> rgba) {
    Claimed = 0;
    if (Result) *Result = TDecodeResult::Ok;
    return std::make_shared<TImage>(w, h, std::move(rgba), TImage::TCounted{});
  }

private:
  const TImageLimits& Limits;
  TDecodeResult* Result;
  int64_t Claimed = 0;
};

bool AllOpaque(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

void MaskBlack(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0) rgba[i + 3] = 0;
}

std::shared_ptr<TImage> DecodePng(std::span<const uint8_t> bytes, TDecodeGate& gate) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
  if (!gate.Allow(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  if (!hasAlpha) MaskBlack(rgba);
  return gate.Finish(static_cast<int>(image.width), static_cast<int>(image.height), std::move(rgba));
}

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); }

// Called by libjpeg as it goes; ends a picture with too many scans.
void OnJpegProgress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans)
    OnJpegError(info);
}

// Kept free of objects with destructors: a libjpeg error leaves by longjmp.
// Without `rgb`, only the header is read, for the size.
bool DecodeJpegInto(std::span<const uint8_t> bytes, TDecodeGate& gate, std::vector<uint8_t>* rgb, int* width,
                    int* height) {
  jpeg_decompress_struct info{};
  TJpegError error{};
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = OnJpegError;
  error.Manager.output_message = [](j_common_ptr) {};
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = OnJpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!rgb) {
    *width = static_cast<int>(info.image_width);
    *height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
  }
  if (!gate.Allow(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  rgb->resize(size_t(info.output_width) * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb->data() + size_t(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::shared_ptr<TImage> DecodeJpeg(std::span<const uint8_t> bytes, TDecodeGate& gate) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!DecodeJpegInto(bytes, gate, &rgb, &w, &h)) return nullptr;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    rgba[j] = rgb[i];
    rgba[j + 1] = rgb[i + 1];
    rgba[j + 2] = rgb[i + 2];
    rgba[j + 3] = 255;
  }
  MaskBlack(rgba);
  return gate.Finish(w, h, std::move(rgba));
}

int32_t ReadLe32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// The size a BMP header gives. OS/2 bitmaps have a 12-byte header with
// 16-bit sizes; the others 32-bit ones, a negative height meaning top-down
// rows (the height given here is without its sign).
bool BmpSize(std::span<const uint8_t> bytes, int64_t* w, int64_t* h) {
  if (bytes.size() < 26) return false;
  const bool os2 = ReadLe32(bytes.data() + 14) == 12;
  *w = os2 ? bytes[18] | bytes[19] << 8 : ReadLe32(bytes.data() + 18);
  *h = os2 ? bytes[20] | bytes[21] << 8 : ReadLe32(bytes.data() + 22);
  if (*h < 0) *h = -*h;
  return true;
}

std::shared_ptr<TImage> DecodeBmp(std::span<const uint8_t> bytes, TDecodeGate& gate) {
  int64_t w = 0, h = 0;
  if (!BmpSize(bytes, &w, &h) || !gate.Allow(w, h)) return nullptr;
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) return nullptr;
  const bool hasAlpha = loaded->format->Amask != 0;
  SDL_Surface* rgbaSurface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgbaSurface) return nullptr;
  std::vector<uint8_t> rgba(size_t(rgbaSurface->w) * rgbaSurface->h * 4);
  for (int y = 0; y < rgbaSurface->h; ++y)
    std::memcpy(rgba.data() + size_t(y) * rgbaSurface->w * 4,
                static_cast<const uint8_t*>(rgbaSurface->pixels) + size_t(y) * rgbaSurface->pitch, size_t(rgbaSurface->w) * 4);
  const int rw = rgbaSurface->w, rh = rgbaSurface->h;
  SDL_FreeSurface(rgbaSurface);
  if (!hasAlpha) MaskBlack(rgba);
  if (rw != w || rh != h) return nullptr; // the size claimed is the size counted
  return gate.Finish(rw, rh, std::move(rgba));
}

// Truevision TGA: types 2 (true colour), 3 (grey) and their run-length forms
// 10 and 11, at 8, 24 or 32 bits a pixel, without a colour map. The size from
// a header of those, or nothing.
std::optional<TImageSize> TgaSize(std::span<const uint8_t> bytes) {
  if (bytes.size() < 18) return std::nullopt;
  const uint8_t* h = bytes.data();
  const int idLength = h[0], mapType = h[1], type = h[2];
  const int w = h[12] | h[13] << 8, ht = h[14] | h[15] << 8, bpp = h[16];
  const bool grey = type == 3 || type == 11, rle = type == 10 || type == 11;
  if (mapType != 0 || !(type == 2 || type == 3 || type == 10 || type == 11)) return std::nullopt;
  if (grey ? bpp != 8 : (bpp != 24 && bpp != 32)) return std::nullopt;
  const size_t bytesPerPixel = size_t(bpp) / 8, count = size_t(w) * ht, at = 18 + size_t(idLength);
  // The data must be able to cover every pixel before they are allocated: raw,
  // one value each; run-length, at least one packet (a count byte and one
  // value) per 128 pixels.
  const size_t least = rle ? (count + 127) / 128 * (1 + bytesPerPixel) : count * bytesPerPixel;
  if (bytes.size() < at || bytes.size() - at < least) return std::nullopt;
  return TImageSize{w, ht};
}

std::shared_ptr<TImage> DecodeTga(std::span<const uint8_t> bytes, TDecodeGate& gate) {
  if (!TgaSize(bytes)) return nullptr;
  const uint8_t* h = bytes.data();
  const int type = h[2], w = h[12] | h[13] << 8, ht = h[14] | h[15] << 8, bpp = h[16], descriptor = h[17];
  const bool grey = type == 3 || type == 11, rle = type == 10 || type == 11;
  const size_t bytesPerPixel = size_t(bpp) / 8, count = size_t(w) * ht;
  size_t at = 18 + size_t(h[0]);
  if (!gate.Allow(w, ht)) return nullptr;
  std::vector<uint8_t> rgba(count * 4);
  auto put = [&](size_t index, const uint8_t* p) {
    uint8_t* o = rgba.data() + index * 4;
    if (grey) o[0] = o[1] = o[2] = p[0], o[3] = 255;
    else o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = bpp == 32 ? p[3] : 255;
  };
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    bool repeat = false;
    if (rle) {
      if (at >= bytes.size()) return nullptr;
      run = (bytes[at] & 0x7f) + 1u;
      repeat = (bytes[at++] & 0x80) != 0;
    }
    if (i + run > count) return nullptr;
    const size_t need = repeat ? bytesPerPixel : run * bytesPerPixel;
    if (at + need > bytes.size()) return nullptr;
    for (size_t k = 0; k < run; ++k) put(i + k, bytes.data() + at + (repeat ? 0 : k * bytesPerPixel));
    at += need;
    i += run;
  }
  if (!(descriptor & 0x20)) { // stored bottom-up
    for (int y = 0; y < ht / 2; ++y)
      std::swap_ranges(rgba.begin() + ptrdiff_t(y) * w * 4, rgba.begin() + ptrdiff_t(y + 1) * w * 4,
                       rgba.begin() + ptrdiff_t(ht - 1 - y) * w * 4);
  }
  if (bpp != 32) MaskBlack(rgba);
  return gate.Finish(w, ht, std::move(rgba));
}

} // namespace

int64_t PictureBytesInUse() { return BytesInUse.load(); }

// For pictures made in memory (Canvas.cpp): the same size check and count as
// a decode's, kept until the finished picture takes it over.
bool ClaimPictureBytes(int w, int h, const TImageLimits& limits, TDecodeResult* result) {
  TDecodeGate gate(limits, result);
  if (!gate.Allow(w, h)) return false;
  gate.Keep();
  return true;
}
void ReturnPictureBytes(int64_t bytes) { BytesInUse -= bytes; }

TImage::TImage(int width, int height, std::vector<uint8_t> rgba, TCounted)
    : W(width), H(height), Rgba(std::move(rgba)), IsOpaque(AllOpaque(Rgba)) {}

TImage::TImage(int width, int height, std::vector<uint8_t> rgba) : TImage(width, height, std::move(rgba), TCounted{}) {
  BytesInUse += int64_t{W} * H * 4;
}

TImage::~TImage() {
  BytesInUse -= int64_t{W} * H * 4;
  if (Tex) ReleaseTexture(Tex);
}

void* TImage::Texture() {
  if (!Tex && !Rgba.empty()) {
    Tex = CreateTexture(W, H, Rgba.data());
    if (Tex) std::vector<uint8_t>().swap(Rgba);
  }
  return Tex;
}

std::shared_ptr<TImage> DecodeImage(std::span<const uint8_t> bytes, const TImageLimits& limits, TDecodeResult* result) {
  if (result) *result = TDecodeResult::NotAPicture;
  TDecodeGate gate(limits, result);
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return DecodePng(bytes, gate);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, gate);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, gate);
  return DecodeTga(bytes, gate);
}

std::shared_ptr<TImage> LoadImage(std::string_view name) {
  const auto bytes = LoadBytes(name);
  if (!bytes) return nullptr;
  return DecodeImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

std::optional<TImageSize> ProbeImage(std::span<const uint8_t> bytes, const TImageLimits& limits, TDecodeResult* result) {
  if (result) *result = TDecodeResult::NotAPicture;
  TDecodeGate gate(limits, result);
  int64_t w = 0, h = 0;
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    w = image.width;
    h = image.height;
    png_image_free(&image);
  } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    int jw = 0, jh = 0;
    if (!DecodeJpegInto(bytes, gate, nullptr, &jw, &jh)) return std::nullopt;
    w = jw, h = jh;
  } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    if (!BmpSize(bytes, &w, &h)) return std::nullopt;
  } else if (const auto tga = TgaSize(bytes)) {
    w = tga->Width;
    h = tga->Height;
  } else {
    return std::nullopt;
  }
  if (!gate.Fits(w, h)) return gate.Fail(TDecodeResult::TooLarge), std::nullopt;
  if (result) *result = TDecodeResult::Ok;
  return TImageSize{static_cast<int>(w), static_cast<int>(h)};
}

bool SavePng(std::string_view path, int width, int height, std::span<const uint8_t> rgba) {
  if (rgba.size() < size_t(width) * height * 4) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, NativePath(path).c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

} // namespace vorlamix
