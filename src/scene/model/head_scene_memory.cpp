// Saving memory: smaller textures for small renders, and tidying up after scenes.
#include <malloc.h>

#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/metrics.h"
#include "core/report.h"
#include "scene/model/head_scene.h"

namespace {

// Shared by all scenes, and set back to zero by both kinds of cleanup that release at once.
int cleanupCount = 0;

// Stops early once the shorter side is down to 1, and odd sides round down: 100 by 3 halved three
// times ends at 50 by 1.
render::TexturePtr Halved(const render::Texture& texture, int times) {
  Picture picture = texture.Pixels();
  for (; times > 0 && std::min(picture.width, picture.height) >= 2; --times) {
    Picture half(picture.width / 2, picture.height / 2);
    QV::ImageStore::DownsampleImageN(picture.pixels, picture.Size(), 2, half.pixels);
    picture = std::move(half);
  }
  auto copy = std::make_shared<render::Texture>(std::move(picture),
                                                render::TextureOptions{texture.Options().format});
  copy->wrap = texture.wrap;
  return copy;
}

/// Textures and meshes go with their last owner, but the allocator keeps their pages.
void ReleaseMemory() {
  QV::ImageStore::PruneDeadTextureReferences();
  malloc_trim(0);
}

}  // namespace

// Must be paired with UndoDownsampleTextures before the next call, since the map has to be empty
// here. The photo alone decides the number of halvings, which then applies to the characters'
// textures as well. For a target of 500 by 400, a photo of 4000 by 3000 is halved twice, to 1000
// by 750, as 1000 is no longer above 2 * 500.
void HeadScene::DownsampleTextures(int targetWidth, int targetHeight) {
  if (!QV::Report::Assert(_downsampleMap.empty()) || !_bgImageTexture) return;
  int halvings = 0;
  for (IVec2 size = _bgImageTexture->Size(); size.x > 2 * targetWidth && size.y > 2 * targetHeight;
       size /= 2) {
    ++halvings;
  }
  if (halvings == 0) return;

  const TextureSwap downsampleTexture = [&](render::TexturePtr& texture) {
    if (!texture) return;
    // Keyed by the original, so a texture used in several places is reduced once and stays shared.
    render::TexturePtr& copy = _downsampleMap[texture];
    if (!copy) copy = Halved(*texture, halvings);
    texture = copy;
  };
  if (_bgimg) _bgimg->SwapTexture(downsampleTexture);
  for (const auto& character : _chars) character->DownsampleTextures(downsampleTexture);
}

void HeadScene::UndoDownsampleTextures() {
  if (_downsampleMap.empty()) return;
  const TextureSwap undoDownsampleTexture = [&](render::TexturePtr& texture) {
    for (const auto& [original, copy] : _downsampleMap) {
      if (texture == copy) texture = original;
    }
  };
  if (_bgimg) _bgimg->SwapTexture(undoDownsampleTexture);
  for (const auto& character : _chars) character->UndoDownsampleTextures(undoDownsampleTexture);
  // Cleared last, because the swaps above look up the originals in it.
  _downsampleMap.clear();
}

// With a spread of 3, two calls return early and the third releases memory. Zero or less releases
// at once and restarts the count.
void HeadScene::Cleanup(int spread) {
  QV::Metrics::UpdateCleanupMem();
  if (spread <= 0) {
    Log::Info("Cleanup");
    cleanupCount = 0;
  } else if (++cleanupCount % spread != 0) {
    return;
  }
  ReleaseMemory();
}

// Waits a frame before releasing, and calls done, which may be empty, after that.
void HeadScene::CleanupAsync(std::function<void()> done) {
  Log::Info("CleanupAsync");
  cleanupCount = 0;
  QV::LambdaDelay::Frames(1, [done = std::move(done)] {
    ReleaseMemory();
    if (done) done();
  });
}
