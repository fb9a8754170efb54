/*
 * Writes the records of a GIF with giflib, which sends its bytes to an ofstream. The constructor
 * writes the header, then each frame adds a control block, an image description and its rows, an
 * order the format requires. Stream errors do not reach giflib, so Check looks at the stream as
 * well as at the library's answer.
 */
#include "platform/zqplugins/gif_file.h"

#include <algorithm>
#include <stdexcept>

#include <gif_lib.h>

#include "platform/zqplugins/gif_palette.h"

namespace zq {
namespace {

constexpr int BitsPerIndex = 8;
constexpr int MaxSide = 0xffff;

// `end` is exclusive, so the size is end - min.
struct Area {
  IVec2 min, end;
};

/// The smallest that holds every index that is not transparent; one pixel if there is none.
Area ChangedArea(std::span<const std::uint8_t> indices, IVec2 size) {
  const auto isChanged = [](std::uint8_t index) { return index != GifPalette::Transparent; };
  // Starts inside out, so that the first changed row sets all four sides.
  Area area{size, IVec2(0)};
  for (int y = 0; y < size.y; ++y) {
    const auto row = indices.subspan(static_cast<std::size_t>(y) * size.x, size.x);
    const auto first = std::ranges::find_if(row, isChanged);
    if (first == row.end()) continue;
    // The base of a reverse iterator lies one past the element found: with changes at columns 2
    // and 4, first is at 2 and end at 5.
    const auto end = std::find_if(row.rbegin(), row.rend(), isChanged).base();
    area = {glm::min(area.min, IVec2(first - row.begin(), y)),
            glm::max(area.end, IVec2(end - row.begin(), y + 1))};
  }
  // The single pixel is itself transparent, so it alters nothing, but the frame still has an image
  // and its delay counts.
  return area.end.y > 0 ? area : Area{IVec2(0), IVec2(1)};
}

/// A failure stays in the stream's state.
int WriteToStream(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::ofstream*>(gif->UserData)->write(reinterpret_cast<const char*>(bytes), count);
  return count;
}

}  // namespace

// Closing writes the GIF's last byte through the stream, so _gif is declared after _stream and
// destroyed before it.
void GifFile::Close::operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }

GifFile::GifFile(Path path, IVec2 size, std::span<const Rgba8> colors, bool loops)
    : _path(std::move(path)), _size(size) {
  // Checked before the file is opened, so a bad size does not truncate a file already there.
  if (std::min(size.x, size.y) < 1 || std::max(size.x, size.y) > MaxSide) {
    throw std::invalid_argument("A GIF cannot have that size");
  }
  _stream.open(_path, std::ios::binary);
  // giflib keeps this pointer, so _stream must stay at its address.
  _gif.reset(EGifOpen(&_stream, WriteToStream, nullptr));
  Check(_gif != nullptr);
  WriteHeader(colors);
  if (loops) WriteEndlessLoop();
}

GifFile::~GifFile() {
  std::error_code ignored;
  if (!_finished) std::filesystem::remove(_path, ignored);
}

void GifFile::AddFrame(std::span<std::uint8_t> indices, int hundredths) {
  // Each frame is left in place for the next to lie on, which transparent pixels rely on. The
  // first has nothing beneath it and so no transparent index.
  const GraphicsControlBlock control{
      .DisposalMode = DISPOSE_DO_NOT,
      .DelayTime = hundredths,
      .TransparentColor = _hasFrames ? GifPalette::Transparent : NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(_gif.get(), GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));

  const auto [min, end] = ChangedArea(indices, _size);
  Check(EGifPutImageDesc(_gif.get(), min.x, min.y, end.x - min.x, end.y - min.y, false, nullptr));
  for (int y = min.y; y < end.y; ++y) {
    std::uint8_t* row = &indices[static_cast<std::size_t>(y) * _size.x];
    Check(EGifPutLine(_gif.get(), row + min.x, end.x - min.x));
  }
  _hasFrames = true;
}

void GifFile::Finish() {
  if (!_hasFrames) throw std::runtime_error("The GIF has no frames");
  // This order matters: giflib writes its ending, closing the stream flushes it, and only then can
  // Check see a late write error.
  _gif.reset();
  _stream.close();
  Check();
  _finished = true;
}

void GifFile::WriteHeader(std::span<const Rgba8> colors) {
  // The table always has 256 entries, as 8 bits demand; those beyond the given colours stay black.
  std::array<GifColorType, 1 << BitsPerIndex> table{};
  std::ranges::transform(colors, table.begin(), [](Rgba8 color) {
    return GifColorType{color.r, color.g, color.b};
  });
  const ColorMapObject map{
      .ColorCount = table.size(), .BitsPerPixel = BitsPerIndex, .Colors = table.data()};
  // Extensions need the newer version of the format, and the version is written with the screen
  // description, so it is set first.
  EGifSetGifVersion(_gif.get(), true);
  Check(EGifPutScreenDesc(_gif.get(), _size.x, _size.y, BitsPerIndex, 0, &map));
}

void GifFile::WriteEndlessLoop() {
  constexpr std::string_view Application = "NETSCAPE2.0";
  constexpr std::array<GifByteType, 3> RepeatForEver{1, 0, 0};
  Check(EGifPutExtensionLeader(_gif.get(), APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(_gif.get(), Application.size(), Application.data()));
  Check(EGifPutExtensionBlock(_gif.get(), RepeatForEver.size(), RepeatForEver.data()));
  Check(EGifPutExtensionTrailer(_gif.get()));
}

void GifFile::Check(bool succeeded) const {
  if (!succeeded || !_stream) throw std::runtime_error("Cannot write " + _path.string());
}

}  // namespace zq
