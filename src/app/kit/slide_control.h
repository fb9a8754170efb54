#pragma once

#include "app/kit/node.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// A slider with a caption and its value in figures. Its owner reads `ControlValue`.
class SlideControl : public engine::Component {
 public:
  /// It takes the width of its column.
  static kit::Node Build(std::string name, std::string caption, float min = -1, float max = 1);

  float ControlValueMin = -1, ControlValueMax = 1;
  float ControlValue = 0;

  engine::Ref<ui::RectTransform> rect;  ///< The track.
  engine::Ref<ui::Image> indicator;     ///< The knob, a child of the track.
  engine::Ref<ui::Text> label, valText;

  /// Clamps it to the range.
  void SetValue(float value);

 protected:
  void Start() override;

 private:
  void Follow(const ui::PointerEvent& event);
};
