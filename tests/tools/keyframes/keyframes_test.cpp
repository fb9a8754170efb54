/*
 * Bakes a small keyframe text to one x, y pair a frame for each named handle, then checks that
 * faulty texts are refused with the line at fault.
 */
#include "tools/keyframes/keyframes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Keyframes, BakeEachEaseRoundTheLoop) {
  const Keyframes animation = Keyframes::Parse(R"(
    seconds = 8
    groups = eyes 2, head 1   # For a tool.
    Left -Right:
      1   0  1
      5   32 1  hold
      7   8  1  linear
  )");
  EXPECT_EQ(animation.Setting("groups"), "eyes 2, head 1");

  const std::string handles[] = {"Still", "Left", "Right"};
  const ControlTracks tracks = animation.Bake(handles, 1);
  EXPECT_EQ(tracks[0].animTrack, std::vector<Vec2>(8));
  std::vector<float> xs;
  for (const Vec2& value : tracks[1].animTrack) xs.push_back(value.x);
  // Rate 1 gives a frame a second, and a key's ease shapes the stretch after it. Second 2 is a
  // quarter of the way from 0 to 32, where smoothstep's 0.15625 gives 5. The key at 7 runs
  // linearly past the end to the key at 1, so second 0 lies halfway from 8 to 0.
  EXPECT_THAT(xs, ElementsAre(4, 0, 5, 16, 27, 32, 32, 8));
  EXPECT_EQ(tracks[2].animTrack[3], Vec2(-16, 1));

  // Only Still and Left are passed, so the curve for Right has no track.
  EXPECT_THAT([&] { animation.Bake(std::span(handles, 2), 1); },
              ThrowsMessage<std::runtime_error>(HasSubstr("no handle Right")));
}

TEST(Keyframes, NameTheLineAtFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jaw:", "line 1: seconds must be set"},
      {"seconds = long", "line 1: \"long\" is no number"},
      {"seconds = 1\n0 0 0", "line 2: a key needs a handle"},
      {"seconds = 1\nJaw:\n0 0", "line 3: a key is a time"},
      {"seconds = 1\nJaw:\n2 0 0", "line 3: 2 is not within"},
      {"seconds = 1\nJaw:\n0 0 0 bounce", "line 3: \"bounce\" is no ease"},
      {"seconds = 1\nJaw:\n1 0 0\n0.5 0 0", "line 4: times must rise"},
      {"seconds = 1\nJaw:\n\nJaw:", "line 4: Jaw has a curve already"},
  };
  for (const auto& fault : cases) {
    EXPECT_THAT([&] { Keyframes::Parse(fault.first); },
                ThrowsMessage<std::runtime_error>(HasSubstr(fault.second)));
  }
}

}  // namespace
