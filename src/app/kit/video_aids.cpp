/*
 * Starts an animation once its clip plays or the wait runs out, and fits a clip's frame, texts and
 * caption to the screen and to the frame that shows.
 */
#include "app/kit/video_aids.h"

#include <algorithm>
#include <cmath>

#include "core/device_screen_scale.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"

void WaitForVideoPlayer::Update() {
  constexpr float PatienceSeconds = 1;
  _timeSinceStart += engine::Time::Delta();
  if (_hasStarted || (!vp->IsPlaying() && _timeSinceStart <= PatienceSeconds)) return;
  _hasStarted = true;
  startAnim->Play();
}

void sizeVidElement::Start() {
  constexpr float HeightPerWidth = 16.0f / 9;

  ui::Canvas& canvas = *Owner().GetInParents<ui::Canvas>();
  // Has to come first, since the room is worked out with the canvas's scale factor.
  QV::DeviceScreenScale::CalcCanvasScaleFactor(canvas);
  const Vec2 room = Vec2(engine::Screen::Size()) / canvas.ScaleFactor();
  // Room of 960 x 1280 gives min(960, 720) = 720, so the frame is 720 x 1280.
  const float width = std::min(room.x, room.y / HeightPerWidth);
  Transform().SetSize({width, width * HeightPerWidth});

  const float scale = width / AuthoredWidth;
  for (ui::Text* text : Owner().GetAllInChildren<ui::Text>()) {
    // In a frame 720 wide, the scale is 720 / 542 and a size of 30 becomes 39, rounded down from
    // 39.85.
    text->style.size = std::floor(scale * text->style.size);
    if (text->shadow && !text->style.bestFit) text->shadow->offset *= scale;
  }
  // Saved after the loop, so that Update gives back the scaled shadow.
  if (customControlText) _textShadow = customControlText->shadow;
}

void sizeVidElement::Update() {
  if (!customControlText) return;
  const bool isBright = std::ranges::any_of(brightFrames, [frame = vp->Frame()](const auto& span) {
    // Both ends count: with the span {0, 63}, frame 63 is bright and frame 64 is not.
    return frame >= span.first && frame <= span.second;
  });
  customControlText->color = Rgb(isBright ? 0x000000 : 0xFFFFFF);
  customControlText->shadow = isBright ? std::nullopt : _textShadow;
}
