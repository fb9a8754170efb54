/*
 * Turns a drag along the track into a value within the range. Follow maps the pointer to a value,
 * and SetValue clamps it, moves the knob and writes the figures. Build binds the parts and sets
 * the range before Start shows the first value.
 */
#include "app/kit/slide_control.h"

#include "app/kit/button_host.h"
#include "app/kit/widgets.h"
#include "platform/base/maths.h"

namespace {

void SetButtonPressed(bool pressed) {
  if (ButtonHost* host = ButtonHost::Current()) host->HoldTouch(pressed);
}

}  // namespace

void SlideControl::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  trigger.onDown.Add([](const ui::PointerEvent&) { SetButtonPressed(true); });
  trigger.onUp.Add([](const ui::PointerEvent&) { SetButtonPressed(false); });
  trigger.onDrag.Add(this, &SlideControl::Follow);
  // Shows, and clamps, whatever the owner has put in ControlValue by now.
  SetValue(ControlValue);
}

void SlideControl::Follow(const ui::PointerEvent& event) {
  const Rect track = rect->ScreenRect();
  // Both are screen positions: on a track from 100 to 500, a pointer at 400 gives 0.75, which is
  // 0.5 in a range of -1 to 1.
  const float along = InverseLerp(track.Min().x, track.Max().x, event.position.x);
  SetValue(Lerp(ControlValueMin, ControlValueMax, along));
}

void SlideControl::SetValue(float value) {
  // The range must not be reversed, as std::clamp needs its bounds in order.
  ControlValue = std::clamp(value, ControlValueMin, ControlValueMax);
  // By its anchors, so that it is right before the track has been laid out.
  const Vec2 anchor{InverseLerp(ControlValueMin, ControlValueMax, ControlValue), 0.5f};
  indicator->Transform().SetAnchors(anchor, anchor);
  // Three significant digits: 0.12345 shows as 0.123.
  valText->text = fmt::format("{:.3g}", ControlValue);
}

kit::Node SlideControl::Build(std::string name, std::string caption, float min, float max) {
  using namespace kit;
  constexpr float TrackHeight = 8;
  constexpr float KnobSize = 32;

  const Node node = Box(std::move(name)).Height(Theme::TouchTarget).Background(Theme::Clear);
  auto& slider = node.Object().Add<SlideControl>();
  slider.ControlValueMin = min;
  slider.ControlValueMax = max;

  // The knob's anchors are fractions of its parent, so SetValue relies on the track being that
  // parent.
  const Node knob = Shape("Knob", Theme::Ink, Theme::Round).Size(KnobSize).Bind(slider.indicator);
  const Node track = Shape("Track", Theme::Track, Theme::Round).Add({knob}).Height(TrackHeight);
  return node.Add({
      Label("Label", std::move(caption), Theme::Small).Pin(ui::Align::TopLeft).Bind(slider.label),
      Label("Value", "", Theme::Small).Pin(ui::Align::TopRight).Bind(slider.valText),
      track.Dock(ui::Align::Bottom, KnobSize / 2).Bind(slider.rect),
  });
}
