// An animated thumbnail: the writer and the player of ".vt" files. Main thread only.
//
// The first frame is a JPEG, and each later one a JPEG of its difference from the one before. The
// file holds no times: the scene's record does. docs/scene-files.md has the layout.
#pragma once

#include <vector>

#include "core/video_tile_file.h"
#include "platform/render/texture.h"

namespace QV {

class VideoTile {
 public:
  static constexpr int Version = VideoTileFile::Version;
  static constexpr int BlockSize = 4;

  // Writing

  /// `quality` is that of the JPEGs.
  void BeginCreate(int width, int height, int quality);
  /// A picture of another size is reported and left out.
  void AddFrame(Picture frame);
  /// Throws when it cannot write, and then the old file is still there.
  void EndCreate(const Path& path);

  // Playing

  /// False, with nothing changed, for a file that is missing, damaged, of another version or beyond
  /// `bounds`. Those of a file from another user are PictureBounds::OthersAnimated.
  bool Load(const Path& path, const PictureBounds::Animated& bounds = PictureBounds::OwnAnimated);
  /// The same from a file in memory. Throws std::runtime_error for what Load only logs.
  bool Read(ByteSpan file, const PictureBounds::Animated& bounds = PictureBounds::OwnAnimated);

  /// Decodes this frame; going back starts from the first. One that is not there is reported.
  void SetFrame(int pos, bool setAndApplyTexture);
  /// The frame last set.
  const Picture& GetPixels32() const { return _prevCompPixels; }
  /// The same object for all frames.
  const render::TexturePtr& GetTexture() const { return _tex; }

  /// Makes the texture an atlas of the frames, in rows from its bottom left, and ends SetFrame's
  /// use. `downsample` halves their size, and `dropFrames` takes every second one.
  void ConvertToTiled(bool downsample, bool dropFrames);
  int GetTilesPerSideX() const { return _tilesPerSide.x; }
  int GetTilesPerSideY() const { return _tilesPerSide.y; }
  int GetTileFrameCount() const { return _nTileFrames; }

  int GetFrameCount() const { return _nFrames; }
  /// Of a frame, or of a tile of the atlas.
  int GetWidth() const { return _size.x; }
  int GetHeight() const { return _size.y; }

  void Shutdown() { *this = {}; }

 private:
  static constexpr int NoFrame = -1;

  /// Steps the current frame on by one.
  void DecodeNextFrame();

  IVec2 _size;
  int _quality = 0;
  std::vector<Bytes> _frameData;
  int _nFrames = 0;

  int _prevSetFrame = NoFrame;
  Picture _prevCompPixels, _deltaCompPixels;
  render::TexturePtr _tex;

  IVec2 _tilesPerSide;
  int _nTileFrames = 0;
};

}  // namespace QV
