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
  /// Whether a Timeout holds, with or without the hourglass yet.
  bool IsTimedOut() const { return timeoutTimerNew->IsUp(); }
  /// Shows the hourglass for a moment, fading, so that a change does not pass unseen.
  void FlashHourglass();
  void ClearStartBlock();

  /// Switches all delivery of touches on or off.
  void AllowEventSystemInput(bool allow) { GetEventSystem().enabled = allow; }
  static ui::EventSystem& GetEventSystem() { return ui::EventSystem::Current(); }
  /// How far a finger moves before it drags: in points, but no fewer pixels.
  static void SetDragThresholdValue(int value);

  // Each of these stops touches while it is active.

  /// Unseen, over everything.
  engine::Object& GetInputBlocker() const { return *inputBlocker; }
  /// Opaque: at the start, and behind a full-screen clip.
  engine::Object& GetMovieBlocker() const { return *movieBlocker; }
  /// Dims the galleries, but not the bars.
  engine::Object& GetGalleryBlocker() const { return *galleryBlocker; }

 protected:
  void Build();
  void Initialize() { AllowEventSystemInput(true); }

 private:
  engine::Ref<timeoutNew> timeoutTimerNew;
  engine::Ref<engine::Object> inputBlocker, movieBlocker, galleryBlocker;
  bool _okToHideTimer = false;
};
