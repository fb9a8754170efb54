#include "platform/zqplugins/retouch.h"

#include <cmath>

#include "tests/support/matchers.h"

namespace zq {
namespace {

/// An eye as the landmarks outline it, `size` across and high, in pixels.
Outline EyeAt(Vec2 centre, Vec2 size) {
  constexpr int Points = 12;
  Outline eye;
  for (int i = 0; i < Points; ++i) {
    const float turn = 2 * glm::pi<float>() * static_cast<float>(i) / Points;
    eye.push_back(centre + size / 2.0f * Vec2(-std::cos(turn), std::sin(turn)));
  }
  return eye;
}

TEST(ClosedLid, IsSmoothSkinThatFadesIntoThePhotoWhereThePaintEnds) {
  // Skin with a grain that the paint smooths away, so that every painted pixel shows.
  ColorPlate photo(IVec2(160, 120));
  PixelBox{IVec2(0), photo.Size()}.ForEach([&](int x, int y, Vec2) {
    photo.At(x, y) = (x + y) % 2 ? Vec3(0.8f, 0.6f, 0.5f) : Vec3(0.6f, 0.45f, 0.4f);
  });
  ColorPlate layer = photo;
  PaintClosedLid(photo, EyeAt({80, 60}, {40, 14}), 1, 0, 0, layer);

  const auto change = [&](int x, int y) { return glm::length(layer.At(x, y) - photo.At(x, y)); };
  PixelBox painted{photo.Size(), IVec2(0)};
  PixelBox{IVec2(0), photo.Size()}.ForEach([&](int x, int y, Vec2) {
    if (change(x, y) == 0) return;
    painted.min = glm::min(painted.min, IVec2(x, y));
    painted.max = glm::max(painted.max, IVec2(x, y) + 1);
  });
  ASSERT_GT(change(80, 70), 0.05f) << "The lid above the eye is painted";
  float atTheEdge = 0;
  painted.ForEach([&](int x, int y, Vec2) {
    const bool onEdge = x == painted.min.x || y == painted.min.y || x == painted.max.x - 1 ||
                        y == painted.max.y - 1;
    if (onEdge) atTheEdge = std::max(atTheEdge, change(x, y));
  });
  EXPECT_LT(atTheEdge, 0.03f);
}

}  // namespace
}  // namespace zq
