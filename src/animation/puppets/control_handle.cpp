/*
 * Eases a dot's size and colour towards their targets, turns drags into a control value, and plots
 * sampled values as a line. The setters change the scale at once and record a target, which
 * UpdateHandles then approaches. A drag is measured from the committed offset, so nothing adds up
 * between calls.
 */
#include "animation/puppets/control_handle.h"

#include <cmath>

#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

/// The dot's transparency swings by so much about its middle, this fast.
constexpr float PulseMiddle = 0.5f, PulseSwing = 0.1f, PulseRate = 10;
constexpr float ColorRate = 3;

}  // namespace

void ControlHandle::Wake() { image = Owner().Get<ui::Image>(); }

void ControlHandle::InitializeControlScale(float xScale, float yScale) {
  _xControlScale = xScale;
  _yControlScale = yScale;
}

void ControlHandle::UpdateHandles(float dt) {
  // The easing aims at half the size asked for, leaving the contextual factor out.
  currentScale = Lerp(Owner().LocalScale(), Vec3(0.5f * targetScale), dt * scaleSpeed);
  Owner().SetLocalScale(currentScale);
  if (!image) return;
  const Color eased = Lerp(image->color, isPicked ? selectColor : nonSelectColor1, ColorRate * dt);
  // The alpha of the eased colour is dropped: the pulse sets it, between 0.4 and 0.6, picked or
  // not.
  image->color = {Vec3(eased),
                  PulseMiddle + PulseSwing * std::sin(PulseRate * engine::Time::Fixed())};
}

void ControlHandle::SetColor(Color color) {
  if (image) image->color = color;
}

// The dot takes the full size at once, and UpdateHandles then eases it to half: with a contextual
// factor of 1, size 2 starts at 2 and settles at 1.
void ControlHandle::SetSize(float inputScale) {
  Owner().SetLocalScale(Vec3(inputScale * contextualScale));
  targetScale = inputScale;
}

void ControlHandle::ShowControl(float inputScale) {
  SetSize(inputScale);
  bVisible = true;
}

void ControlHandle::HideControl() {
  bVisible = false;
  // With scale and target both 0 the dot stays unseen, even when UpdateHandles gives it the
  // pulse's alpha again.
  targetScale = 0;
  currentScale = Vec3(0);
  Owner().SetLocalScale(currentScale);
  SetColor({1, 0, 0, 0});
}

// With 0.2 committed and a scale of 0.01, a drag of 30 gives 0.5, however often this is called.
void ControlHandle::SetHandleOffset(Vec3 vAddOffset) {
  PrimaryControlValue = vPermanentControlOffset +
                        Vec3(vAddOffset.x * _xControlScale, vAddOffset.y * _yControlScale, 0);
}

void ControlHandle::OverrideControlValue(Vec3 vControlValue) {
  vPermanentControlOffset = PrimaryControlValue = vControlValue;
}

void CurvePlotter::SetCurvePointCount(int count) {
  _positions.assign(std::max(count, 0), {});
  if (curve) curve->points.assign(_positions.begin(), _positions.end());
}

void CurvePlotter::DoPlot(std::span<const float> vals, float floor, float ceiling) {
  // A single value would make `last` 0, and equal limits leave no range: both would divide by
  // zero.
  if (!rect || vals.size() < 2 || ceiling == floor) return;
  const auto corners = rect->WorldCorners();
  const float left = corners[1].x, right = corners[2].x;
  const float bottom = corners[0].y, top = corners[1].y;
  if (_positions.size() < vals.size()) _positions.resize(vals.size());
  const float last = static_cast<float>(vals.size() - 1);
  for (std::size_t i = 0; i < vals.size(); ++i) {
    _positions[i] = {left + (right - left) * static_cast<float>(i) / last,
                     (bottom + top) / 2 + (top - bottom) * vals[i] / (ceiling - floor)};
  }
  if (!curve) return;
  curve->inWorldSpace = true;
  curve->width = thickness;
  // The buffer only grows here, so points past the values may belong to a longer plot and must not
  // reach the line.
  curve->points.assign(_positions.begin(), _positions.begin() + std::ssize(vals));
}

void CurvePlotter::SwitchLabel() {
  isX = !isX;
  if (label) label->text.assign(1, isX ? 'X' : 'Y');
  holdTouches(false);
  onAxisChanged(isX);
}

void CurvePlotter::OnEnable() {
  if (negEaseOutSlider) negEaseOutSlider->SetActive(true);
}

void CurvePlotter::OnDisable() {
  if (negEaseOutSlider) negEaseOutSlider->SetActive(false);
}
