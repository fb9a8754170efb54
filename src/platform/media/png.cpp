/*
 * Reads and writes PNG through libpng's simplified interface, with pixels as 8-bit RGBA and the
 * bottom row first in memory. Both readers begin with ReadHeader; decoding then checks the size,
 * sets the output format and finishes the read on the same image object. Readers answer bad data
 * with nothing, while the encoder throws.
 */
#include <stdexcept>

#include <fmt/format.h>
#include <png.h>

#include "platform/media/formats.h"

namespace media {
namespace {

// Ties libpng's working state to a scope, so early returns and exceptions release it. The library
// needs the version set and the other fields zero before its first call, which the initializer
// does.
struct PngImage : png_image {
  PngImage() : png_image{.version = PNG_IMAGE_VERSION} {}
  ~PngImage() { png_image_free(this); }

  bool ReadHeader(ByteSpan file) {
    return png_image_begin_read_from_memory(this, file.data(), file.size());
  }
  /// A negative stride tells the library that the bottom row comes first.
  png_int_32 BottomUpStride() const { return -static_cast<png_int_32>(width * sizeof(Rgba8)); }
};

}  // namespace

std::optional<PictureInfo> detail::ReadPngInfo(ByteSpan file) {
  PngImage image;
  if (!image.ReadHeader(file)) return std::nullopt;
  return PictureInfo{.format = PictureFormat::Png,
                     .size = IVec2(image.width, image.height),
                     .hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0};
}

std::optional<Picture> detail::DecodePng(ByteSpan file) {
  PngImage image;
  // The size is checked before Picture allocates its pixels, since a tiny file can declare a huge
  // image.
  if (!image.ReadHeader(file) || !IsAcceptableSize(image.width, image.height)) return std::nullopt;
  // Setting the format between header and pixels makes libpng convert grey, palette or opaque
  // images to RGBA.
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;  // Else deep pictures count as linear, and turn pale.

  Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), image.BottomUpStride(),
                             nullptr)) {
    return std::nullopt;
  }
  return picture;
}

Bytes EncodePng(const Picture& picture) {
  if (picture.IsEmpty()) throw std::invalid_argument("An empty picture cannot be a PNG");
  PngImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;

  // This is an upper bound for the compressed file. The write puts the true length into size, and
  // the buffer is then cut to it.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  Bytes file(size);
  if (!png_image_write_to_memory(&image, file.data(), &size, false, picture.pixels.data(),
                                 image.BottomUpStride(), nullptr)) {
    throw std::runtime_error(fmt::format("Cannot encode a PNG: {}", image.message));
  }
  file.resize(size);
  file.shrink_to_fit();
  return file;
}

}  // namespace media
