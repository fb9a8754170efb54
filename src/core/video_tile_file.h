// The ".vt" file of an animated thumbnail, as records: its header, then its frames as JPEGs. The
// player is QV::VideoTile; the backend reads the same to check what it stores. Any thread.
#pragma once

#include <vector>

#include "core/describe.h"
#include "core/picture_bounds.h"

namespace QV {

struct VideoTileHeader {
  int version = 0;
  std::vector<int> frameLengths;  ///< In bytes.
  int width = 0;
  int height = 0;
};
BOOST_DESCRIBE_STRUCT(VideoTileHeader, (), (version, frameLengths, width, height))

struct VideoTileFile {
  static constexpr int Version = 1;

  VideoTileHeader header;
  std::vector<Bytes> frames;
};

/// Nothing for a file that is not one of this version, or whose header or frames cannot be read.
/// Throws std::runtime_error for one that breaks `bounds`, or whose frames are not JPEGs of the
/// size that it states, before its frames take any memory.
std::optional<VideoTileFile> ReadVideoTileFile(ByteSpan file,
                                               const PictureBounds::Animated& bounds);

}  // namespace QV
