/*
 * Checks the JPEG and PNG codec against files made directly with libjpeg and libpng, against its
 * own output, and against cut or altered files. TwoBands builds the rows, and ForeignJpeg and
 * ForeignPng encode them in variants such as CMYK or interlaced. Decoded pictures keep their
 * bottom row first, so the expected top colour is looked up at the highest y. One test runs in a
 * child process, because it limits the memory of the process it is in.
 */
#include "platform/media/picture_codec.h"

#include <cstdio>
#include <fstream>
#include <random>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/matchers.h"

namespace media {
namespace {

using namespace test;

// Both libraries are given this as width and height, and ForeignJpeg also divides by it to find
// the bytes per pixel.
constexpr int Side = 16;

/// Sixteen rows of sixteen pixels: eight rows of `top` above eight of `bottom`.
std::vector<Bytes> TwoBands(const Bytes& top, const Bytes& bottom) {
  std::vector<Bytes> rows(Side);
  for (int y = 0; y < Side; ++y) {
    const Bytes& pixel = y < Side / 2 ? top : bottom;
    for (int x = 0; x < Side; ++x) rows[y].insert(rows[y].end(), pixel.begin(), pixel.end());
  }
  return rows;
}

// The pointers lead into the rows themselves, so the rows must outlive them and must not grow
// meanwhile. Taking a non-const reference keeps a temporary from being passed.
std::vector<std::uint8_t*> Pointers(std::vector<Bytes>& rows) {
  std::vector<std::uint8_t*> pointers;
  pointers.reserve(rows.size());
  for (Bytes& row : rows) pointers.push_back(row.data());
  return pointers;
}

Bytes ForeignJpeg(J_COLOR_SPACE space, std::vector<Bytes> rows, bool progressive = false) {
  jpeg_error_mgr errors;
  jpeg_compress_struct jpeg{.err = jpeg_std_error(&errors)};
  jpeg_create_compress(&jpeg);
  // Has to hold the whole file: when it is full, libjpeg moves on to a buffer of its own, and
  // those bytes would not be in this one.
  Bytes file(4096);
  std::uint8_t* start = file.data();
  unsigned long size = file.size();
  jpeg_mem_dest(&jpeg, &start, &size);
  jpeg.image_width = jpeg.image_height = Side;
  // A row of 48 bytes over 16 pixels gives 3 components; a grey row of 16 bytes gives 1.
  jpeg.input_components = static_cast<int>(rows[0].size()) / Side;
  jpeg.in_color_space = space;
  // The defaults depend on the input colour space, so that is set before. Quality and progression
  // come after, or the defaults would overwrite them.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 100, TRUE);
  if (progressive) jpeg_simple_progression(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  jpeg_write_scanlines(&jpeg, Pointers(rows).data(), Side);
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  // Finishing has stored the true length in size, so the unused tail of the buffer is dropped
  // here.
  file.resize(size);
  return file;
}

/// Its palette, if it has one, is red, then half-transparent blue.
Bytes ForeignPng(int type, int depth, std::vector<Bytes> rows, int interlace = PNG_INTERLACE_NONE) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Captures nothing, since libpng takes a plain function pointer; the file reaches it through the
  // pointer given to png_set_write_fn.
  const auto append = [](png_structp writer, png_bytep bytes, std::size_t count) {
    std::copy_n(bytes, count, std::back_inserter(*static_cast<Bytes*>(png_get_io_ptr(writer))));
  };
  png_set_write_fn(png, &file, append, nullptr);
  png_set_IHDR(png, info, Side, Side, depth, type, interlace, 0, 0);
  // The palette and its transparency must be set before png_write_info, which writes them ahead of
  // the pixels.
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, std::array<png_color, 2>{{{255, 0, 0}, {0, 0, 255}}}.data(), 2);
    png_set_tRNS(png, info, std::array<png_byte, 2>{255, 128}.data(), 2, nullptr);
  }
  png_write_info(png, info);
  // Writes every pass of an interlaced picture by itself, so both kinds share this call.
  png_write_image(png, Pointers(rows).data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

TEST(PictureCodec, ReadsEveryKindOfFileWithItsTopRowLast) {
  const Rgba8 grey{100, 100, 100, 255};
  // The CMYK samples are inverted, with 255 for no ink, so {255, 255, 255, 100} comes out as grey
  // 100. The 16-bit sample {100, 100} is 100 * 257 = 25700 of 65535, which is 100 of 255.
  const struct {
    const char* kind;
    Bytes file;
    Rgba8 top, bottom;
  } cases[] = {
      {"grey JPEG", ForeignJpeg(JCS_GRAYSCALE, TwoBands({100}, {255})), grey, White},
      {"progressive JPEG", ForeignJpeg(JCS_RGB, TwoBands({255, 0, 0}, {0, 0, 255}), true), Red,
       Blue},
      {"CMYK JPEG", ForeignJpeg(JCS_CMYK, TwoBands({255, 0, 0, 255}, {255, 255, 255, 100})), Red,
       grey},
      {"palette PNG", ForeignPng(PNG_COLOR_TYPE_PALETTE, 8, TwoBands({0}, {1})), Red,
       Rgba8{0, 0, 255, 128}},
      {"16-bit PNG", ForeignPng(PNG_COLOR_TYPE_GRAY, 16, TwoBands({100, 100}, {255, 255})), grey,
       White},
      {"interlaced PNG",
       ForeignPng(PNG_COLOR_TYPE_RGB, 8, TwoBands({255, 0, 0}, {0, 255, 0}), PNG_INTERLACE_ADAM7),
       Red, Green},
  };
  for (const auto& [kind, file, top, bottom] : cases) {
    SCOPED_TRACE(kind);
    const auto picture = DecodePicture(file);
    ASSERT_TRUE(picture);
    EXPECT_THAT(picture->At(3, Side - 1), IsColor(top, 3));
    EXPECT_THAT(picture->At(3, 0), IsColor(bottom, 3));
    // Only the palette case has a bottom colour that is not opaque, so it alone must report alpha.
    EXPECT_EQ(ReadPictureInfo(file)->hasAlpha, bottom.a != 255);
  }
}

TEST(PictureCodec, ReadsBackWhatItWrites) {
  Picture picture = Lopsided(50, 34);
  // One translucent pixel shows that PNG keeps alpha, and the colour beneath it, exactly.
  picture.At(1, 2) = {10, 20, 30, 40};
  EXPECT_EQ(DecodePicture(EncodePng(picture)), picture);

  const Bytes jpeg = EncodeJpeg(picture, 90);
  EXPECT_THAT(DecodePicture(jpeg).value(), IsLopsided(6));
  // Reduced sides round up: 50 / 4 = 12.5 becomes 13, and 34 / 4 = 8.5 becomes 9.
  EXPECT_EQ(DecodeJpegReduced(jpeg, 4).value().Size(), IVec2(13, 9));
  EXPECT_THAT(DecodeJpegReduced(jpeg, 4).value(), IsLopsided(6));

  const Picture photo = LoadPortrait(1);
  EXPECT_GT(Psnr(DecodePicture(EncodeJpeg(photo, 98)).value(), photo), 42);
  EXPECT_THROW(EncodeJpeg({}, 90), std::invalid_argument);
  EXPECT_THROW(EncodePng({}), std::invalid_argument);
}

TEST(PictureCodec, AJpegThatRunsOutOfMemoryPartWayIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "The address checker reserves more address space than any limit would leave";
#endif
  // Noise hardly compresses, so its file outgrows several blocks before the memory runs out.
  Picture noise(4000, 3000);
  // The fixed seed gives the same noise, and so the same file size, on each run.
  std::minstd_rand chance(7);
  for (Rgba8& pixel : noise.pixels) {
    const auto bits = static_cast<std::uint32_t>(chance());
    pixel = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), 255};
  }
  // Runs in the child that EXPECT_EXIT starts, so the limit does not touch other tests. Exit code
  // 0 means the encoder threw as expected, 1 that it finished, and 2 that the limit could not be
  // set.
  const auto ranOutOfMemory = [&] {
    long pages = 0;
    // The first number in statm is the size of the whole address space, in pages.
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    // Leaves 24 MiB beyond what is in use, the noise included, without going over the hard limit,
    // which setrlimit would refuse.
    limit.rlim_cur = std::min<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (24 << 20), limit.rlim_max);
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    try {
      EncodeJpeg(noise, 100);
    } catch (const std::invalid_argument&) {
      std::_Exit(0);
    }
    std::_Exit(1);
  };
  EXPECT_EXIT(ranOutOfMemory(), testing::ExitedWithCode(0), "");
}

TEST(PictureCodec, RefusesCutAndOversizedFiles) {
  const Picture photo = Crop(LoadPortrait(), {200, 300}, {64, 64});
  for (const Bytes& file : {EncodeJpeg(photo, 80), EncodePng(photo)}) {
    // The cuts leave nothing, a few bytes, a part of the headers, and three quarters of the file,
    // which ends among the pixels.
    for (const std::size_t size : {0ul, 3ul, 30ul, file.size() * 3 / 4}) {
      EXPECT_FALSE(DecodePicture(ByteSpan(file).first(size))) << size << " of " << file.size();
    }
  }
  EXPECT_FALSE(ReadPictureInfo(AsBytes("GIF89a is another format")));

  Bytes huge = EncodeJpeg(photo, 80);
  // FF C0 opens a baseline frame header. Two marker bytes, two of length and one of precision come
  // before the height and width, hence the 5 and the four bytes filled. Each side then reads as
  // 0xf0f0, or 61680.
  const auto frameHeader = std::ranges::search(huge, Bytes{0xff, 0xc0}).begin();
  std::fill_n(frameHeader + 5, 4, 0xf0);
  EXPECT_EQ(ReadPictureInfo(huge).value().size, IVec2(0xf0f0));
  // The header can still be read, but a picture that large is refused.
  EXPECT_FALSE(DecodePicture(huge));
}

TEST(PictureCodec, TurnsEachOrientationUpright) {
  // Where the stored quarters end up, in reading order.
  const std::vector<Rgba8> upright[] = {
      {Red, Green, Blue, White}, {Green, Red, White, Blue}, {White, Blue, Green, Red},
      {Blue, White, Red, Green}, {Red, Blue, Green, White}, {Blue, Red, White, Green},
      {White, Green, Blue, Red}, {Green, White, Red, Blue},
  };
  const Picture stored = Lopsided(8, 4);
  for (std::uint8_t code = 1; code <= 8; ++code) {
    // As a plain uint8_t the code would be printed as a character.
    SCOPED_TRACE(int{code});
    EXPECT_EQ(ReadPictureInfo(WithOrientation(EncodeJpeg(stored, 80), code))->orientation, code);
    const Picture turned = ApplyOrientation(stored, code);
    // Codes 5 to 8 include a quarter turn, which swaps the sides; a square picture would not show
    // it.
    EXPECT_EQ(turned.Size(), code <= 4 ? IVec2(8, 4) : IVec2(4, 8));
    EXPECT_EQ(Quarters(turned), upright[code - 1]);
  }
  // Orientations run from 1 to 8, and a value outside them counts as upright.
  EXPECT_EQ(ReadPictureInfo(WithOrientation(EncodeJpeg(stored, 80), 9))->orientation, 1);
}

}  // namespace
}  // namespace media
