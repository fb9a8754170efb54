/*
 * Blocks touches and dims the screen by moving one fade value up or down each frame. Timeout shows
 * the object and starts a clock below zero, and Update moves the fade once that clock has passed
 * zero. Timein lets touches through and turns the fade round, leaving Update to hide the object at
 * its end.
 */
#include "app/kit/busy_overlay.h"

#include "app/kit/indicators.h"
#include "app/kit/widgets.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

constexpr Color BackgroundBaseColor{0, 0, 0, 0.8f};
constexpr float VeilAlpha = 0.25f;
/// The hourglass fades this many times as fast as the backdrop.
constexpr float HourglassLead = 5;
constexpr float DiscSize = 160;
constexpr float RingSize = 120;
constexpr float HourglassSize = 56;

}  // namespace

void timeoutNew::Timeout(float delay, bool instant, bool black) {
  _isOn = true;
  _scaleTime = 0;
  _timeDisplayed = -delay;
  _backgroundCurrentColor = instant ? Color(Vec3(black ? 0 : 1), VeilAlpha) : Theme::Clear;
  _background->catchesTouches = true;
  _hourglassGraphic->alpha = 0;
  _hourglassGraphic->Owner().SetLocalScale(Vec3(scaleTweak));
  Owner().SetActive(true);
}

void timeoutNew::Timein() {
  _isOn = false;
  _background->catchesTouches = false;
  // Cuts short a delay that is still running: from -0.4 the clock goes to 0, so the next frame
  // takes the fade below 0 and hides the overlay, which has not been seen.
  _timeDisplayed = std::max(_timeDisplayed, 0.0f);
}

void timeoutNew::Update() {
  const float elapsed = engine::Time::Delta();
  _timeDisplayed += elapsed;
  if (_timeDisplayed <= 0) return;

  _scaleTime = std::min(_scaleTime + (_isOn ? elapsed : -elapsed) * timeScale, 1.0f);
  _background->color = Lerp(_backgroundCurrentColor, BackgroundBaseColor, _scaleTime);
  // Full from a fade of 0.2 upwards, which takes 0.05 seconds at the default `timeScale`.
  _hourglassGraphic->alpha = Clamp01(HourglassLead * _scaleTime);
  if (_scaleTime < 0) Owner().SetActive(false);
}

kit::Node timeoutNew::Build() {
  using namespace kit;
  const Node node = Box("BusyOverlay").Hidden().Stretch().Background(Theme::Clear);
  auto& overlay = node.Object().Add<timeoutNew>();

  const Node hourglass = Shape("Hourglass", Theme::Surface, Theme::Round).Size(DiscSize);
  hourglass.Add(
      {Spinner("Timer").Size(RingSize), Icon("Icon", "hourglass_empty").Size(HourglassSize)});
  return node.Bind(overlay._background)
      .Add({hourglass.With<ui::Group>().Bind(overlay._hourglassGraphic)});
}
