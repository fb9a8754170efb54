#include "platform/media/photo_library.h"

#include <stdexcept>

#include "platform/base/files.h"

namespace media {

ImageProperties GetImageProperties(const Path& file) {
  const std::optional<Bytes> contents = ReadFile(file);
  if (!contents) throw std::runtime_error("There is no file " + file.string());
  const std::optional<PictureInfo> info = ReadPictureInfo(*contents);
  if (!info) throw std::runtime_error("No picture is in " + file.string());

  ImageProperties properties{
      .width = info->size.x,
      .height = info->size.y,
      .mimeType = info->format == PictureFormat::Jpeg ? "image/jpeg" : "image/png",
      .exifOrientation = info->orientation,
  };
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
