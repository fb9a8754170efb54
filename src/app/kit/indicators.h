// Widgets that show how something stands.
#pragma once

#include "app/kit/node.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/line.h"
#include "platform/ui/text.h"

namespace kit {

/// An arc that chases round a ring. Give it a size.
Node Spinner(std::string name);

}  // namespace kit

/// Has the filled part of its object's image swell and shrink.
class timerRotate : public engine::Component {
 public:
  float timerMax = 1;
  float timerSpinTime = 0.5f;  ///< A cycle takes `timerMax` / `timerSpinTime` seconds.

 protected:
  void Update() override;

 private:
  float _timer = 0;
};

/// The progress of an export.
class PleaseWait : public engine::Component {
 public:
  /// Hidden. It covers its parent, and stops touches, while it shows.
  static kit::Node Build();

  engine::Ref<ui::Image> timeBar;

  /// Shows this much of the bar, up to 1. At 0 or less it hides.
  void Wait(float time);
};

/// A switch that only its screen flips, as for a consent.
class ToggleSliderButton : public engine::Component {
 public:
  /// Its own object catches touches.
  static kit::Node Build(std::string name);

  bool isOn = false;  ///< Once it has started, change it through Toggle.
  float speed = 10;

  engine::Ref<ui::Image> sliderDot, sliderBackground, sliderX, sliderCheck;
  Vec3 OffPos, OnPos;
  Color OffColor = Theme::Track, OnColor = Theme::Accent;

  void Toggle();

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show() const;

  float _switchVal = 0;
};

/// A label that drifts after an object, with a line to it and a mark for good or bad.
class FloatingLineConnectedUI : public ui::Element {
 public:
  bool isLeftAnchored = true;
  engine::Ref<engine::Object> trackedInstance;
  int handleNumber = 0;
  Vec3 offset;
  float offsetScalar = 0.5f;

  engine::Ref<ui::Text> text;
  engine::Ref<ui::Line> line;
  engine::Ref<ui::Image> status, frame;
  ui::Sprite Check = ui::Sprite::Icon("check"), X = ui::Sprite::Icon("close");
  Color onColor = Theme::Success, offColor = Theme::Danger;

  bool state = true;

  /// One frame's drift.
  void UpdatePosition();
  void SetState(bool on);

 protected:
  void Start() override;

 private:
  float _randomTrackScale = 0;
};

/// Has its object's text repeat what is in a field.
class script_forceText : public engine::Component {
 public:
  explicit script_forceText(ui::InputField& input) : _input(input) {}

 protected:
  void LateUpdate() override { Owner().Require<ui::Text>().text = _input->GetText(); }

 private:
  engine::Ref<ui::InputField> _input;
};

/// Whether the host's status bar should show. A window has none.
struct Statusbar {
  static inline bool Visible = true;
};
