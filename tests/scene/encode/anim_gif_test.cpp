#include "scene/encode/anim_gif.h"

#include <gmock/gmock.h>

namespace {

TEST(AnimGif, EachCycleOfSixteenFramesLoosensItsToleranceInThirds) {
  // Half the frames keep the finest colours, and the last two of each cycle the coarsest.
  const std::vector<float> cycle = {8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 11, 11};
  for (const int start : {0, 16, 160}) {
    std::vector<float> seen;
    for (int frame = start; frame < start + 16; ++frame) {
      seen.push_back(AnimGif::Tolerance(frame, 8, 11));
    }
    EXPECT_THAT(seen, testing::Pointwise(testing::FloatNear(1e-5f), cycle)) << start;
  }
}

}  // namespace
