#include "platform/zqplugins/resample.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

Rgba8 Grey(int level) {
  const auto value = static_cast<std::uint8_t>(level);
  return {value, value, value, value};
}

TEST(ResampleImage, RoundsHalvesUp) {
  // Two neighbours become one pixel, whose level lies halfway between theirs.
  for (int level = 0; level < 255; ++level) {
    const Rgba8 pair[] = {Grey(level), Grey(level + 1)};
    Rgba8 mean;
    ResampleImage(pair, {2, 1}, {&mean, 1}, {1, 1}, {.filter = Filter::Box}, NoScheduler);
    EXPECT_EQ(mean, Grey(level + 1)) << "between " << level << " and " << level + 1;
  }
}

TEST(ResampleImage, KeepsTheRingingOfAnEdgeWithinTheLevels) {
  // Lanczos overshoots on both sides of a step: below black and above white.
  std::vector<Rgba8> step(8, Grey(0));
  std::fill(step.begin() + 4, step.end(), Grey(255));
  std::vector<Rgba8> wider(32);
  ResampleImage(step, {8, 1}, wider, {32, 1}, {}, NoScheduler);
  // A level that wrapped around would put white on the dark side, or black on the light one.
  for (std::size_t x = 0; x < wider.size(); ++x) {
    EXPECT_EQ(wider[x].r < 128, x < wider.size() / 2) << "at " << x;
  }
  EXPECT_EQ(wider.front(), Grey(0));
  EXPECT_EQ(wider.back(), Grey(255));
}

}  // namespace
}  // namespace zq
