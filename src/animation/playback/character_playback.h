// From control tracks to moving heads. Main thread only.
//
// For each head, an update samples its tracks at the loop clock's time, adds idle motion, sets the
// control table's handles, evaluates the table, and poses the head with the shapes that result.
#pragma once

#include <functional>

#include "animation/playback/animated_scene.h"
#include "animation/playback/idle_motion.h"
#include "animation/playback/loop_clock.h"

/// What the playback needs from the screens. As it comes, it suits a program without any.
struct PlaybackHost {
  /// Whether idle motion is allowed.
  std::function<bool()> idles = [] { return true; };
  std::function<bool()> isInPerformance = [] { return false; };
  /// Repairs tracks whose length is not the loop's.
  std::function<void()> checkForDurationMismatch = [] {};
  /// Told each head's camera handles.
  std::function<void(Vec3 offsets, bool isLoop)> setPoseCameraOffsets = [](Vec3, bool) {};
};

/// By default, a refresh at the clock's time, with no idle motion.
struct PlaybackStep {
  float timeDelta = 0;
  bool loopable = false;      ///< A frame of the loop that PrepForLoopableRecord prepared.
  bool includeTicks = false;  ///< With idle motion.
  bool prepForLoop = false;   ///< Only notes the frame, and poses nothing.
  bool isThumbnail = false;   ///< Exaggerates the motion.
};

class Script_CharacterPlayback : public engine::Component {
 public:
  /// How much idle motion there is. The puppet controls drop it to 0 at a touch, and raise it to 1.
  static inline float blendIn = 1;

  explicit Script_CharacterPlayback(Script_LoopProgressionBar& loopBar) : _loopBar(loopBar) {}

  PlaybackHost host;
  IdleMotion idleMotion;
  /// The head that the user works on. It is posed last, so the handles are left with its values.
  int currentCharacterIndex = 0;
  Vec3 wakeupSinFreq{1}, wakeupSinAmp{1};
  float proceduralRampTimeMax = 4;

  /// Before any scene.
  void SetHeadSet(HeadSet& headSet) { _headSet = headSet; }
  /// With `doWakeup` the heads shake themselves and open their eyes.
  void SetScene(AnimatedScene& headScene, bool doWakeup);
  void ClearHeadScene() { _headScene = nullptr; }
  /// Starts every head's motion afresh.
  void InitializePlayback(bool doWakeUp);
  /// Ends the waking at once.
  void ClearCharacterPlaybackTimers();

  void UpdateCharacterPlayback(PlaybackStep step);

  /// Plays the loop twice at this step and notes every frame. Loopable frames then fade from the
  /// second round into the first, so that idle motion too joins up at the end. `isForMessage` keeps
  /// the random start time of the last call.
  void PrepForLoopableRecord(float timeDelta, bool isThumbnail, bool isForMessage);
  void CleanupAfterLoopRecord();

  /// The furthest that any handle of any head moves in the next `dt` seconds.
  float GetMaxDelta(float dt) const;

 private:
  /// One head's turn in an update.
  struct Turn {
    Character& character;
    const PlaybackStep& step;
    bool ticks;  ///< Whether it has idle motion and wakes.
    IdleStep idle;
  };

  /// The two samples around the clock's time.
  struct SamplePair {
    int low, high;
    float along;
  };

  auto Heads() const {
    return std::views::iota(0, _headScene ? _headScene->GetCharCount() : 0) |
           std::views::transform([this](int i) -> Character& { return _headScene->GetChar(i); });
  }

  IdleStep AdvanceTime(const PlaybackStep& step);
  void IterateCharacter(Turn turn);
  void PlayTracks(Turn& turn);
  SamplePair SamplesNow() const;
  void UpdateControlHandles(const Turn& turn, TableControls::NControlHandle& handle, Vec3 value);
  void MoveHeadAndCamera(const Turn& turn, std::string_view handleName, Vec3 value) const;
  Vec3 WakeUpSway(const Turn& turn) const;
  void WakeFace(const WakeUpState& wakeUp, TableControls::NControlHandle& handle) const;
  bool IsIdling(const Turn& turn) const;
  void HandleBlendshapes(const Turn& turn);
  void LimitBlinks(const Character& character);
  void SuitGaze(const Character& character);
  void SuitTongue(const Character& character);
  void SuitFrown(const Character& character);
  void BlendSnapshots(const Turn& turn);
  int StepsPerLoop(float timeDelta) const;

  engine::Ref<Script_LoopProgressionBar> _loopBar;
  engine::Ref<HeadSet> _headSet;
  engine::Ref<AnimatedScene> _headScene;

  ShapeSlots _slots;
  /// The heads of an update are posed together once all have had their turn.
  std::vector<Character::PoseOrder> _poses;
  float _proceduralRampTime = 0;
  float _simTime = 0;
  float _oldSimTime = 0;
  int _eyesClosedBs = -1, _eyesSquintBs = -1, _tongueOutBs = -1, _frownBs = -1, _puckerBs = -1;
  int _tongueLeftBs = -1, _tongueRightBs = -1;
  int _lookUpBs = -1, _lookDownBs = -1;
  int _leyeRegion = -1, _reyeRegion = -1;
};
