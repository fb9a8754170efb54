/*
 * Feeds raw touch events to Input between frames and reads back what a frame sees of them. A
 * finger shows one phase per frame, so events that come faster than frames are spread in order
 * over the frames that follow.
 */
#include "platform/engine/input.h"

#include <gmock/gmock.h>

#include "platform/engine/world.h"

namespace engine {
namespace {

using enum TouchPhase;
using testing::ElementsAre;

/// The first finger's phase in each frame, until no finger is down.
std::vector<TouchPhase> Phases(World& world) {
  std::vector<TouchPhase> phases;
  for (world.Step(0.01f); Input::Current().TouchCount() > 0; world.Step(0.01f)) {
    phases.push_back(Input::Current().Touches()[0].phase);
  }
  return phases;
}

TEST(Input, GesturesQuickerThanAFrameLoseNoPhase) {
  World world;
  Input& input = Input::Current();
  input.TouchDown(0, {1, 1});
  input.TouchUp(0, {1, 1});
  input.TouchDown(0, {1, 1});
  input.TouchMove(0, {5, 1});
  input.TouchMove(0, {9, 1});
  input.TouchUp(0, {9, 1});
  // The two moves merge into one Moved, so six events take five frames.
  EXPECT_THAT(Phases(world), ElementsAre(Began, Ended, Began, Moved, Ended));
}

TEST(Input, LosingFocusCancelsTheFingersForGood) {
  World world;
  Input::Current().TouchDown(0, {1, 1});
  world.SetFocus(false);
  Input::Current().TouchMove(0, {5, 1});
  // The finger was already given up when focus was lost, so neither the move nor this lift adds a
  // phase after Cancelled.
  Input::Current().TouchUp(0, {5, 1});
  EXPECT_THAT(Phases(world), ElementsAre(Began, Cancelled));
}

}  // namespace
}  // namespace engine
