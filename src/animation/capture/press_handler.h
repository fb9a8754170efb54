#pragma once

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// The record button of face capture on the pose screen. The first tap asks for the camera and
/// sets capture up, with a ring that fills and a word that fades; from then on the capture is
/// recorded into the posed head for as long as the button is held. During a tutorial it reacts only
/// to the step that names it.
class PressHandler : public engine::Component {
 public:
  float ringTime = 0.6f;       ///< Seconds in which the ring fills.
  float checkTime = 0.6f;      ///< The tick's progress after the ring is full.
  float checkTextTime = 1.0f;  ///< Seconds in which the word fades.
  engine::Ref<ui::Image> ringImage, checkImage;
  engine::Ref<ui::Text> checkText;

  bool IsStarting() const { return _isStarting; }
  bool HasCompletedStartup() const { return _hasCompletedStartup; }
  bool IsGettingAccess() const { return _gettingAccess; }

  virtual void OnDown();
  virtual void OnUp();
  /// Back to asking for the camera at the next release.
  void Reset();

 protected:
  void Start() override;
  void Update() override;

 private:
  /// False while a tutorial waits for another control; a step that waits for this one is done.
  bool PassesTutorial() const;
  void GotAccess(bool granted);
  void ShowCheck(float alpha);

  bool _isStarting = false;
  float startTime = 0;
  bool _hasCompletedStartup = false;
  bool _gettingAccess = false;
};
