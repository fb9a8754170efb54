#include "platform/media/picture_codec.h"

#include "platform/base/files.h"
#include "platform/media/formats.h"

namespace media {
namespace {

/// How the upright picture reads the stored one. Rows count from the bottom in both.
struct Turn {
  bool swapsAxes;
  bool reversesColumns;
  bool reversesRows;
};

constexpr int FirstTurnedOrientation = 2;
constexpr std::array<Turn, 7> Turns{{
    {false, true, false},  // mirrored
    {false, true, true},   // upside down
    {false, false, true},  // upside down and mirrored
    {true, true, true},    // lying on its left side and mirrored
    {true, true, false},   // lying on its left side
    {true, false, false},  // lying on its right side and mirrored
    {true, false, true},   // lying on its right side
}};

}  // namespace

std::optional<PictureInfo> ReadPictureInfo(ByteSpan file) {
  const auto info = detail::ReadJpegInfo(file);
  return info ? info : detail::ReadPngInfo(file);
}

std::optional<Picture> DecodePicture(ByteSpan file) {
  if (auto picture = DecodeJpegReduced(file, 1)) return picture;
  return detail::DecodePng(file);
}

Picture ApplyOrientation(Picture picture, int orientation) {
  if (orientation < FirstTurnedOrientation ||
      orientation >= FirstTurnedOrientation + std::ssize(Turns)) {
    return picture;
  }
  const Turn turn = Turns[orientation - FirstTurnedOrientation];
  Picture upright = turn.swapsAxes ? Picture(picture.height, picture.width)
                                   : Picture(picture.width, picture.height);
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      const IVec2 from = turn.swapsAxes ? IVec2(y, x) : IVec2(x, y);
      upright.At(x, y) = picture.At(turn.reversesColumns ? picture.width - 1 - from.x : from.x,
                                    turn.reversesRows ? picture.height - 1 - from.y : from.y);
    }
  }
  return upright;
}

std::optional<Picture> LoadPicture(const Path& file) {
  const auto contents = ReadFile(file);
  return contents ? DecodePicture(*contents) : std::nullopt;
}

void SavePng(const Picture& picture, const Path& file) { ReplaceFile(file, EncodePng(picture)); }

}  // namespace media
