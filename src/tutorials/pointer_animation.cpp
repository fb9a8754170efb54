/*
 * Animates objects by setting their scale, place and colour anew each frame. The pointing hand
 * takes its size from a wave over time, and the turn of that wave from falling to rising starts
 * the ring; the bobbing object swings about a base that it records at its start.
 */
#include "tutorials/pointer_animation.h"

#include "app/kit/haptic.h"
#include "core/math_util.h"
#include "platform/base/maths.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace {

namespace Random = engine::Random;
namespace Time = engine::Time;

constexpr float FlashScale = 2.5f;
// How quickly a flash wears off, a second.
constexpr float ColorSettleRate = 4, ScaleSettleRate = 5;
constexpr float InvisibleAlpha = 1.0f / 255;

// What a radian of random offset does to the speed, and at most to the phase of the breathing.
constexpr float SpeedSpread = 0.1f, ScalePhaseSpread = 20;

}  // namespace

void FingerIndicator::FlashHand() {
  handImage->color = flashColor;
  Haptic::Play(Haptic::Type::Light);
  // Just the peak is set here; Update eases colour and size back.
  _handScale = FlashScale;
}

float FingerIndicator::Pulse() const {
  // The absolute sine swells and turns back sharply at minScale, once in pi / 3, about 1.05
  // seconds, at the default timeScale.
  return Lerp(minScale, maxScale, std::abs(std::sin(Time::Now() * timeScale)));
}

void FingerIndicator::OnEnable() { Owner().SetLocalScale(Vec3(Pulse() * _handScale)); }

void FingerIndicator::Update() {
  const float pulse = Pulse();
  // This needs the direction of the frame before, so it comes ahead of the update of _isRising. A
  // frame with an unchanged pulse keeps the direction, and so starts no second ring.
  SpreadRipple(!_isRising && pulse > _lastPulse);
  if (pulse != _lastPulse) _isRising = pulse > _lastPulse;
  _lastPulse = pulse;

  Owner().SetLocalScale(Vec3(pulse * _handScale));
  handImage->color = Lerp(handImage->color, baseColor, Time::Delta() * ColorSettleRate);
  _handScale = Lerp(_handScale, 1.0f, Time::Delta() * ScaleSettleRate);
}

void FingerIndicator::SpreadRipple(bool restart) {
  engine::Object& ring = ripple->Owner();
  ring.SetLocalScale((restart ? Vec3(0) : ring.LocalScale()) + circleGrowthRate * Time::Delta());
  ripple->color.a =
      QV::MathUtil::BlendDt(0, restart ? 1 : ripple->color.a, alphaDecay, InvisibleAlpha);
}

void Script_ProceduralAnimate::SetPos(Vec3 pos) {
  _basePos = pos;
  // Moving the object also keeps a position set before Start, which reads the base back from the
  // object.
  Owner().SetLocalPosition(pos);
}

void Script_ProceduralAnimate::Start() {
  _basePos = Owner().LocalPosition();
  _baseScale = Owner().LocalScale();
  // The draw replaces the configured maximum, and the lines below and Update use the drawn value.
  randomTimeOffset *= Random::Value();
  _scaleTimeOffset =
      Vec3{Random::Value(), Random::Value(), Random::Value()} * randomTimeOffset * ScalePhaseSpread;
}

void Script_ProceduralAnimate::Update() {
  const auto phase = [this](Vec3 speed) {
    return (speed + SpeedSpread * randomTimeOffset) * Time::Fixed() + randomTimeOffset;
  };
  const Vec3 bob = glm::sin(phase(bobTimeScale)) * bobAmplitude;
  const Vec3 breath = glm::sin(phase(scaleTimeScale) - _scaleTimeOffset) * scaleAmplitude;
  Owner().SetLocalPosition(_basePos + Owner().Rotation() * bob);
  Owner().SetLocalScale(_baseScale + breath);
}
