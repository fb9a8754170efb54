// Touch puppeteering on the pose screen: a dot on the face for each handle of the control table,
// dragged with a finger, and what the drag writes into the posed head's tracks as the loop plays.
// Main thread only.
//
// The screen around it comes in through PuppetControls::Host, so that the controls run in tests
// with no screen at all.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "animation/playback/character_playback.h"
#include "animation/playback/loop_clock.h"
#include "animation/puppets/control_handle.h"
#include "animation/puppets/emoji_control.h"
#include "animation/puppets/pose_input.h"
#include "animation/puppets/puppet_tracks.h"
#include "head/character.h"

class PuppetControls : public engine::Component {
 public:
  enum class ControlMode { face, eyes, tongue, emoji };
  enum class MirrorMode { on, off, right, left };

  /// What the controls need of the screen. Each has a default that suits a test.
  struct Host {
    std::function<TouchFrame()> touches = [] { return TouchFrame{}; };
    /// Of the first finger or the pointer, in screen pixels.
    std::function<Vec2()> touchPosition = [] { return Vec2(0); };
    /// Whether touches are the puppet's: the pose screen, with no button or tutorial holding them.
    std::function<bool()> takesTouches = [] { return true; };
    /// Pixels a canvas unit of the main canvas.
    std::function<float()> canvasScale = [] { return 1.0f; };
    /// Where a point of the head scene shows, in the UI's world.
    std::function<Vec3(Vec3)> headToUI = [](Vec3 point) { return point; };
    /// A point of the UI's world on the screen, in pixels.
    std::function<Vec2(Vec3)> uiToScreen = [](Vec3 point) { return Vec2(point); };
    /// The way back.
    std::function<Vec3(Vec2)> screenToUI = [](Vec2 pixels) { return Vec3(pixels, 0); };
    /// The mirror toggle's state.
    std::function<bool()> mirrorButtonOn = [] { return false; };
    std::function<void()> addUndo = [] {};
    /// Tells the screen that a control other than a dot holds the touch.
    std::function<void(bool)> holdTouches = [](bool) {};
    /// A touch that held a selected dot has lifted.
    std::function<void()> handleReleased = [] {};
    /// Before a switch, with the set that is left.
    std::function<void(ControlMode)> modeChanging = [](ControlMode) {};
    /// The new set's detente, its preference, and its look.
    std::function<void(ControlMode)> modeChanged = [](ControlMode) {};
    /// A take of the face capture has ended: the screen's edges stop pointing at the face.
    std::function<void()> hideEdgeAlerts = [] {};
    /// The set of dots that the mode button shows, to which a touch on a dot leads from the emoji.
    std::function<ControlMode()> handleSet = [] { return ControlMode::face; };
    /// Canvas units across the screen, over which the graphs spread the loop.
    std::function<float()> canvasWidth = [] { return 720.0f; };
  };

  static constexpr int FirstEyeController = 7, SecondEyeController = 8;

  Host host;
  float unselectedHandleSize = 20, selectedHandleSize = 35;
  float TapTime = 0.3f;
  /// Squared, in canvas units: a touch this near a dot picks it.
  float handleInteractionDistance = 4000;
  /// Handles past this one are the tongue's.
  int firstTongueControl = 20;
  float minSmoothTime = 0.05f, maxSmoothTime = 0.25f;
  float kernelWeight = 2;
  bool useBackBlend = true;
  Color faceHandleColor{0.2f, 0.85f, 1, 0.6f}, eyeHandleColor{0.3f, 1, 0.4f, 0.6f},
      tongueHandleColor{1, 0.4f, 0.5f, 0.6f};

  /// Plays the emoji in the emoji set; may be absent.
  engine::Ref<EmojiAnimationControl> eac;

  // The graphs of the selected handle over the loop, in the space of the object that holds them,
  // whose origin is at the middle of the screen's width; and the marker on the selected dot. Any
  // may be absent.

  engine::Ref<ui::Line> XGraphLine, YGraphLine;
  /// A strip with a texel a sample, brighter where more of the face moves.
  engine::Ref<ui::Image> MaxGraphLine;
  engine::Ref<ui::Image> blueDot, orangeDot;
  engine::Ref<engine::Object> selectionHandleBase;
  engine::Ref<ui::Image> selectionHandleXAxis, selectionHandleYAxis;
  /// Canvas units a control unit, and the height of the graphs' zero.
  float curveScale = 150, curveOffset = 220;
  float maxCurveScale = 30, maxCurveOffset = 220;
  /// The X graph runs downwards as the value grows.
  Color XGraphColor{0.35f, 0.62f, 1, 0.9f}, YGraphColor{1, 0.72f, 0.3f, 0.9f};
  /// Where an edit has just been written the graphs glow, brighter than white can show, and
  /// thicken; each frame they cool back.
  Color XGraphColorHot = Color(2.5f, 1.85f, 1, 1.25f) * 0.7f;
  Color YGraphColorHot = Color(1, 1.5f, 2.5f, 1.25f) * 0.7f;
  /// Half the graphs' thickness, in canvas units and negative, at rest and where just edited.
  float GraphlineThickness = -2, GraphlineThicknessHot = -5;

  /// The response-curve editor, a tuning aid: it shows the selected handle's curve on one axis
  /// while `showControlCurvePlot` is set, and its sliders change the control table.
  engine::Ref<CurvePlotter> plotterX;
  bool showControlCurvePlot = false;

  MirrorMode mirrorMode = MirrorMode::off;
  ControlMode controlMode = ControlMode::face;
  bool isRecordingiPhoneX = false;

  /// A touch release lowers it to 0, and it climbs back to 1 over a second.
  static float GetBlendInVal() { return Script_CharacterPlayback::blendIn; }

  /// Binds the controls to a head and makes a dot for each handle under `parent`. The clock and
  /// the playback must outlive them.
  void InitializeWithCharacter(Character& head, Script_LoopProgressionBar& clock,
                               Script_CharacterPlayback& playback, engine::Object* parent,
                               int characterIndex, ControlMode startMode);
  /// Switches the head that the dots drive, keeping the dots; the activity strip shows its tracks.
  void SetPuppetCharacter(Character& head);
  Character* GetPuppetCharacter() const { return _puppetChar.Get(); }
  std::span<const engine::Ref<ControlHandle>> GetControlHandles() const { return _controls; }
  ControlHandle* GetCurrentHandle() const { return _currentControl.Get(); }
  /// A finger holds the selected dot, which follows it.
  bool IsDraggingHandle() const { return _followsFinger && _currentControl; }

  void SetPuppetMode(ControlMode mode);
  void ToggleMirrorMode(MirrorMode mode) { mirrorMode = mode; }

  /// One frame of puppeteering.
  void UpdatePuppetControls();

  // Recording

  /// Flips the clock between recording and standing, on the sample grid.
  void ToggleRecord();
  void SetRecord(bool record);

  // Face capture, whose mapping moves the control table's handles

  /// The head asset's, taken when the controls are bound to a head.
  engine::Ref<MocapControls> _mocapControls;

  void InitializeMocap();
  /// From the captured face on, at the playhead, with a lead-in from what the loop held.
  void StartiPhoneXRecord();
  /// The last captured pose fades forward into the loop.
  void StopiPhoneXRecord();
  /// Every dot takes its table handle's position, and counts as changed.
  void PushTableControlValsIntoHandles();
  /// Loads the curve editor's sliders from the selected handle's table entry, on one axis.
  void SetInitialPlotterValues(bool isX);

  /// Of the snapshot taken when the edit began; z is 0.
  Vec3 GetSnapshotTrackValue(int trackIndex, int controlIndex) const;
  /// The same at the clock's time, between samples.
  Vec3 GetCurrentSnapshotTrackValue(int controlIndex) const;

  void ShowEmoji() {
    if (controlMode != ControlMode::emoji) SetPuppetMode(ControlMode::emoji);
  }
  void HideEmoji() {
    if (controlMode != ControlMode::face) SetPuppetMode(ControlMode::face);
  }

  // What the screen's buttons do

  /// With no handle selected, or pressed twice, every handle and track goes back to rest;
  /// otherwise the selected one and its mirror.
  void ResetControls();
  void RunSmoothingKernel();
  /// The selected handle cross-faded into its own track, both ways round the playhead.
  void BlendControl(int index);
  /// A control's track filled from the sample it last recorded up to the playhead, with a ramp to
  /// `newValue`. A touch on a dot starts that count at the playhead for it and its mirror.
  void SetInterpolatedTrackValues(Vec3 newValue, int localControlIndex);
  /// After a new loop length: the snapshot follows.
  void ResizeTrackArrays(int trackLength);
  void HideControls();
  void ShowControls();
  void ClosePuppetControls();

  // The graphs

  /// Makes the graphs as long as the loop.
  void SetupPreviewCurves();
  /// The selected handle's graphs, and the activity strip where the playhead has passed.
  void UpdateGraphMeshes();
  /// How much the whole face moves at one sample. Loops over 30 s keep their strip.
  void SetMaxCurveEffect(int sample);
  void RecalcMaxGraphAtAllTimes();
  static Color GetMaxColor(float value);
  void HideMainSelectionHandle();
  void HidePreviewCurves();
  /// One sample of both graphs between just edited, at 0, and at rest, at 1.
  void MarkPreviewSample(int sample, float weight);
  /// Of the graphs' samples: their colours and their negative half thickness.
  std::span<const Color> XGraphColors() const { return _xGraphColors; }
  std::span<const Color> YGraphColors() const { return _yGraphColors; }
  std::span<const float> GraphThickness() const { return _graphThickness; }

 private:
  TableControls& Table() const { return Character::GetHeadset().GetTableControls(); }
  BlendWindow Window() const;
  bool MirrorApplies() const;
  ControlHandle* Mirror() const;
  Vec2 ScreenPoint(const ControlHandle& handle) const;
  /// Where the handle's vertex of the posed face shows, in the UI's world.
  Vec3 OnFace(const ControlHandle& handle) const;
  std::vector<HandleValue> HandleValues() const;
  void TakeValues(std::span<const HandleValue> values);
  void Select(ControlHandle* handle);

  void Release(const TouchEvents& events);
  /// The dot that went with the finger starts back to its place on the face.
  void LetGoOfDot();
  void Begin();
  void Hold();
  void Record();
  void FollowTracks(bool fingerDown);
  void Play(bool fingerOnHandle);
  /// Each dot on its place on the face, but the one that a finger drags, which goes with the
  /// finger, and the one just let go, which eases back onto the face.
  void PlaceHandles();
  void ShowSelection();
  void PlaceSelectionMarker();
  /// The activity strip from the tracks, whether it shows or not.
  void RedrawMaxGraph();
  void RecordCapture();
  MocapControls* Mocap() const { return _mocapControls.Get(); }
  float PlayheadX() const;
  void CoolGraphs();
  void UpdatePlotter();
  MarkSample Marker() {
    return [this](int sample, float weight) { MarkPreviewSample(sample, weight); };
  }

  engine::Ref<Character> _puppetChar;
  engine::Ref<Script_LoopProgressionBar> _loopTimer;
  engine::Ref<Script_CharacterPlayback> _playback;
  std::vector<engine::Ref<ControlHandle>> _controls;
  engine::Ref<ControlHandle> _currentControl;
  ControlTracks controlTrackSnapshot;
  std::shared_ptr<render::Texture> _maxGraphTexture;
  int _lastMaxCalculated = 0;
  std::vector<Color> _xGraphColors, _yGraphColors;
  std::vector<float> _graphThickness;
  std::vector<float> _plotValues;

  bool _recording = true;
  bool _bCurrentControl = false;
  bool _editMade = false;
  bool _resetButtonPressed = false;
  bool _fixPreviewCurvesToFlat = false;
  float _tapTimer = 0;
  Vec2 _vLastTouchLocation{0}, _vInitialTouchPos{0}, _vLastTouchPos{0};
  /// Where the selected dot was on the screen as the finger came down, in pixels.
  Vec2 _dotAtTouch{0};
  bool _followsFinger = false;
  /// The dot let go last, and how far it still is from its place on the face, in the UI's world.
  engine::Ref<ControlHandle> _returningDot;
  Vec3 _returnOffset{0};
  float _timeOfLastRecord = 0;
  std::vector<int> _lastFrameRecorded;
  std::vector<Vec2> _lastRecordedValueForControl;
  Vec3 _currentControlSnapshotValue{0}, _currentControlSnapshotValueMirror{0};
};
