#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

#include <fmt/format.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>

// After jpeglib.h, whose configuration decides the numbers of the messages.
#include <jerror.h>

#include "platform/media/formats.h"

namespace media {
namespace {

constexpr int ExifMarker = JPEG_APP0 + 1;
constexpr unsigned MaxMarkerLength = 0xffff;
/// Cameras write about ten. Thousands are a way to make a small file take minutes.
constexpr int MaxScans = 256;
/// From this quality on, colour keeps the full resolution.
constexpr int FullChromaQuality = 90;

/// Turns the library's failures, which must not return to it, into a false answer.
class ErrorTrap : public jpeg_error_mgr {
 public:
  ErrorTrap() {
    jpeg_std_error(this);
    error_exit = Escape;
    emit_message = [](j_common_ptr codec, int) {
      if (MeansLostPixels(codec->err->msg_code)) Escape(codec);
    };
  }

  /// A failure jumps out of `calls`, so they must hold nothing that has a destructor.
  template <class Calls>
  bool Run(const Calls& calls) {
    if (setjmp(_escape)) return false;
    calls();
    return true;
  }

  [[noreturn]] static void Escape(j_common_ptr codec) {
    std::longjmp(static_cast<ErrorTrap*>(codec->err)->_escape, 1);
  }

 private:
  /// The library would go on with grey. Its other warnings are about quirks of sound files.
  static bool MeansLostPixels(int message) {
    return message == JWRN_JPEG_EOF || message == JWRN_HIT_MARKER ||
           message == JWRN_HUFF_BAD_CODE || message == JWRN_ARITH_BAD_CODE ||
           message == JWRN_MUST_RESYNC;
  }

  std::jmp_buf _escape;
};

/// The orientation in the contents of an EXIF segment, if it has a valid one.
std::optional<int> ExifOrientation(ByteSpan segment) {
  const std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(
      exif_data_new_from_data(segment.data(), static_cast<unsigned>(segment.size())),
      exif_data_unref);
  if (!exif) return std::nullopt;
  const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < sizeof(ExifShort)) {
    return std::nullopt;
  }
  const int code = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return code >= 1 && code <= 8 ? std::optional(code) : std::nullopt;
}

/// Each pixel holds cyan, magenta, yellow and black on entry.
void ConvertInksToRgb(Picture& picture, bool storedInverted) {
  const auto light = [&](std::uint8_t ink) { return storedInverted ? ink : 255 - ink; };
  for (Rgba8& pixel : picture.pixels) {
    const auto channel = [&, white = light(pixel.a)](std::uint8_t ink) {
      return static_cast<std::uint8_t>((light(ink) * white + 127) / 255);
    };
    pixel = {channel(pixel.r), channel(pixel.g), channel(pixel.b), 255};
  }
}

class Decoder {
 public:
  Decoder() { _jpeg.err = &_trap; }
  ~Decoder() { jpeg_destroy_decompress(&_jpeg); }

  bool ReadHeader(ByteSpan file) {
    return _trap.Run([&] {
      jpeg_create_decompress(&_jpeg);
      jpeg_mem_src(&_jpeg, file.data(), file.size());
      jpeg_save_markers(&_jpeg, ExifMarker, MaxMarkerLength);
      jpeg_read_header(&_jpeg, TRUE);
    });
  }

  PictureInfo Info() const {
    return {.format = PictureFormat::Jpeg,
            .size = IVec2(_jpeg.image_width, _jpeg.image_height),
            .orientation = Orientation()};
  }

  std::optional<Picture> ReadPixels(int divisor) {
    if (!detail::IsAcceptableSize(_jpeg.image_width, _jpeg.image_height)) return std::nullopt;
    const bool inks = _jpeg.jpeg_color_space == JCS_CMYK || _jpeg.jpeg_color_space == JCS_YCCK;
    _jpeg.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    _jpeg.scale_num = 1;
    _jpeg.scale_denom = std::max(divisor, 1);
    _jpeg.progress = &_scanLimit;
    if (!_trap.Run([&] { jpeg_start_decompress(&_jpeg); })) return std::nullopt;

    Picture picture(static_cast<int>(_jpeg.output_width), static_cast<int>(_jpeg.output_height));
    const bool whole = _trap.Run([&] {
      for (int y = picture.height - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<JSAMPLE*>(picture.Row(y).data());
        jpeg_read_scanlines(&_jpeg, &row, 1);
      }
    });
    if (!whole) return std::nullopt;
    if (inks) ConvertInksToRgb(picture, _jpeg.saw_Adobe_marker);
    return picture;
  }

 private:
  int Orientation() const {
    for (const auto* marker = _jpeg.marker_list; marker; marker = marker->next) {
      if (const auto code = ExifOrientation({marker->data, marker->data_length})) return *code;
    }
    return 1;
  }

  static void LimitScans(j_common_ptr codec) {
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > MaxScans) {
      ErrorTrap::Escape(codec);
    }
  }

  ErrorTrap _trap;
  jpeg_progress_mgr _scanLimit{.progress_monitor = LimitScans};
  jpeg_decompress_struct _jpeg{};
};

/// Gathers the compressed file in memory of its own, which a failure part of the way through frees
/// like any other. The library's memory destination would free its first block when it grew, and
/// only name the new one at the end: a failure in between left the caller the freed block.
class FileDestination : public jpeg_destination_mgr {
 public:
  FileDestination()
      : jpeg_destination_mgr{
            .init_destination = Begin, .empty_output_buffer = Grow, .term_destination = End} {}

  Bytes Take() { return std::move(_file); }

 private:
  static constexpr std::size_t FirstSize = 1 << 16;

  static FileDestination& Of(j_compress_ptr codec) {
    return *static_cast<FileDestination*>(codec->dest);
  }

  static void Begin(j_compress_ptr codec) { Of(codec).Reserve(codec, FirstSize); }

  /// The library has filled what it was offered.
  static boolean Grow(j_compress_ptr codec) {
    FileDestination& self = Of(codec);
    self.Reserve(codec, 2 * self._file.size());
    return TRUE;
  }

  static void End(j_compress_ptr codec) {
    FileDestination& self = Of(codec);
    self._file.resize(self._file.size() - self.free_in_buffer);
    self._file.shrink_to_fit();  // Files are kept, in caches among other places.
  }

  /// Grows the file to `size` and offers what lies past the bytes written. No exception may cross
  /// the library, so running out of memory is its own failure.
  void Reserve(j_compress_ptr codec, std::size_t size) {
    const std::size_t written = _file.size();
    bool grown = true;
    try {
      _file.resize(size);
    } catch (const std::bad_alloc&) {
      grown = false;
    }
    if (!grown) ERREXIT1(codec, JERR_OUT_OF_MEMORY, 0);
    next_output_byte = _file.data() + written;
    free_in_buffer = _file.size() - written;
  }

  Bytes _file;
};

class Encoder {
 public:
  Encoder() { _jpeg.err = &_trap; }
  ~Encoder() { jpeg_destroy_compress(&_jpeg); }

  std::optional<Bytes> Encode(const Picture& picture, int quality) {
    const bool done = _trap.Run([&] {
      Start(picture.Size(), quality);
      for (int y = picture.height - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<JSAMPLE*>(const_cast<Rgba8*>(picture.Row(y).data()));
        jpeg_write_scanlines(&_jpeg, &row, 1);
      }
      jpeg_finish_compress(&_jpeg);
    });
    return done ? std::optional(_destination.Take()) : std::nullopt;
  }

 private:
  void Start(IVec2 size, int quality) {
    jpeg_create_compress(&_jpeg);
    _jpeg.dest = &_destination;
    _jpeg.image_width = size.x;
    _jpeg.image_height = size.y;
    _jpeg.input_components = sizeof(Rgba8);
    _jpeg.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&_jpeg);
    jpeg_set_quality(&_jpeg, quality, TRUE);
    if (quality >= FullChromaQuality) {
      _jpeg.comp_info[0].h_samp_factor = _jpeg.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&_jpeg, TRUE);
  }

  ErrorTrap _trap;
  FileDestination _destination;
  jpeg_compress_struct _jpeg{};
};

}  // namespace

std::optional<PictureInfo> detail::ReadJpegInfo(ByteSpan file) {
  Decoder decoder;
  return decoder.ReadHeader(file) ? std::optional(decoder.Info()) : std::nullopt;
}

std::optional<Picture> DecodeJpegReduced(ByteSpan file, int divisor) {
  Decoder decoder;
  return decoder.ReadHeader(file) ? decoder.ReadPixels(divisor) : std::nullopt;
}

Bytes EncodeJpeg(const Picture& picture, int quality) {
  if (auto file = Encoder().Encode(picture, quality)) return std::move(*file);
  throw std::invalid_argument(
      fmt::format("A picture of {} x {} pixels cannot be a JPEG", picture.width, picture.height));
}

}  // namespace media
