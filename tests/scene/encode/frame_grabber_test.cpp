#include "scene/encode/frame_grabber.h"

#include <random>

#include <gmock/gmock.h>

#include "platform/render/camera.h"

namespace {

render::RenderTexturePtr Holding(const Picture& picture) {
  auto target = std::make_shared<render::RenderTexture>(
      picture.Size(), render::RenderTextureOptions{.depth = false});
  render::Blit(std::make_shared<render::Texture>(picture), target);
  return target;
}

TEST(FrameGrabber, HalvesATargetOfTwiceItsSizeAsTheDeviceDoes) {
  // Of a width that leaves pixels beyond each run of four, and a height that leaves a short last
  // band; each pixel rounds between its four as a bilinear fetch in their middle does.
  const IVec2 size{37, 21};
  std::mt19937 random(7);
  Picture drawn(2 * size.x, 2 * size.y);
  for (Rgba8& pixel : drawn.pixels) {
    const auto value = [&] { return static_cast<std::uint8_t>(random()); };
    pixel = {value(), value(), value(), value()};
  }
  const render::RenderTexturePtr target = Holding(drawn);
  ASSERT_EQ(target->ReadPixels(), drawn);
  const auto halved =
      std::make_shared<render::RenderTexture>(size, render::RenderTextureOptions{.depth = false});
  render::Blit(target, halved);

  FrameGrabber grabber(size);
  EXPECT_EQ(grabber.Grab(target), halved->ReadPixels());

  // Pairs round up, across first and then between them: a mean of all four at once would give
  // red 0, and pairs down first green 1.
  Picture corner(2, 2, {0, 0, 0, 255});
  corner.At(1, 0) = {1, 1, 0, 255};
  corner.At(1, 1) = {0, 3, 0, 255};
  EXPECT_THAT(FrameGrabber({1, 1}).Grab(Holding(corner)).pixels,
              testing::ElementsAre(Rgba8{1, 2, 0, 255}));
}

TEST(FrameGrabber, ReadsATargetOfItsOwnSizeAsItIs) {
  Picture drawn(5, 3, {10, 20, 30, 255});
  drawn.At(4, 2) = {200, 100, 0, 255};
  FrameGrabber grabber(drawn.Size());
  EXPECT_EQ(grabber.Grab(Holding(drawn)), drawn);
}

}  // namespace
