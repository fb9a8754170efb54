/*
 * Builds and drives small status widgets: a spinner, a progress cover, a switch and a label tied
 * to an object by a line. The build functions create the objects and bind the components'
 * references to them; later calls only change what is bound. The spinner runs by itself, the
 * switch updates only while it moves, and the label drifts when UpdatePosition is called.
 */
#include "app/kit/indicators.h"

#include <cmath>
#include <numbers>

#include "app/kit/effects.h"
#include "app/kit/widgets.h"
#include "platform/base/maths.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

using namespace kit;
namespace Time = engine::Time;

// The spinner

Node kit::Spinner(std::string name) {
  constexpr float Stroke = 7;
  constexpr float DegreesPerSecond = -360;

  const Node arc = Border("Arc", Theme::AccentInk, Theme::Round, Stroke);
  arc.Find<ui::Image>().fill = ui::Fill::Clockwise;
  // Both components work on the arc: timerRotate changes how much of it is filled, and the other
  // turns it clockwise once a second.
  arc.With<timerRotate>().With<Script_AnimateRotate>(DegreesPerSecond);
  return Box(std::move(name), {Border("Ring", Theme::Hairline, Theme::Round, Stroke), arc});
}

// The fill swings between 0.05 and 0.65. With the defaults a cycle lasts about 2 seconds: at
// _timer = 2.01 the product 1.005 passes 1, and the timer restarts at 0.005 + 0.05 = 0.055.
// timerMax must not be 0.
void timerRotate::Update() {
  constexpr float MeanFill = 0.35f;
  constexpr float Swell = 0.3f;
  constexpr float RestartSeconds = 0.05f;

  _timer += Time::Delta();
  if (_timer * timerSpinTime > timerMax)
    _timer = _timer * timerSpinTime - timerMax + RestartSeconds;
  const float angle = 2 * std::numbers::pi_v<float> * timerSpinTime * _timer / timerMax;
  Owner().Require<ui::Image>().fillAmount = MeanFill - Swell * std::cos(angle);
}

// The progress bar

void PleaseWait::Wait(float time) {
  timeBar->fillAmount = Clamp01(time);
  Owner().SetActive(time > 0);
}

Node PleaseWait::Build() {
  constexpr float CardWidth = 480;
  constexpr float BarHeight = 12;

  const Node node = Box("PleaseWait").Hidden().Stretch().Background(Theme::Scrim);
  auto& progress = node.Object().Add<PleaseWait>();
  const Node bar =
      Shape("TimeBar", Theme::AccentInk, Theme::Round).Stretch().Bind(progress.timeBar);
  return node.Add({
      FloatingCard("Card",
                   {Label("Message", "PleaseWait").Align(ui::Align::Center).Localized(),
                    Shape("Track", Theme::Track, Theme::Round).Height(BarHeight).Add({bar})})
          .Width(CardWidth)
          .Padding(Theme::Wide)
          .Spacing(Theme::Margin),
  });
}

// The switch

void ToggleSliderButton::Toggle() {
  isOn = !isOn;
  SetEnabled(true);
}

// Takes up a state that was set before the start without animating it.
void ToggleSliderButton::Start() {
  _switchVal = isOn ? 1 : 0;
  Show();
}

// Each frame covers a share of the way left. At speed 10 and 60 frames a second that is a sixth,
// so the switch settles, and stops updating, after 38 frames.
void ToggleSliderButton::Update() {
  constexpr float CloseEnough = 0.001f;
  const float target = isOn ? 1 : 0;
  _switchVal = Lerp(_switchVal, target, Time::Delta() * speed);
  Show();
  if (std::abs(target - _switchVal) < CloseEnough) SetEnabled(false);
}

void ToggleSliderButton::Show() const {
  sliderDot->Owner().SetLocalPosition(Lerp(OffPos, OnPos, _switchVal));
  sliderBackground->color = Lerp(OffColor, OnColor, _switchVal);
  sliderCheck->color.a = _switchVal;
  sliderX->color.a = 1 - _switchVal;
}

Node ToggleSliderButton::Build(std::string name) {
  constexpr Vec2 TrackSize{96, 56};
  constexpr float DotSize = 44;
  constexpr float MarkSize = 28;

  const Node node =
      Box(std::move(name)).Size(TrackSize.x, Theme::TouchTarget).Background(Theme::Clear);
  auto& toggle = node.Object().Add<ToggleSliderButton>();
  // (96 - 56) / 2 = 20, so the dot runs from -20 to 20. At either end 48 - 20 - 22 = 6 units of
  // track stay visible, as many as above and below it.
  toggle.OnPos = {(TrackSize.x - TrackSize.y) / 2, 0, 0};
  toggle.OffPos = -toggle.OnPos;

  const Node track = Shape("Track", Theme::Track, Theme::Round).Size(TrackSize.x, TrackSize.y);
  const Node dot = Shape("Dot", Theme::OnAccent, Theme::Round).Size(DotSize).Bind(toggle.sliderDot);
  dot.Add({Icon("X", "close", Theme::Track).Size(MarkSize).Bind(toggle.sliderX),
           Icon("Check", "check", Theme::Accent).Size(MarkSize).Bind(toggle.sliderCheck)});
  return node.Add({track.Bind(toggle.sliderBackground), dot});
}

// The floating label

void FloatingLineConnectedUI::Start() {
  constexpr float LineInset = 0.2f;
  Transform().SetPivot({isLeftAnchored ? LineInset : 1 - LineInset, 0.5f});
  text->style.alignment = isLeftAnchored ? ui::Align::Right : ui::Align::Left;
  _randomTrackScale = engine::Random::Range(0.02f, 0.05f);
}

// Expects one call a frame, with trackedInstance set. Until Start has drawn the scale it is 0 and
// the label stays put; after that the label covers 2 to 5 percent of the remaining way per second.
void FloatingLineConnectedUI::UpdatePosition() {
  const Vec3 tracked = trackedInstance->Position();
  Owner().SetPosition(
      Lerp(Owner().Position(), tracked + offset * offsetScalar, Time::Delta() * _randomTrackScale));
  line->inWorldSpace = true;
  // The position is read again after the move, so the line starts where the label is now.
  line->points = {Owner().Position(), tracked};
}

void FloatingLineConnectedUI::SetState(bool on) {
  state = on;
  status->sprite = on ? Check : X;
  frame->color = on ? onColor : offColor;
}
