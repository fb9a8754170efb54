/*
 * Tells what kind of picture a file holds and how it was stored, from its contents and not from
 * its name. GetImageProperties first asks the codec's header reader about JPEG and PNG, and turns
 * to the signature checks of OtherImageType when that finds neither. PickImage stands apart and
 * hands its request on to the desktop.
 */
#include "platform/media/photo_library.h"

#include <stdexcept>

#include "platform/base/files.h"

namespace media {
namespace {

// False for a file too short to hold the text at that place, so callers need no length check of
// their own.
bool StartsWith(ByteSpan file, std::size_t at, std::string_view text) {
  return file.size() >= at + text.size() &&
         std::equal(text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::optional<std::string_view> OtherImageType(ByteSpan file) {
  using namespace std::string_view_literals;
  if (StartsWith(file, 0, "RIFF") && StartsWith(file, 8, "WEBP")) return "image/webp";
  if (StartsWith(file, 0, "GIF87a") || StartsWith(file, 0, "GIF89a")) return "image/gif";
  // The sv suffix keeps the zero bytes: without it "MM\0*" would end at its zero and match every
  // file that begins with MM.
  if (StartsWith(file, 0, "II*\0"sv) || StartsWith(file, 0, "MM\0*"sv)) return "image/tiff";
  if (StartsWith(file, 0, "BM")) return "image/bmp";
  // This family starts with a four-byte box size, so the tag is at byte 4 and the main brand at
  // byte 8.
  if (StartsWith(file, 4, "ftyp")) {
    for (const std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
      if (StartsWith(file, 8, brand)) return "image/heic";
    }
    for (const std::string_view brand : {"mif1", "msf1"}) {
      if (StartsWith(file, 8, brand)) return "image/heif";
    }
  }
  return std::nullopt;
}

ImageProperties GetImageProperties(const Path& file) {
  const std::optional<Bytes> contents = ReadFile(file);
  if (!contents) throw std::runtime_error("There is no file " + file.string());
  const std::optional<PictureInfo> info = ReadPictureInfo(*contents);
  if (!info) {
    const std::optional<std::string_view> other = OtherImageType(*contents);
    if (!other) throw std::runtime_error("No picture is in " + file.string());
    // Its size is known once it is decoded.
    return {.mimeType = std::string(*other)};
  }

  ImageProperties properties{
      .width = info->size.x,
      .height = info->size.y,
      .mimeType = info->format == PictureFormat::Jpeg ? "image/jpeg" : "image/png",
      .exifOrientation = info->orientation,
  };
  // The cast relies on ImageOrientation listing its values in the order of the EXIF codes: 6
  // becomes Rotate90. Any other code leaves Unknown.
  if (info->orientation >= 1 && info->orientation <= 8) {
    properties.orientation = static_cast<ImageOrientation>(info->orientation);
  }
  return properties;
}

void PickImage(std::string title, host::FileAnswer answer) {
  host::CurrentDesktop().ChooseFile({.title = std::move(title), .mimeTypes = {"image/*"}},
                                    std::move(answer));
}

}  // namespace media
