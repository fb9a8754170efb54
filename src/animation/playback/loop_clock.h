// The one time base of the current scene. Times are in seconds. Main thread only.
#pragma once

#include "animation/playback/animated_scene.h"
#include "head/control_track.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// Runs round the scene's loop while it plays or records, and scales its own object in x as the
/// loop's progress bar. Exports and the timeline set `time` themselves.
class Script_LoopProgressionBar : public engine::Component {
 public:
  enum class timeMode { full, simple, hidden };

  static constexpr float defaultLoopLength = 4;
  static constexpr float defaultLoopHz = 30;

  /// Takes the scene's length and rate. Until then the clock does nothing.
  void InitializeForNewScene(AnimatedScene& instance);

  float loopLength = defaultLoopLength;
  float sampleFrequencyHertz = defaultLoopHz;
  float time = 0;

  // Derived from `time` in each frame
  float timer = 0;  ///< The part of the loop that has passed.
  int currentTrackIndex = 0;
  float fractionalTrackIndex = 0;

  bool recording = false;
  bool previewing = false;
  bool exporting = false;    ///< Someone else steps the clock, and idle motion goes on.
  bool isDragging = false;   ///< The user holds the time.
  bool needsUpdate = false;  ///< The heads lag behind `time`; the playback clears it.
  bool stillPose = false;    ///< The animation is one pose for the whole loop.
  float blendWidth = 5;      ///< Of the window over which a recorded move is blended in.

  LoopTime Now() const { return {time, sampleFrequencyHertz}; }
  int GetLoopSampleCount() const { return GetTrackIndexFromTime(loopLength); }
  /// Not clamped to the loop.
  int GetTrackIndexFromTime(float seconds) const;
  /// The time of the current sample.
  float GetQuantizedTime() const;
  /// The blend window in samples; at least 2.
  int GetTrackIndexBlendWidth() const;

  /// Moves on, round the end of the loop as often as it takes.
  void Advance(float seconds);

  // The bar. Any part may be absent.

  engine::Ref<ui::Image> blackBarImage, backgroundBarImage, foregroundBarImage;
  engine::Ref<ui::Image> detenteHandleImage, detente, detenteHitBox, detenteStick;
  /// The copy of the blend window that shows at the other end of the screen where it wraps round.
  engine::Ref<ui::Image> detenteWrap;
  engine::Ref<ui::Image> lollipop, XDot, YDot;
  engine::Ref<ui::Text> detenteText;
  engine::Ref<engine::Object> DetenteObject;

  void SetTimerMode(timeMode mode);

 protected:
  void Update() override;

 private:
  void DerivePosition();

  engine::Ref<AnimatedScene> _headSceneInstance;
};
