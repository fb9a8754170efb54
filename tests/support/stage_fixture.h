#pragma once

#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"
#include "tools/head-sheet/head_stage.h"

namespace test {

/// An empty scene with the head set and the playback. A test fails when it ends with failures in
/// the log that it has not allowed. Whoever uses it links `head_sheet`.
class StageFixture : public CoreFixture {
 protected:
  void TearDown() override { EXPECT_THAT(log.Failures(), allowedFailures); }

  LogCapture log;
  testing::Matcher<std::vector<std::string>> allowedFailures = testing::IsEmpty();
  HeadStage stage;
  HeadScene& scene = stage.Scene();
};

}  // namespace test
