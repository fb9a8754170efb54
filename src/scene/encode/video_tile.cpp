/*
 * Packs pictures into a chain of JPEG differences, and turns such a chain back into single frames
 * or one tiled atlas. Writing goes from BeginCreate through AddFrame to EndCreate; playing starts
 * with Load or Read and goes on with SetFrame or ConvertToTiled. Both sides step through the chain
 * with DecodeNextFrame, which keeps the current picture in _prevCompPixels and its number in
 * _prevSetFrame. A frame can thus be reached only by way of those before it.
 */
#include "scene/encode/video_tile.h"

#include <algorithm>

#include "core/image_tools.h"
#include "core/report.h"
#include "core/stored_file.h"
#include "platform/base/log.h"
#include "platform/media/picture_codec.h"
#include "platform/zqplugins/deltas.h"

namespace QV {
namespace {

constexpr int MinChangePerBlock = 4;

/// As square as it can be, and never higher than wide.
IVec2 GridFor(int tiles) {
  // Five tiles grow the grid from 1 x 1 over 2 x 1 and 2 x 2 to 3 x 2, which leaves one cell
  // empty.
  IVec2 grid(1, 1);
  while (grid.x * grid.y < tiles) ++(grid.x > grid.y ? grid.y : grid.x);
  return grid;
}

render::TexturePtr BlackTexture(IVec2 size) {
  return std::make_shared<render::Texture>(Picture(size.x, size.y, {0, 0, 0, 255}),
                                           render::TextureOptions{render::TextureFormat::Rgb});
}

}  // namespace

// Writing

void VideoTile::BeginCreate(int width, int height, int quality) {
  Shutdown();
  _size = {width, height};
  _quality = quality;
}

void VideoTile::AddFrame(Picture frame) {
  if (!Report::Assert(frame.Size() == _size)) return;
  if (!_frameData.empty()) {
    zq::ConvertToDeltasThresh(_prevCompPixels.pixels, frame.pixels, _size, MinChangePerBlock,
                              BlockSize);
  }
  _frameData.push_back(media::EncodeJpeg(frame, _quality));
  // The next difference is taken from what a player will hold, so errors do not add up.
  DecodeNextFrame();
}

void VideoTile::EndCreate(const Path& path) {
  if (!Report::Assert(!_frameData.empty())) return;
  VideoTileHeader header{Version, {}, _size.x, _size.y};
  Bytes frames;
  for (const Bytes& frame : _frameData) {
    // The JPEGs are joined without marks between them, so the lengths are what tells them apart:
    // 900 and 300 bytes make one run of 1200.
    header.frameLengths.push_back(static_cast<int>(frame.size()));
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  Shutdown();

  Bytes file = Storage::SaveToBytes(header, Storage::Flags::Default);
  Storage::SaveStreamBytes(frames, file, Storage::Flags::CompressedFast);
  ReplaceFile(path, file);
}

// Playing

bool VideoTile::Load(const Path& path, const PictureBounds::Animated& bounds) {
  try {
    const std::optional<Bytes> file = ReadFile(path);
    return file && Read(*file, bounds);
  } catch (const std::runtime_error&) {
    Log::Info("Failed to load file: {}", path.string());
    return false;
  }
}

bool VideoTile::Read(ByteSpan file, const PictureBounds::Animated& bounds) {
  // Parsed in full before Shutdown, so that a bad file cannot cost the player the frames it has.
  std::optional<VideoTileFile> read = ReadVideoTileFile(file, bounds);
  if (!read) return false;

  const IVec2 size(read->header.width, read->header.height);
  Shutdown();
  _size = size;
  _frameData = std::move(read->frames);
  _nFrames = _nTileFrames = static_cast<int>(_frameData.size());
  _tex = BlackTexture(size);
  return true;
}

void VideoTile::SetFrame(int pos, bool setAndApplyTexture) {
  if (!Report::Assert(pos >= 0 && pos < std::ssize(_frameData)) || pos == _prevSetFrame) return;
  if (pos < _prevSetFrame) _prevSetFrame = NoFrame;
  while (_prevSetFrame < pos) DecodeNextFrame();
  if (setAndApplyTexture && _tex) _tex->SetPixels(_prevCompPixels);
}

void VideoTile::DecodeNextFrame() {
  // The first frame decodes straight into the current picture, later ones into a buffer that is
  // then added to it. When a later one fails to decode, the picture before it stays.
  const bool isFirst = ++_prevSetFrame == 0;
  Picture& decoded = isFirst ? _prevCompPixels : _deltaCompPixels;
  if (decoded.IsEmpty()) decoded = Picture(_size.x, _size.y);
  if (ImageStore::DecompressJpeg(_frameData[_prevSetFrame], _size, decoded.pixels) && !isFirst) {
    zq::ApplyDeltas(_prevCompPixels.pixels, _deltaCompPixels.pixels);
  }
}

void VideoTile::ConvertToTiled(bool downsample, bool dropFrames) {
  if (!Report::Assert(_nFrames > 0 && !_frameData.empty())) return;
  const int stride = dropFrames ? 2 : 1;
  // Nine frames with every second one dropped give 4 tiles, from frames 0, 2, 4 and 6; a single
  // frame still gives 1.
  _nTileFrames = std::max(_nFrames / stride, 1);
  _tilesPerSide = GridFor(_nTileFrames);

  const bool halve = downsample && std::min(_size.x, _size.y) >= 2;
  const IVec2 tileSize = halve ? _size / 2 : _size;
  const int columns = _tilesPerSide.x;
  _tex = BlackTexture(tileSize * columns);
  _tex->name = "VideoTile";

  Picture half(_size.x / 2, _size.y / 2);
  for (int tile = 0; tile < _nTileFrames; ++tile) {
    // Rising positions let each call decode onwards; false keeps the frame out of _tex, which is
    // the atlas by now.
    SetFrame(tile * stride, false);
    if (halve) ImageStore::DownsampleImageN(_prevCompPixels.pixels, _size, 2, half.pixels);
    _tex->SetPixels(IVec2(tile % columns, tile / columns) * tileSize,
                    halve ? half : _prevCompPixels);
  }
  _size = tileSize;
  _frameData = {};
  _prevCompPixels = _deltaCompPixels = {};
}

}  // namespace QV
