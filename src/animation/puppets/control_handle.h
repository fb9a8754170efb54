// The dots of the puppet on the screen, and the editor's plot of a handle's response. Main thread.
#pragma once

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
  void SetPickColor(Color color) { selectColor = color; }
  void SetNonPickColor(Color color) { nonSelectColor1 = color; }

 protected:
  void Wake() override;

 private:
  float _xControlScale = 1, _yControlScale = 1;
  engine::Ref<ControlHandle> _mirrorControl;
};

/// Draws a handle's response curve in a rectangle, for tuning the control table.
class CurvePlotter : public engine::Component {
 public:
  int pointCount = 100;
  engine::Ref<ui::Line> curve;
  engine::Ref<ui::RectTransform> rect;
  engine::Ref<ui::Text> label;
  bool isX = true;
  std::string plotterControlName;
  /// Asked to load the editor's values for the axis that the label now shows.
  std::function<void(bool isX)> onAxisChanged;

  void SetCurvePointCount(int count);
  /// The values side by side across the rectangle, 0 on its middle line, and `ceiling - floor`
  /// one rectangle high.
  void DoPlot(std::span<const float> vals, float floor, float ceiling);
  /// Between the x and the y axis.
  void SwitchLabel();

 protected:
  void Start() override { SetCurvePointCount(pointCount); }

 private:
  std::vector<Vec2> _positions;
};
