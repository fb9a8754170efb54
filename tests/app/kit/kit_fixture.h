#pragma once

#include "app/kit/widgets.h"
#include "platform/ui/canvas.h"
#include "tests/app/kit/touch_fixture.h"
#include "tests/support/log_capture.h"

namespace test {

/// An empty canvas of 720 x 1280 units. A logged failure fails the test.
class KitFixture : public TouchFixture<> {
 protected:
  ~KitFixture() override { EXPECT_THAT(log.Failures(), testing::IsEmpty()); }

  /// Builds a widget into the canvas as a scene would, and gives its `T`.
  template <class T>
  T& Add(const std::function<kit::Node()>& build) {
    engine::Ref<T> added;
    engine::BuildThenWake([&] { build().Bind(added).In(canvas.Owner()); });
    return *added;
  }

  LogCapture log;
  ui::Canvas& canvas = ui::Canvas::Create("Canvas", &ui::CreateCamera("Camera"));
};

}  // namespace test
