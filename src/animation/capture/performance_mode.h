#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/shelf.h"
#include "platform/ui/text.h"

class MocapControls;

/// A frame that shows for a moment round a head that was picked, or not, and fades.
class PerfSelectionRect : public engine::Component {
 public:
  float initialTime = 0.8f;  ///< Seconds of its fade.

  void Init(Color color, Vec2 size, Vec2 position);

 protected:
  void Update() override;

 private:
  Color _color;
  float _time = 0;
};

/// A button of the voice bar, which stands for one voice preset. It gives a little under a finger,
/// and a click picks its preset.
class AudioButtonHandler : public ButtonHandler {
 public:
  static constexpr float PressedScale = 0.98f;

  AudioButtonHandler() { clickScale = PressedScale; }

  engine::Ref<ui::Text> label;
  int presetIndex = 0;

  /// `name` is the preset's localisation key.
  void SetInfo(std::string name, int preset);
};

/// Performance mode: the user's own face, seen by a depth camera, drives every head of the open
/// scene live, the scene's camera follows the user's head, a tap on a head takes it in or out of
/// the performance, and a voice can be chosen for the recording that PerformanceRecording makes.
///
/// Without a depth camera (the setting device.depth_camera) the mode ends at its entry with
/// "NoFacesFound" and its button is never shown. With one, the face-capture mapping feeds the heads
/// from its synthetic signal.
class PerformanceMode : public virtual ScreenFacet {
 public:
  static constexpr float DefaultBlendTime = 0.35f;
  /// Heads run this many samples of track, both the same pose, while they are performed.
  static constexpr int PerformanceSamples = 2;

  // The framing, which follows the user's head

  /// The framing keeps to the performer, whom the user has not moved away from.
  bool IsPerformanceFrameLocked() const { return isPerformanceFrameLocked; }
  /// The photo's size in head space, as the framing sees it.
  Vec2 GetPerformanceTargetSize() const { return performanceTargetSize; }
  /// How far the user has moved the framing from the performer, in head space.
  Vec3 GetPerfZoomTargetOffset() const { return perfZoomTargetOffset; }
  /// The user's pan of the framing.
  void ShiftPerformanceFraming(Vec3 delta) { perfZoomTargetOffset += delta; }
  /// The user's pinch of the framing: it zooms by `factor`, within [least, most], and shifts.
  void PinchPerformanceFraming(float factor, float least, float most, Vec3 delta) {
    isTouchAdjusting = true;
    zoomUserTweak = std::clamp(zoomUserTweak * factor, least, most);
    perfZoomTargetOffset += delta;
  }
  /// A pinch of the framing holds it until the fingers let go.
  bool IsTouchAdjusting() const { return isTouchAdjusting; }
  void EndTouchAdjusting() { isTouchAdjusting = false; }
  /// Where the framing last put the scene's camera, and the size it showed.
  Vec3 GetLastRecordedOrthoPos() const { return _lastRecordedOrthoPos; }
  float GetLastRecordedOrthoSize() const { return _lastRecordedOrthoSize; }

  // The take

  bool IsRecordingPerformance() const { return isRecordingPerformance; }
  /// A take starts: the framing follows the performer at once, and cannot be unlocked meanwhile.
  void BeginTakeFraming() {
    performanceLockButtonShelf->OffScreen(true);
    isRecordingPerformance = true;
    perfBlendIn = 1;
  }
  void EndTakeFraming() { isRecordingPerformance = false; }
  /// Into QV::PitchShiftSettings::Presets.
  int GetAudioPresetIndex() const { return audioPresetIndex; }
  /// The name of the chosen voice, as its button shows it.
  const std::string& GetAudioEffectText() const { return AudioEffectText->text; }
  /// The sound system was set for other sound that plays, and is set again before it is used.
  bool AudioSessionNeedsSetting() const { return _audioSessionNeedsSetting; }
  void MarkAudioSessionNeedsSetting() { _audioSessionNeedsSetting = true; }

  // The shelves, which the take's screens slide too

  Script_Shelf& LockShelf() const { return *performanceLockButtonShelf; }
  Script_Shelf& ControlsShelf() const { return *performanceControlsShelf; }
  Script_Shelf& EffectsButton() const { return *audioEffectsButton; }
  Script_Shelf& AudioBar() const { return *audioButtonBar; }
  /// Hold to record, on the pose screen; null before the pose screen has a head set with capture.
  Script_Shelf* PoseRecordShelf() const { return poseMocapRecordShelf.Get(); }
  void PutPoseRecordAway() {
    if (poseMocapRecordShelf) poseMocapRecordShelf->OffScreen(true);
  }

  // Entering and leaving

  /// The "Performance" button: asks for the camera, then the microphone, then enters.
  void GetPerformancePermissions();
  void GoPerformanceMode();
  /// A first movie, thrown away, readies the encoder and the microphone for the take.
  void PrimeVideoRecordersOnPerformanceEnter();
  void GetMicAccess(std::function<void(bool)> fnGotAccess);
  /// Lets the voice be recorded while other sound plays, where the system plays any.
  void SetAudioBackgroundState();
  /// Back to the preview, with the scene's own tracks and loop.
  void CancelPerformance();

  // Each frame

  void UpdateiPhoneXPerformance();
  void CantFindHeadToTrack();
  /// `offset` is the user's head as the capture places it, in metres from the device.
  void DoPerformanceZoomAndPan(Vec3 offset, bool foundFaceThisUpdate);
  void ApplyEdgeConstraint();

  // The framing lock and the blinds around the photo

  void LockPerformanceFrame(bool state);
  void LockCropBlindPositions();
  void TurnOffCropBlinds();
  void SetCropBlindColor(Color color);
  void FadeCropBlinds();
  /// The scene camera's x and y, and its size.
  Vec3 getCurrentCameraVals() const;

  // The edges of the screen light up towards where the performer's face has gone.

  void ShowEdgeAlerts(Vec3 cameraTranslate, bool foundFace);
  void HideEdgeAlerts();
  /// In pixels of the screen: the part of it that the blinds leave to the photo.
  Rect GetPerformanceFrame() const;

  /// A tap on the scene: in performance it takes the nearest head in or out; on the preview it
  /// shows the scene alone, without the shelves, or brings them back. Pixels of the screen.
  void ToggleFullscreen(Vec2 tapPixel);
  /// The preview shows without its shelves.
  bool IsFullscreen() const { return _fullscreen; }
  /// A preview that opens comes with its shelves, however the last one was left.
  void ForgetFullscreen() { _fullscreen = false; }

  // Voices

  void SetPerformanceModeVoiceCount();
  void ToggleAudioBar();
  void FillOutAudioBar();
  void ClearOutAudioBar();
  void SetAudioEffect(int index);
  void SetAudioEffectText();
  bool IsAudioBarShown() const;

  // A developer's list of the capture's weights, or of the handles' values

  /// One row of the list.
  struct blendshapeWeight {
    std::string blendshape;
    float weight = 0, lastWeight = 0;
    bool isX = false;  ///< Of a handle: its x, or else its y.
    engine::Ref<engine::Object> UIObject;
  };

  void CreateBlendshapeDebugList(std::span<const std::string_view> names);
  /// `weights` is a frame of capture, whose shapes start after the tracker's slots.
  void UpdateBlendShapeDebug(std::span<const std::string_view> names,
                             std::span<const float> weights);
  void CreateControlHandleDebugList();
  void UseBlendshapeDebugForControlHandles();
  void DestroyBlendshapeDebugList();

  // Face capture on the pose screen, with the hold-to-record button

  void InitializeMocap();
  void iPhoneXAnimStartRecord();
  void iPhoneXAnimStopRecord();

  /// Null without a head set that has one.
  MocapControls* GetMocapControls() const;

 protected:
  void Build();

 private:
  void BuildButtons();
  void BuildAudioBar();
  void BuildBlinds();
  void BuildPoseMocapButton();
  void ShowPerformanceButton();
  void ShowPoseMocapButton();
  void StepPerformance();
  void WriteHeadTracks();
  void FrameDetectedFaces();
  /// Puts the scene's camera at `position`, showing `size` of the photo's half height.
  void PlaceSceneCamera(Vec3 position, float size);
  void ToggleNecks(bool counter);
  void ToggleWireframe();
  void ConnectMocap();
  void ShowDebugRow(blendshapeWeight& row, bool shown);
  /// Where a detected face lies on the screen, in pixels.
  Rect FaceOnScreen(int face);
  void ShowSelection(const Rect& face, bool performing);

  float _performanceBlendTime = DefaultBlendTime;
  float _lastRecordedDistance = 0.5f;
  Vec3 _lastRecordedPosition{0};
  float _lastRecordedOrthoSize = 1;
  Vec3 _lastRecordedOrthoPos{0};
  Vec3 _cameraPerfInitialPos{0};
  float _cameraPerfInitialOrthoSize = 1;
  float _performanceLockOrthoSize = 1;
  std::vector<std::uint8_t> _activeAudioChars;
  bool _audioSessionNeedsSetting = false;
  std::vector<engine::Ref<engine::Object>> _audioButtons;
  bool _fullscreen = false;

  int performanceTargetCharacter = -1;  ///< The head picked by a tap; -1 for none.
  float foundFaceTimer = 0, foundFaceTimerMax = 1;
  bool isPerformanceTrackingNecks = false, isPerformanceTrackingNecksCounter = false;
  Vec3 perfZoomTarget{0, 0, 5};
  Vec3 perfZoomTargetOffset{0};
  Vec2 performanceTargetSize{0};
  bool hasPreviouslyFoundFace = false, isRegisteringFaceDistance = false;
  bool isLockingPerformanceInput = false, isTouchAdjusting = false;
  float initialPerfDistance = 0.5f;
  float perfBlendIn = 0;
  float zoomUserTweak = 1;
  float lateralSensitivity = 1.2f;
  bool isPerformanceFrameLocked = true;
  bool isRecordingPerformance = false;
  int audioPresetIndex = 0;  ///< Into QV::PitchShiftSettings::Presets.
  std::vector<blendshapeWeight> blendshapesList;
  engine::Ref<Script_Shelf> performanceButton;  ///< In the scene's preview, with a depth camera.
  float _performanceButtonLift = 0;  ///< Above its place, to clear the like and follow bar.
  engine::Ref<Script_Shelf> performanceControlsShelf, performanceLockButtonShelf;
  engine::Ref<Script_Shelf> audioEffectsButton, audioButtonBar;
  engine::Ref<Script_Shelf> poseMocapRecordShelf;  ///< Hold to record, on the pose screen.
  engine::Ref<ButtonHandler> performanceLockButton, performanceWireframeButton;
  engine::Ref<ui::Text> AudioEffectText;
  engine::Ref<engine::Object> audioButtonShelf, faceAlertText, blendshapeWeightFrame;
  engine::Ref<engine::Object> topBlind, bottomBlind, leftBlind, rightBlind;
  engine::Ref<ui::Image> faceAlertHorizontalL, faceAlertHorizontalR;
  engine::Ref<ui::Image> faceAlertVerticalT, faceAlertVerticalB;
  /// Over the scene while it is performed, for the taps that pick heads.
  engine::Ref<engine::Object> performanceStage;
};
