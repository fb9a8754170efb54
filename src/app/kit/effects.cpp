/*
 * Animates colours, scale and rotation, one step per update. ScreenFlash hides its whole object
 * once its fade is over, while FlashColor only disables itself; Flash starts either again. The
 * blackout cover keeps easing towards its last target for as long as it is active. The remaining
 * components keep no timer and work from the clock, a random number or the current rotation.
 */
#include "app/kit/effects.h"

#include <cmath>
#include <numbers>

#include "platform/base/maths.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace Time = engine::Time;

namespace {

constexpr Vec3 Forward{0, 0, 1};

}  // namespace

void ScreenFlash::Flash(Color color, float time) {
  Owner().Require<ui::Image>().color = color;
  _timer = 0;
  _time = time;
  // Comes last, because an object that first wakes here runs Wake, which hides it again while
  // _time is 0.
  Owner().SetActive(true);
}

void ScreenFlash::Wake() {
  // One that was built hidden wakes in its first flash.
  if (_time <= 0) Owner().SetActive(false);
}

void ScreenFlash::Update() {
  const bool isOver = _time <= 0 || _timer > _time;
  Color& color = Owner().Require<ui::Image>().color;
  // Starts from the colour already reached, so the steps compound: at half time, a frame covers
  // half of what is left. The last pass uses 1 and lands exactly on the target.
  color = Lerp(color, target, isOver ? 1 : _timer / _time);
  _timer += Time::Delta();
  if (isOver) Owner().SetActive(false);
}

void Script_BlackoutObject::OnAttach() {
  Element::OnAttach();
  Transform().Stretch();
  if (!Owner().Get<ui::Graphic>()) Owner().Add<ui::Image>();
  SetCurrentColor(Theme::Clear);
  Owner().SetActive(false);
}

void Script_BlackoutObject::SetTargetColor(Color color, float speed) {
  _targetColor = color;
  _fadeSpeed = speed;
}

void Script_BlackoutObject::FixedUpdate() {
  SetCurrentColor(Lerp(Cover().color, _targetColor, Time::SmoothDelta() * _fadeSpeed));
}

void FlashColor::Flash() {
  _interp = 0;
  SetEnabled(true);
}

// _interp begins at 1, so a component that was never flashed shows endColor in its first update
// and switches itself off.
void FlashColor::Update() {
  constexpr float AsGoodAsOver = 0.98f;
  _interp = Lerp(_interp, 1.0f, Time::Delta() * speed);
  if (_interp > AsGoodAsOver) {
    _interp = 1;
    SetEnabled(false);
  }
  const Color color = Lerp(startColor, endColor, _interp);
  if (imageObject) imageObject->color = color;
  if (textObject) textObject->color = color;
}

void TextColorAnimate::Update() {
  const float swing = 0.5f + 0.5f * std::sin(speed * Time::Fixed());
  Owner().Require<ui::Text>().color = Lerp(colorA, colorB, swing);
}

void flickerColor::Update() {
  // With the defaults this runs from 0.5 to 1.5, so the clamp holds full opacity for half of each
  // cycle.
  const float alpha = baseColor.a + std::sin(Time::Fixed() * flickerExponent) * flickerMax;
  Owner().Require<ui::Image>().color = {Vec3(baseColor), Clamp01(alpha)};
}

void flickerOutline::Update() {
  if (auto& outline = Owner().Require<ui::Text>().outline) {
    outline->color = Lerp(baseColor, targetColor, engine::Random::Value());
  }
}

void Script_AnimateRotate::Update() {
  const Quat turn = AngleAxis(RotationSpeed * Time::Delta(), Forward);
  Owner().SetLocalRotation(glm::normalize(Owner().LocalRotation() * turn));
}

void WiggleLikeButton::Update() {
  struct Wiggle {
    float degrees, swell;
  };
  constexpr Wiggle Proud{10, 1.5f}, Subtle{1, 0.07f};
  constexpr float PeriodSeconds = 2;
  constexpr float SwingsPerPeriod = 8;

  const Scene scene = _openScene();
  if (scene == Scene::LikedByUser) {
    // Undoes a wiggle that the like interrupted, which would otherwise stay frozen halfway.
    Owner().SetLocalScale(Vec3(1));
    return Owner().SetLocalRotation({});
  }

  // It moves in the first half of each period, and is largest in the middle of that.
  const float phase = glm::fract(Time::Fixed() / PeriodSeconds);
  if (phase >= 0.5f) return;
  const Wiggle wiggle = scene == Scene::OwnAndLiked ? Proud : Subtle;
  const float swing = -std::sin(2 * std::numbers::pi_v<float> * phase * SwingsPerPeriod);
  Owner().SetLocalRotation(AngleAxis(wiggle.degrees * swing, Forward));
  // Peaks at phase 0.25, with 1 + 0.25 * 1.5 = 1.375 for Proud and 1.0175 for Subtle.
  Owner().SetLocalScale(Vec3(1 + (0.25f - std::abs(phase - 0.25f)) * wiggle.swell));
}
