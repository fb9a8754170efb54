#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/busy_overlay.h"
#include "platform/ui/events.h"

/// The ways of keeping touches from the screens. None gets through until the start block is
/// cleared.
class InputBlock : public virtual ScreenFacet {
 public:
  static constexpr int DefaultDragThreshold = 25;

  /// Stops every touch at once, and shows the hourglass after `delay` seconds, until Timein.
  void Timeout(float delay) { timeoutTimerNew->Timeout(delay); }
  /// Does nothing while the start block holds.
  void Timein();
  void ClearStartBlock();

  /// Switches all delivery of touches on or off.
  void AllowEventSystemInput(bool allow) { GetEventSystem().enabled = allow; }
  static ui::EventSystem& GetEventSystem() { return ui::EventSystem::Current(); }
  /// How far a finger moves before it drags: in points, but no fewer pixels.
  static void SetDragThresholdValue(int value);

  engine::Ref<timeoutNew> timeoutTimerNew;
  // Each of these stops touches while it is active.
  engine::Ref<engine::Object> inputBlocker;  ///< Unseen, over everything.
  engine::Ref<engine::Object>
      movieBlocker;  ///< Opaque: at the start, and behind a full-screen clip.
  engine::Ref<engine::Object> galleryBlocker;  ///< Dims the galleries, but not the bars.

 protected:
  void Build();
  void Initialize() { AllowEventSystemInput(true); }

 private:
  bool _okToHideTimer = false;
};
