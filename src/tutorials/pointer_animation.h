// What keeps pointers and hints moving, so that they catch the eye.
#pragma once

#include "app/kit/theme.h"
#include "platform/ui/image.h"

/// Has its object, a pointing hand, pulse, and sends out a fading ring with each pulse.
class FingerIndicator : public engine::Component {
 public:
  engine::Ref<ui::Image> handImage, ripple;
  Color baseColor = Theme::Ink, flashColor = Theme::AccentInk;

  float timeScale = 3;  ///< A pulse takes pi over this many seconds.
  float minScale = 0.333f, maxScale = 0.4f;
  float circleGrowthRate = 1.75f;  ///< Of the ring's scale, a second.
  float alphaDecay = 3.5f;

  /// Lights the hand up and enlarges it for a moment, when the user touches the wrong place.
  void FlashHand();

 protected:
  /// At its pulsing size from the first frame that shows it, not at the size of its art.
  void OnEnable() override;
  void Update() override;

 private:
  float Pulse() const;
  void SpreadRipple(bool restart);

  float _handScale = 1;
  float _lastPulse = 100;  // So that the first frame starts no ring.
  bool _isRising = false;
};

/// Has its object bob and breathe about the place and scale that it starts with.
class Script_ProceduralAnimate : public engine::Component {
 public:
  // For each axis: how far it swings, and at how many radians a second.
  Vec3 bobAmplitude{0, 10, 0}, bobTimeScale{1};
  Vec3 scaleAmplitude{1}, scaleTimeScale{1};
  /// Up to this many radians, drawn at the start, put it out of step with others.
  float randomTimeOffset = 0;

  /// The centre of the bobbing, in the parent's space. The object jumps there.
  void SetPos(Vec3 pos);
  Vec3 GetPos() const { return _basePos; }

 protected:
  void Start() override;
  void Update() override;

 private:
  Vec3 _basePos;
  Vec3 _baseScale{1};
  Vec3 _scaleTimeOffset;
};
