#pragma once

#include <gtest/gtest.h>

#include "core/core_services.h"
#include "platform/engine/world.h"
#include "tests/support/temp_profile.h"
#include "tuning/record/tunables.h"

namespace test {

/// An empty profile, a world, and the core services. Whoever uses it links `core`.
class CoreFixture : public testing::Test {
 protected:
  static constexpr float FrameSeconds = 1.0f / 60;

  ~CoreFixture() override { Tuner::Data = {}; }

  void StepFrames(int count = 1) {
    for (int i = 0; i < count; ++i) world.Step(FrameSeconds);
  }

  TempProfile profile;
  engine::World world;
  QV::CoreServices services;
};

}  // namespace test
