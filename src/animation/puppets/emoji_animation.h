// Emoji expressions: short animations of a head's handles, stored as plain JSON in the package
// ("smile_Play.wtp"), and the mixer that writes the held ones into a head's tracks just ahead of
// the playhead. Plain values with no engine; main thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/describe.h"
#include "head/control_track.h"
#include "head/table_controls.h"

/// A set of handles that an emoji drives, and how strongly it claims them.
struct MaskGroup {
  std::string name;
  int priority = 1;
};
BOOST_DESCRIBE_STRUCT(MaskGroup, (), (name, priority))

/// The handles of each group that an emoji may name, such as "eyebrows" or "lowerface".
std::span<const std::string_view> MaskGroupHandles(std::string_view group);
/// Every group name, in their fixed order.
std::span<const std::string_view> MaskGroupNames();

class EmojiAnimation {
 public:
  /// One handle's motion. In a file the samples are flat pairs in `animTrackData`.
  struct ControlTrack {
    std::string name;
    bool mask = false;
    std::optional<std::vector<Vec2>> animTrack;
    std::optional<std::vector<float>> animTrackData;
  };

  /// Blend times, in seconds, of a file that gives none.
  static constexpr float DefaultBlendTime = 0.25f;
  /// Blend times count samples that were played, at this rate.
  static constexpr float BlendSamplesPerSecond = 30;

  EmojiAnimation() = default;
  EmojiAnimation(std::vector<ControlTrack> tracks, bool oneShot, float blendIn, float blendOut,
                 std::string name, std::vector<MaskGroup> groups, bool cadence);

  /// Reads a file's text; nothing for an empty text or "null". A blend time of 0 becomes
  /// DefaultBlendTime. Throws QV::Json::Error for one
  /// that does not fit, and std::runtime_error for tracks of unequal length.
  static std::optional<EmojiAnimation> FromJson(std::string_view text);
  /// The text of a file: no indentation, nulls written.
  std::string ToJson() const;

  /// From flat pairs to samples, and back; both drop the form they read.
  void ConvertFromFloats();
  void ConvertToFloats();

  /// Samples of the first track; 0 without tracks.
  int Length() const;
  /// Gives every handle of the groups its group's priority; handles outside them get 0.
  void SetMasks(const TableControls::Dictionary& handles);

  std::vector<ControlTrack> ct;
  bool isOneShot = false;
  float blendInTime = DefaultBlendTime;
  float blendInSlope = 0;
  float blendOutTime = DefaultBlendTime;
  float blendOutSlope = 0;
  float overshootStrength = 0.3f;
  float overshootWeight = 1;
  std::string emojiAnimName;
  int lastProcessedFrame = -1;
  float framesSinceStart = 0;
  float framesSinceAdd = 0;
  int framesSinceRelease = 0;
  bool markForDeletion = false;
  bool isBlendingOut = false;
  std::vector<MaskGroup> maskGroups;
  std::vector<int> masks;  ///< A priority for each handle of the table; 0 leaves it alone.
  float cadenceScale = 1;
  bool usesCadence = false;  ///< Stretched so that a whole number of repeats fills the loop.
  float currentBlendStrength = 0;
  float currentUserStrength = 1;  ///< Set by dragging the button: 0 to 1.5.
};
BOOST_DESCRIBE_STRUCT(EmojiAnimation::ControlTrack, (), (name, mask, animTrack, animTrackData))
BOOST_DESCRIBE_STRUCT(EmojiAnimation, (),
                      (ct, isOneShot, blendInTime, blendInSlope, blendOutTime, blendOutSlope,
                       overshootStrength, overshootWeight, emojiAnimName, lastProcessedFrame,
                       framesSinceStart, framesSinceAdd, framesSinceRelease, markForDeletion,
                       isBlendingOut, maskGroups, masks, cadenceScale, usesCadence,
                       currentBlendStrength, currentUserStrength))

/// The weight of an animation now: it rises over its blend-in and falls over its blend-out, with
/// a start of slope 1 and a gentle landing. Notes the unshaped weight in currentBlendStrength.
float DoBlend(EmojiAnimation& anim);
/// The stretch that makes a whole number of repeats fill a loop of `loopSamples`.
float ComputeCadenceScale(const EmojiAnimation& anim, int loopSamples);

/// The head's side of the mixer: its tracks, and how strongly it takes emoji.
struct EmojiTarget {
  ControlTracks& tracks;
  float emojiScale = 1;
};

/// The loop as the mixer sees it in one frame.
struct EmojiClock {
  float time = 0;  ///< Seconds into the loop.
  float sampleFrequencyHertz = 30;
  int sampleCount = 0;
};

/// Plays the held emoji into a head's tracks. Each owns the animations it is given; the buttons
/// keep their own copy and hand it over by value, which the mixer finds again by its name.
class EmojiMixer {
 public:
  /// The mixer's copy of the tracks under the emoji, sized like the head's.
  void SetCharacter(const ControlTracks& tracks);
  void ResizeTrackArrays(int samples);

  /// A press. A second press of one that is still blending out resumes it from its strength.
  void Add(EmojiAnimation anim, const ControlTracks& headTracks);
  /// A release: it starts to blend out.
  void Remove(std::string_view name);
  /// Sets the user strength of an active animation.
  void SetUserStrength(std::string_view name, float strength);

  /// What a step did, for the caller's graph and undo.
  struct Outcome {
    int written = 0;        ///< Samples written.
    bool released = false;  ///< The gesture ended, and wants an undo step.
  };
  /// Writes the samples that the playhead (plus, on a release, the rest of the blend-out) has
  /// reached since the last step.
  Outcome Step(const EmojiClock& clock, EmojiTarget target);

  std::span<const EmojiAnimation> Active() const { return _al; }
  bool IsIdle() const { return _al.empty(); }
  int LastProcessedFrame() const { return lastProcessedFrame; }

 private:
  void DropMarked();
  void WriteSample(int w, EmojiTarget& target);

  ControlTracks _controlTrackSnapshot;
  std::vector<EmojiAnimation> _al;
  int lastProcessedFrame = -1;
  std::vector<int> _frameMasks;
  std::vector<float> _maskMax;
};
