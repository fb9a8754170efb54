#include "app/kit/dialog_popup.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace kit {

PopInTarget PopInTargetFor(Vec2 screenPixels, float canvasScale) {
  const Vec2 canvas = screenPixels / canvasScale;
  if (screenPixels.y < screenPixels.x) {
    return {{0.75f, 0.5f}, std::min(0.8f * canvas.y, 0.4f * canvas.x)};
  }
  return {{0.5f, 0.25f}, std::min(0.475f * canvas.y, 0.95f * canvas.x)};
}

}  // namespace kit

namespace {

/// The end of the pop-in: closer than this, squared for the position.
constexpr float Settled = 0.05f;

Vec2 Towards(Vec2 from, Vec2 to, float fraction) {
  return from + (to - from) * std::clamp(fraction, 0.0f, 1.0f);
}

}  // namespace

void Script_DialogPopup::Start() {
  const ui::RectTransform& rect = Transform();
  _startSize = rect.Size();
  _targetAnchorMin = rect.AnchorMin();
  _targetAnchorMax = rect.AnchorMax();
  _targetAnchorPos = rect.AnchoredPosition();
  if (engine::Object* parent = Owner().Parent()) parent->SetActive(false);
}

void Script_DialogPopup::PopIn(const ui::RectTransform& source) {
  isAnimating = true;
  _targetAnchorPos = {0, 0};
  const kit::PopInTarget target = kit::PopInTargetFor(Vec2(engine::Screen::Size()), canvasScale());
  _targetAnchorMin = _targetAnchorMax = target.anchor;
  _targetSize = Vec2(target.side);
  // The pull towards the design size would keep the square from ever settling on another size, so
  // the design follows the screen.
  _startSize = _targetSize;

  _currentAnchorMin = source.AnchorMin();
  _currentAnchorMax = source.AnchorMax();
  _currentAnchorPos = source.AnchoredPosition();
  _currentSize = {0, 0};
  if (engine::Object* parent = Owner().Parent()) parent->SetActive(true);
  Apply();
}

void Script_DialogPopup::Update() {
  if (isAnimating) Step(engine::Time::Delta());
}

void Script_DialogPopup::Step(float frameTime) {
  const float pull = Rate * frameTime;
  // A slight pull towards the size of the design keeps the square from overshooting it.
  _currentSize = Towards(_currentSize, _startSize, pull * frameTime);
  _currentAnchorPos = Towards(_currentAnchorPos, _targetAnchorPos, pull);
  _currentAnchorMax = Towards(_currentAnchorMax, _targetAnchorMax, pull);
  _currentAnchorMin = Towards(_currentAnchorMin, _targetAnchorMin, pull);
  _currentSize = Towards(_currentSize, _targetSize, pull);
  Apply();

  const Vec2 offset = _currentAnchorPos - _targetAnchorPos;
  if (glm::dot(offset, offset) < Settled && glm::distance(_currentSize, _targetSize) < Settled) {
    isAnimating = false;
  }
}

void Script_DialogPopup::Apply() {
  ui::RectTransform& rect = Transform();
  rect.SetAnchors(_currentAnchorMin, _currentAnchorMax);
  rect.SetAnchoredPosition(_currentAnchorPos);
  rect.SetSize(_currentSize);
  if (content && _targetSize.x > 0) {
    ui::RectTransform::Of(*content).SetSize(_targetSize);
    content->SetLocalScale(Vec3(_currentSize / _targetSize, 1));
  }
}
