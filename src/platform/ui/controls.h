// Button, toggle and slider: behaviour only. The app's kit gives them their looks.
#pragma once

#include "platform/ui/events.h"

namespace ui {

/// The base of the controls. It fades its subtree a little while held, and more while it is not
/// interactable; it then still stops touches.
class Control : public Element {
 public:
  bool interactable = true;

 protected:
  void OnAttach() override;
  void LateUpdate() override;
  void OnDisable() override { _held = false; }

  virtual void OnClick() {}
  bool Responds() const { return interactable && IsActive(); }

  float _heldAlpha = 0.7f;

 private:
  engine::Ref<Group> _group;  // Its own, beside any that the app fades.
  bool _held = false;
};

class Button final : public Control {
 public:
  engine::Signal<> onClick;

 protected:
  void OnClick() override { onClick(); }
};

/// Whether a change made by code is told to the listeners.
enum class Notify { No, Yes };

class Toggle final : public Control {
 public:
  engine::Signal<bool> onValueChanged;

  bool IsOn() const { return _on; }
  void SetOn(bool on, Notify notify = Notify::Yes);

 protected:
  void OnClick() override { SetOn(!_on); }

 private:
  bool _on = false;
};

/// Chooses a value along a horizontal track.
class Slider final : public Control {
 public:
  Slider() { _heldAlpha = 1; }

  float min = 0;
  float max = 1;
  float step = 0;  ///< Above 0, the value is `min` and a multiple of this.

  /// What the value spans; the slider's own rectangle when unset.
  engine::Ref<RectTransform> track;
  /// Children of the track. The fill's right anchor, and both of the knob's, follow the value.
  engine::Ref<RectTransform> fill;
  engine::Ref<RectTransform> knob;

  engine::Signal<float> onValueChanged;

  float Value() const { return _value; }
  void SetValue(float value, Notify notify = Notify::Yes);

 protected:
  void OnAttach() override;
  void LateUpdate() override;

 private:
  void Follow(const PointerEvent& event);

  float _value = 0;
};

}  // namespace ui
