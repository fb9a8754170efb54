/*
 * Builds the covers that stop touches and controls when the hourglass may go. Build switches event
 * delivery off and Initialize switches it on, but the movie blocker stays up until
 * ClearStartBlock.
 */
#include "app/controller/input_block.h"

#include <algorithm>

#include "app/controller/screen_frame.h"
#include "platform/engine/screen.h"

namespace {

constexpr float PointsPerInch = 160;

kit::Node Cover(std::string name, Color color) {
  return kit::Box(std::move(name)).Stretch().Background(color);
}

}  // namespace

void InputBlock::Build() {
  AllowEventSystemInput(false);
  SetDragThresholdValue(DefaultDragThreshold);

  const ScreenFrame& frame = Facet<ScreenFrame>();
  Cover("GalleryBlocker", Theme::Scrim)
      .Hidden()
      .Bind(galleryBlocker)
      .In(frame.Layer(ScreenLayer::GalleryCover));
  timeoutNew::Build().Bind(timeoutTimerNew).In(frame.Layer(ScreenLayer::Busy));
  // Not hidden like the other covers, so it blocks from the first frame.
  Cover("MovieBlocker", Theme::Ground).Bind(movieBlocker).In(frame.Layer(ScreenLayer::Blockers));
  Cover("InputBlocker", Theme::Clear)
      .Hidden()
      .Bind(inputBlocker)
      .In(frame.Layer(ScreenLayer::Blockers));
}

void InputBlock::Timein() {
  if (_okToHideTimer) timeoutTimerNew->Timein();
}

void InputBlock::FlashHourglass() {
  timeoutTimerNew->Timeout(0, true, false);
  Timein();
}

void InputBlock::ClearStartBlock() {
  movieBlocker->SetActive(false);
  // Must be set before the call below, which would otherwise do nothing.
  _okToHideTimer = true;
  Timein();
}

void InputBlock::SetDragThresholdValue(int value) {
  const float pixelsPerPoint = engine::Screen::PixelsPerPoint();
  // With a value of 25, 3 pixels a point give 75, while half a pixel a point would give 12 and so
  // stays at 25.
  GetEventSystem().dragThreshold = std::max(value, static_cast<int>(value * pixelsPerPoint));
  Log::Info("ScreenDPI for drag calc: {}", pixelsPerPoint * PointsPerInch);
  Log::Info("Drag Threshold set to:{}", GetEventSystem().dragThreshold);
}
