#pragma once

#include <string>

#include "animation/puppets/puppet_controls.h"
#include "animation/puppets/touch_indicator.h"
#include "animation/puppets/track_detente.h"
#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/shelf.h"
#include "platform/ui/input_field.h"

/// The pose screen: the user animates one head with the dots on its face, or with the emoji, and
/// the loop records it. Its tool bar picks the set of dots, mirrors, records, plays, resets and
/// sets the loop's length.
class PoseScreen : public virtual ScreenFacet {
 public:
  /// The dots of the head on the screen; null before the first head is posed.
  PuppetControls* GetPuppetControls() const { return puppetControls.Get(); }
  /// Mixes the emojis' animations into the head that is posed.
  EmojiAnimationControl* GetEmojiAnimController() const { return emojiAnimController.Get(); }
  /// The timeline's track, in the clock's panel.
  const engine::Ref<Script_TrackDetente>& GetLoopDetente() const { return _loopDetente; }

  /// Markers under the first two fingers, off unless a screen recording wants them.
  void ShowTouchIndicators(bool shown) { touchIndicatorActive = shown; }
  /// The marker under the first finger, 0, or the second, 1.
  TouchIndicator& GetTouchIndicator(int finger) const {
    return finger == 0 ? *touchIndicator1 : *touchIndicator2;
  }

  /// Opens the screen on a head of the open scene.
  void GoPose(int characterIndex);
  /// As the screen is left by Apply or Cancel: the dots' sets keep their detente's size.
  void LeavePose();
  /// The timeline goes back to a plain playhead, as over a scene that is only shown.
  void SetDetenteToPointer();

  void PuppetToggleEyeMode();
  /// The set's name, in the user's language but for the emoji set's.
  std::string GetControlModeString() const;
  void SetMirrorModeButton();
  void PuppetToggleMirror(bool on);
  void PuppetToggleRecord();
  /// Toggles only when `record` differs from what the clock does.
  void PuppetSetRecord(bool record) { puppetControls->SetRecord(record); }
  void LoopTogglePlay();
  void PuppetControlReset();
  /// A touch on the timeline's detente or lollipop holds the time.
  void NotifyTouchLoopDetente();
  void NotifyTouchLollipop() { NotifyTouchLoopDetente(); }
  void UpdateControlTable();
  void RunAnimSmoothKernel() { puppetControls->RunSmoothingKernel(); }

  void OpenTimeField();
  void CloseTimeField();
  /// A typed loop length: a bad one earns a toast and changes nothing.
  void EnterNewLoopLength(std::string_view text);
  /// Sets the open scene's loop, and makes every head's tracks as long.
  void ResizeSceneLoopLength(float seconds);
  /// Mends tracks whose length is not the loop's.
  void CheckForDurationMismatch();

 protected:
  void Build();

 private:
  void BuildToolBar();
  /// Some tutorials wait for the user to have touched the dots a few times.
  void CountPoseTouchForTutorials();
  /// The tutorial's step on screen waits for one of the dots, which then take the touches.
  bool StepAwaitsDot() const;
  void BuildLengthPanel();
  void BuildTimeline();
  void BuildGraphs();
  void BuildCurvePlotter();
  void ShowTransportState();
  void ShowHandleSetOnEyeButton();
  void BuildTouchIndicators();
  void UpdateTouchIndicators();
  void ConnectHost();
  /// Round the lips of the face being posed, in the UI's world; nothing off the pose screen.
  std::optional<Rect> WatchedMouth() const;
  void UpdatePose();

  engine::Ref<engine::Object> _canvasInstances;
  engine::Ref<Script_TrackDetente> _loopDetente;
  engine::Ref<Script_Shelf> _poseToolBar;
  engine::Ref<ButtonHandler> _eyeButton, _mirrorButton, _recordButton, _playButton;
  engine::Ref<engine::Object> _curveArea;
  engine::Ref<ui::RectTransform> _timeLabel;
  bool _timeOnRight = false;
  engine::Ref<engine::Object> _loopLengthField;
  engine::Ref<ui::InputField> _loopLengthInput;
  /// The set that the Eye button shows, to which a touch on a dot returns from the emoji.
  PuppetControls::ControlMode _handleSet = PuppetControls::ControlMode::face;

  engine::Ref<PuppetControls> puppetControls;
  engine::Ref<EmojiAnimationControl> emojiAnimController;
  /// Markers under the first two fingers, off unless a screen recording wants them.
  bool touchIndicatorActive = false;
  engine::Ref<TouchIndicator> touchIndicator1, touchIndicator2;
  /// The detente's size in the face, eyes and tongue sets.
  Vec2 cachedPoseCurveSize{150, 80};
};
