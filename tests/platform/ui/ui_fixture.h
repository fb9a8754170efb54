/*
 * Gives the interface tests a world with a camera, a canvas and simulated fingers. Changes and
 * touches take effect when Step advances the world by a sixtieth of a second; the touch helpers do
 * so themselves, so a press and its release fall into different frames.
 */
#pragma once

#include <string>

#include <gmock/gmock.h>

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"

namespace test {

/// A canvas of one unit a pixel on a black screen of 540 x 960. A logged failure fails the test.
class UiTest : public testing::Test {
 protected:
  UiTest() {
    camera.clear = render::Clear::ColorAndDepth;
    // A canvas does not start with this scale by itself; without the call, units and pixels would
    // differ.
    canvas.SetScaleFactor(1);
  }
  ~UiTest() override { EXPECT_THAT(log.Failures(), testing::IsEmpty()); }

  /// An object that covers `area`, counted from the bottom left of its parent.
  engine::Object& AddBox(std::string name, const Rect& area, engine::Object* parent = nullptr) {
    engine::Object& object = (parent ? *parent : canvas.Owner()).CreateChild(std::move(name));
    auto& transform = ui::RectTransform::Of(object);
    transform.SetAnchors({}, {});
    transform.SetSize(area.Size());
    // The anchors are at the parent's corner and the pivot stays in the middle, so {10, 20, 200,
    // 100} is placed at (110, 70).
    transform.SetAnchoredPosition(area.Center());
    return object;
  }

  ui::Image& AddImage(std::string name, const Rect& area, engine::Object* parent = nullptr) {
    return AddBox(std::move(name), area, parent).Add<ui::Image>();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.0f);
  }

  void Press(Vec2 position, int finger = 0) {
    input.TouchDown(finger, position);
    Step();
  }
  void MoveTo(Vec2 position, int finger = 0) {
    input.TouchMove(finger, position);
    Step();
  }
  void Release(Vec2 position, int finger = 0) {
    input.TouchUp(finger, position);
    Step();
  }
  void Tap(Vec2 position) {
    Press(position);
    Release(position);
  }

  Picture Screenshot() {
    // Changes made since the last frame are brought into place before the cameras draw.
    Step();
    render::RenderCameras();
    return render::ScreenTexture()->ReadPixels();
  }

  // Members are made from top to bottom: the log before the world, and the camera before the
  // canvas that takes its address.
  LogCapture log;
  engine::World world;
  engine::Input& input = engine::Input::Current();
  render::Camera& camera = ui::CreateCamera("Camera");
  ui::Canvas& canvas = ui::Canvas::Create("Canvas", &camera);
};

}  // namespace test
