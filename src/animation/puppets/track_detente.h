// The timeline under the scene: the loop as a bar, and the detente, the marker at the playhead that
// the user drags. Main thread only.
//
// Sideways drags scrub the loop. In the pose state the detente is the blend window in which a pose
// goes into the loop, and its lollipop's height sets how wide that is: lowered fully, the pose
// holds for the whole loop. In the text state it is a caption's span between two edge handles.
#pragma once

#include <functional>

#include "animation/playback/loop_clock.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class Script_TrackDetente : public engine::Component {
 public:
  enum class detenteStates { Pose, Text, Pointer };
  enum class moveDirection { Undecided, X, Y };

  /// What the track needs of the screen. Each has a default that suits a test.
  struct Host {
    /// A tutorial shows, and real touches are not the timeline's.
    std::function<bool()> tutorialDisplaying = [] { return false; };
    /// Pixels a canvas unit of the track's canvas.
    std::function<float()> canvasScale = [] { return 1.0f; };
    /// Whether a finger, the mouse or a scripted drag still presses.
    std::function<bool()> pressGoesOn = [] { return false; };
    std::function<Vec2()> pointerPosition = [] { return Vec2(0); };
    /// A caption's span in the text state, in seconds.
    std::function<Vec2()> textSpan = [] { return Vec2(0); };
    /// The text state's span has moved: its edges in canvas x.
    std::function<void(float left, float right)> textSpanMoved = [](float, float) {};
    /// A press holds the playing loop still: so it does on the screen that shows the scene.
    std::function<bool()> pressPausesPlay = [] { return false; };
  };

  /// While it is set, the wave stays bright; a drag sets it and a new edit's snapshot clears it.
  static inline bool toggleCurveControlStatic = true;
  static constexpr float _activeWaveTrans = 0.25f, _inactiveWaveTrans = 0.125f;
  /// The lollipop's height in a fresh pose state.
  static constexpr float _initialPosSize = 0.85f;

  Host host;
  engine::Ref<Script_LoopProgressionBar> _loopTimer;

  // The visuals; any may be absent.
  engine::Ref<ui::RectTransform> visualDetente, StickTransform, lollipopRect;
  engine::Ref<ui::RectTransform> leftTextDetenteEdgeControl, rightTextDetenteEdgeControl;
  engine::Ref<ui::Image> _image, _imageWrap, lollipopImage;
  engine::Ref<ui::Text> timeText, leftDetenteVal, rightDetenteVal;
  engine::Ref<ui::RectTransform> _hitboxRect;
  Color blueColor{0.44f, 0.36f, 1, 1}, blueColorTrans{0.44f, 0.36f, 1, 0.25f};
  Color horizontalArrowColor{1}, verticalArrowColor{1};

  float textDetenteHeight = 7;
  float blendScaleFactor = 700;      ///< Canvas units a half blend window.
  float desiredCurveBoxHeight = 52;  ///< Of the hit box in the pose state.
  float lollipopHeight = 52 * 1.3f;
  float detenteHeightExponent = 0.5f;
  float detentHeightSensitivity = 0.004f;  ///< Lollipop height a centred pixel up.
  float bottomScreenFrac = 0.05f;          ///< Where the lollipop reaches the bottom.
  float curveControlDeadRadius = 5;        ///< Half side of the square before a drag has a way.
  /// Of the pointer state's marker, and of the stick below the lollipop, in canvas units.
  Vec2 pointerSize{30, 30}, stickWidthRest{7, 16};

  moveDirection direction = moveDirection::Undecided;
  float _ySize = 0.2f, _yMaxSize = 0.2f;

  /// Once: binds the trigger. The clock must outlive the track.
  void Initialize(Script_LoopProgressionBar& clock);

  void OnPointerDown(const ui::PointerEvent& event);
  void OnDrag(const ui::PointerEvent& event);
  void OnPointerUp(const ui::PointerEvent& event);

  void SetDetenteState(detenteStates state);
  detenteStates GetDetenteState() const { return _detenteState; }
  void StartDragging();
  Vec2 GetDetenteWidth() const;
  void SetDetenteWidth(Vec2 width);
  Vec2 GetDetentePosition() const;
  /// The next pose state starts from its first layout.
  void ClearCachedBlend() { _firstTime = true; }

  /// The tutorials' scripted drags of the lollipop, down to the bottom and up.
  void SetPoseBottom();
  void SetPoseTop();

  float ConvertXPositionToTime(float pos) const;
  float ConvertTimeToXPosition(float time) const;

 protected:
  void Update() override;

 private:
  void PointerDown(Vec2 position);
  void Drag(Vec2 position);
  void PointerUp();
  void Scrub(float screenX);
  void ShiftTextSpan(float pixels);
  void UpdateBlendWidth();
  void SetStick(float height);
  float ScreenWidth() const;
  float ScreenHeight() const;
  engine::Routine ScriptedDrag(Vec2 from, bool down);

  detenteStates _detenteState = detenteStates::Pointer;
  bool _hasBeenInitialized = false;
  bool _isPretendDragging = false;
  bool _firstTime = true;
  Vec2 _dragStartPos{0};
  float _dragStartDetentePosX = 0;
  float _maxTouchHeight = 0;
  Vec3 touchPrevious{0}, touchCurrent{0};
};

/// An invisible area, larger than the track, that hands its touches to it.
class UIHitbox : public engine::Component {
 public:
  engine::Ref<Script_TrackDetente> detente;

  void Initialize();
};
