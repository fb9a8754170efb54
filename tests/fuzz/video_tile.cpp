// An animated thumbnail from another user: any bytes play, or are refused.
#include "scene/encode/video_tile.h"

#include <cstdlib>

#include "platform/base/log.h"
#include "platform/engine/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int QuickPixels = 1'000'000;
  static const engine::World world;
  Log::SetConsole(Log::Console::Nothing);

  QV::VideoTile tile;
  try {
    // Bytes can be refused in two ways, by false or by a runtime_error; both end the run cleanly.
    if (!tile.Read({data, size})) return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (tile.GetWidth() * tile.GetHeight() * tile.GetFrameCount() > QuickPixels) return 0;

  // The last frame is the highest index that the tile itself claims to have.
  tile.SetFrame(tile.GetFrameCount() - 1, true);
  if (tile.GetTexture()->Size() != IVec2(tile.GetWidth(), tile.GetHeight())) std::abort();
  // The input's length varies the arguments: a length of 6 passes 0 and 2.
  tile.ConvertToTiled(size & 1, size & 2);
  return 0;
}
