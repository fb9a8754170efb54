// The dots of the puppet on the screen, and the editor's plot of a handle's response. Main thread.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/line.h"
#include "platform/ui/text.h"

/// The dot of one handle of the control table. Its value is what has been committed plus the
/// scaled offset of the drag that goes on; only x and y count.
class ControlHandle : public engine::Component {
 public:
  float scaleSpeed = 8;  ///< Of the size's easing, per second.
  Vec3 currentScale{0};
  float targetScale = 0;  ///< What SetSize or ShowControl asked for; 0 when hidden.
  bool bVisible = true;
  Vec3 vPermanentControlOffset{0};
  Vec3 PrimaryControlValue{0};
  engine::Ref<ui::Image> image;
  float contextualScale = 1;  ///< An extra factor of SetSize and ShowControl.
  int controllerIndex = 0;    ///< Its handle in the control table.
  bool isPicked = false;
  Color selectColor{1}, nonSelectColor1{1, 1, 1, 0.5f};
  bool needsUpdate = false;  ///< Its value changed since the last join of an edit.
  bool xControl = false, yControl = false;

  void InitializeControlScale(float xScale, float yScale);
  /// Each frame: the size and colour ease, and the dot pulses. `dt` is the capped frame time.
  void UpdateHandles(float dt);

  void SetColor(Color color);
  void SetSize(float inputScale);
  void ShowControl(float inputScale);
  void HideControl();

  /// The value that a drag this far from where it began gives.
  void SetHandleOffset(Vec3 vAddOffset);
  /// Commits the drag.
  void UpdateHandleOffset() { vPermanentControlOffset = PrimaryControlValue; }
  void OverrideControlValue(Vec3 vControlValue);
  void ResetValues() { OverrideControlValue(Vec3(0)); }

  void SetMirrorHandle(ControlHandle* handle) {
    _mirrorControl = handle ? engine::Ref(*handle) : nullptr;
  }
  ControlHandle* GetMirrorHandle() const { return _mirrorControl.Get(); }
  Vec3 GetControlValue() const { return PrimaryControlValue; }
  Vec3 GetBaseControlValue() const { return PrimaryControlValue; }
  void SetPickColor(Color color) { selectColor = color; }
  void SetNonPickColor(Color color) { nonSelectColor1 = color; }

 protected:
  void Wake() override;

 private:
  float _xControlScale = 1, _yControlScale = 1;
  engine::Ref<ControlHandle> _mirrorControl;
};

/// Draws a handle's response curve in a rectangle, for tuning the control table, beside the six
/// values of the plotted axis, which sliders of the screen show and set.
class CurvePlotter : public engine::Component {
 public:
  /// The response of one axis of a handle: on each side of zero, how soon it eases out, how much a
  /// unit of input moves it, and its limit, negative on the minus side.
  struct Curve {
    float negEaseOut = 0, posEaseOut = 0, negScale = 0, posScale = 0, negMax = 0, posMax = 0;
  };

  int pointCount = 100;
  engine::Ref<ui::Line> curve;
  float thickness = 0.5f;  ///< Of the line, in the rectangle's units.
  engine::Ref<ui::RectTransform> rect;
  /// "X" or "Y", and the edited handle's name with its axis.
  engine::Ref<ui::Text> label, plotterControlName;
  bool isX = true;

  /// The sliders' values, and setting them.
  std::function<Curve()> sliderValues = [] { return Curve{}; };
  std::function<void(const Curve&)> setSliderValues = [](const Curve&) {};
  /// Shown with the plotter and hidden with it; the other sliders keep as they are.
  engine::Ref<engine::Object> negEaseOutSlider;
  /// Tells the screen that a touch on the editor is no drag of the puppet.
  std::function<void(bool)> holdTouches = [](bool) {};
  /// Asked to load the sliders for the axis that the label now shows.
  std::function<void(bool isX)> onAxisChanged = [](bool) {};

  void SetCurvePointCount(int count);
  int GetCurvePointCount() const { return static_cast<int>(_positions.size()); }
  /// The values side by side across the rectangle, 0 on its middle line, and `ceiling - floor`
  /// one rectangle high. The line takes the first as many points as there are values.
  void DoPlot(std::span<const float> vals, float floor, float ceiling);
  void SetButtonDown() { holdTouches(true); }
  /// Between the x and the y axis.
  void SwitchLabel();

 protected:
  void Start() override { SetCurvePointCount(pointCount); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Vec2> _positions;
};
