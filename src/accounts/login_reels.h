// The texts that take turns on the login panels. The login manager advances the one in sight.
#pragma once

#include <array>

#include "app/kit/node.h"
#include "app/kit/panel_mover.h"

/// What an account is good for: five texts that sweep through from the right, behind a streak.
class BenefitsReel : public engine::Component {
 public:
  static kit::Node Build();

  /// Starts over, with all of them off screen.
  void ActivateSwooshes();
  void DeactivateSwooshes() { _stage->SetActive(false); }

  void Advance(float seconds, float moveRate);

 private:
  static constexpr int Count = 5;

  engine::Ref<engine::Object> _stage;
  std::array<engine::Ref<Script_UIPanelMover>, Count> _benefitsTexts;
  engine::Ref<Script_UIPanelMover> _streak;
  float _effectTime = 0;
  int _currentIndex = -1;
};

/// Four samples of notifications that roll upwards through a slot.
class NotificationReel : public engine::Component {
 public:
  static kit::Node Build();

  float notificationRate = 0.75f;  ///< Samples a second.

  void Advance(float seconds);

 private:
  static constexpr int Count = 4;

  struct Sample {
    engine::Ref<ui::RectTransform> text;
    Vec2 target;

    void Send(Vec2 from, Vec2 to);
  };

  std::array<Sample, Count> _samples;  // In the order in which they show.
  float _effectTime = 0;
  int _currentIndex = -1;
};
