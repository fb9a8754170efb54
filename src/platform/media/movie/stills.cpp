/*
 * Decodes a still picture in memory by the type that its contents show. WebP, BMP, TIFF and GIF go
 * through FFmpeg, and the other recognised types through libheif. Both ways limit the number of
 * pixels and give the rows from the bottom up. A decoder's failure arrives as an empty result or
 * as a std::runtime_error, and DecodeStill turns both into an empty result.
 */
#include "platform/media/movie/stills.h"

#include <cstring>

#include <libheif/heif.h>

#include "platform/media/movie/ffmpeg.h"
#include "platform/media/photo_library.h"

namespace media {
namespace {

// One deleter with an overload for each libheif type, so that every early return below releases
// what was made so far.
struct FreeHeif {
  void operator()(heif_context* context) const { heif_context_free(context); }
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
  void operator()(heif_image* image) const { heif_image_release(image); }
};
template <class T>
using OwnedHeif = std::unique_ptr<T, FreeHeif>;

std::optional<Picture> DecodeHeif(ByteSpan file) {
  const OwnedHeif<heif_context> context(heif_context_alloc());
  // The context goes on reading from `file`, which therefore has to stay in place until the
  // picture is decoded.
  if (heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
    return std::nullopt;
  }
  const OwnedHeif<heif_image_handle> handle(primary);
  const int width = heif_image_handle_get_width(primary);
  const int height = heif_image_handle_get_height(primary);
  // Checked before decoding, so a small file that claims a huge size costs no memory for pixels.
  // The product needs 64 bits: 50000 by 50000 does not fit an int.
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > MaxPicturePixels) {
    return std::nullopt;
  }
  heif_image* decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  const OwnedHeif<heif_image> image(decoded);
  int stride = 0;
  const std::uint8_t* rows =
      heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  // The copy below relies on the size taken from the handle, so a decoded image of another size
  // would be read out of bounds.
  if (!rows || heif_image_get_width(decoded, heif_channel_interleaved) != width ||
      heif_image_get_height(decoded, heif_channel_interleaved) != height) {
    return std::nullopt;
  }
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    // Turns the picture over: of three rows, row 0 goes to row 2. The source advances by its
    // stride, which may be longer than the pixels of a row.
    std::memcpy(picture.Row(height - 1 - y).data(), rows + std::ptrdiff_t{y} * stride,
                static_cast<std::size_t>(width) * sizeof(Rgba8));
  }
  return picture;
}

/// Each of these files is one packet to FFmpeg's decoder for it.
std::optional<AVCodecID> CodecOf(std::string_view mimeType) {
  if (mimeType == "image/webp") return AV_CODEC_ID_WEBP;
  if (mimeType == "image/bmp") return AV_CODEC_ID_BMP;
  if (mimeType == "image/tiff") return AV_CODEC_ID_TIFF;
  if (mimeType == "image/gif") return AV_CODEC_ID_GIF;
  // Leaves the type to libheif in DecodeStill.
  return std::nullopt;
}

std::optional<Picture> DecodeWithFFmpeg(AVCodecID id, ByteSpan file) {
  using ffmpeg::Check;
  const ffmpeg::Owned<AVCodecContext> decoder =
      ffmpeg::NewCodec(Check(avcodec_find_decoder(id), "find the picture's decoder"));
  // Makes FFmpeg refuse larger pictures itself, since their size is not known before it reads the
  // packet.
  decoder->max_pixels = MaxPicturePixels;
  Check(avcodec_open2(decoder.get(), decoder->codec, nullptr), "open the picture's decoder");
  const ffmpeg::Owned<AVPacket> packet = ffmpeg::NewPacket();
  // The decoder may read a little past the end, so it gets a padded copy.
  Check(av_new_packet(packet.get(), static_cast<int>(file.size())), "take memory for the picture");
  std::memcpy(packet->data, file.data(), file.size());
  const ffmpeg::Owned<AVFrame> frame = ffmpeg::NewFrame();
  if (avcodec_send_packet(decoder.get(), packet.get()) < 0) return std::nullopt;
  // Announces the end of the input, so a decoder that holds its frame back releases it. Whether
  // there is one shows in the next call.
  avcodec_send_packet(decoder.get(), nullptr);
  // Received once, so an animation gives its first frame only.
  if (avcodec_receive_frame(decoder.get(), frame.get()) < 0) return std::nullopt;
  ffmpeg::Owned<SwsContext> converter;
  return ffmpeg::ToPicture(*frame, converter);
}

}  // namespace

std::optional<Picture> DecodeStill(ByteSpan file) {
  const std::optional<std::string_view> type = OtherImageType(file);
  // FFmpeg counts a packet's bytes in an int, so a larger size would not survive the cast in
  // DecodeWithFFmpeg.
  if (!type || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::nullopt;
  }
  try {
    if (const std::optional<AVCodecID> codec = CodecOf(*type)) {
      return DecodeWithFFmpeg(*codec, file);
    }
    return DecodeHeif(file);
  } catch (const std::runtime_error&) {
    // Only runtime errors, such as those of Check, mean an unreadable picture; running out of
    // memory still reaches the caller as std::bad_alloc.
    return std::nullopt;
  }
}

}  // namespace media
