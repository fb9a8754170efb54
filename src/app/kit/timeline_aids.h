// Helpers of the loop's timeline, which spans the screen and is centred on it.
#pragma once

#include "animation/playback/loop_clock.h"
#include "platform/ui/events.h"

/// A copy of the detente, one screen away: what sticks out at one end shows at the other.
class Script_DetenteWrapObject : public ui::Element {
 public:
  explicit Script_DetenteWrapObject(ui::RectTransform& detente) : _baseDetenteTransform(detente) {}

 protected:
  void Update() override;

 private:
  engine::Ref<ui::RectTransform> _baseDetenteTransform;
};

/// The handle at one end of a stretch of the loop. Dragging it also sets the clock to its time.
class script_detenteEdgeControl : public engine::Component {
 public:
  script_detenteEdgeControl(Script_LoopProgressionBar& loopTimer, bool isLeftDetenteController)
      : _loopTimer(loopTimer), _isLeftDetenteController(isLeftDetenteController) {}

  /// The handle at the other end, which it never passes.
  engine::Ref<engine::Object> oppositeControl;
  /// It has moved, so the scene is modified.
  engine::Signal<> onEdited;

 protected:
  void Start() override;

 private:
  void Grab(const ui::PointerEvent& event);
  void Drag(const ui::PointerEvent& event);

  engine::Ref<Script_LoopProgressionBar> _loopTimer;
  bool _isLeftDetenteController;
  float _touchOffset = 0;  // In canvas units.
};
