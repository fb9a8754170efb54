/*
 * Reads a header record and then a frames record from one stream, checking each thing before the
 * next step relies on it. The sizes and the stated length are held against the bounds before the
 * frames are loaded. The loaded bytes are then cut up by the header's lengths, and each piece must
 * be a JPEG of the header's size.
 */
#include "core/video_tile_file.h"

#include <algorithm>
#include <numeric>

#include "core/report.h"
#include "core/stored_file.h"
#include "platform/media/picture_codec.h"

namespace QV {
namespace {

void CheckSizes(const VideoTileHeader& header, const PictureBounds::Animated& bounds) {
  const auto [shorter, longer] = std::minmax(header.width, header.height);
  const std::int64_t frames = std::ssize(header.frameLengths);
  const std::int64_t framePixels = std::int64_t{shorter} * longer;
  // The product of frames and pixels comes last, when both factors are known to be within their
  // bounds.
  if (shorter < 1 || longer > bounds.frameSide || framePixels > bounds.framePixels || frames < 1 ||
      frames > bounds.frames || frames * framePixels > bounds.pixelsInAllFrames) {
    throw std::runtime_error("Impossible sizes");
  }
  // The 64-bit start value makes the whole sum 64-bit: in int, two lengths of 2,000,000,000 would
  // overflow. A negative length is refused later, by SplitFrames.
  const std::int64_t bytes =
      std::accumulate(header.frameLengths.begin(), header.frameLengths.end(), std::int64_t{0});
  if (bytes > bounds.bytes) throw std::runtime_error("Too many bytes in the frames");
}

/// The length that the next record of the stream states, before it is read: the word after its
/// header, whose own length is the first word.
std::int64_t StatedLength(Storage::InputStream stream) {
  // These reads move the copy that was passed in, so LoadStreamBytes can still begin at the
  // record's first word.
  const std::int32_t headerSize = Storage::ReadInt32(stream);
  // With -1 the caller's comparison passes, and the broken record is left to LoadStreamBytes.
  if (headerSize < 0 || !stream.Read(headerSize)) return -1;
  return Storage::ReadInt32(stream);
}

std::vector<Bytes> SplitFrames(ByteSpan data, std::span<const int> lengths) {
  std::vector<Bytes> frames;
  for (const int length : lengths) {
    // With 10 bytes, lengths of 4 and 6 use up the data; 4 and 7 throw, as only 6 bytes are left
    // for the second.
    if (length < 0 || length > std::ssize(data)) throw std::runtime_error("The frames end early");
    frames.emplace_back(data.begin(), data.begin() + length);
    data = data.subspan(length);
  }
  Report::Assert(data.empty());
  return frames;
}

void CheckFrames(const std::vector<Bytes>& frames, IVec2 size) {
  for (const Bytes& frame : frames) {
    const std::optional<media::PictureInfo> info = media::ReadPictureInfo(frame);
    if (!info || info->format != media::PictureFormat::Jpeg || info->size != size) {
      throw std::runtime_error("A false frame size");
    }
  }
}

}  // namespace

std::optional<VideoTileFile> ReadVideoTileFile(ByteSpan file,
                                               const PictureBounds::Animated& bounds) {
  Storage::InputStream stream(file);
  const auto header = Storage::LoadStream<VideoTileHeader>(stream);
  if (!header || header->version != VideoTileFile::Version) return std::nullopt;
  CheckSizes(*header, bounds);
  // The frames may be compressed: what they would inflate to is stated, and bounded, first.
  if (StatedLength(stream) > bounds.bytes) throw std::runtime_error("Too many bytes in the frames");
  const std::optional<Bytes> data = Storage::LoadStreamBytes(stream);
  if (!data) return std::nullopt;

  std::vector<Bytes> frames = SplitFrames(*data, header->frameLengths);
  CheckFrames(frames, {header->width, header->height});
  return VideoTileFile{*header, std::move(frames)};
}

}  // namespace QV
