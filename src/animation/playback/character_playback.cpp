/*
 * Turns the sampled control tracks of the heads into blend shape weights, once for each playback
 * step. Time advances once for the whole step; then each head in turn moves the shared control
 * handles, which are evaluated into _slots, given idle motion, fitted to the face and gathered in
 * _poses for a single deform. The handles and _slots are scratch space that the next head
 * overwrites, so a head has to be finished before another begins. A step that prepares a loop
 * stores snapshots instead of poses, and a loopable step blends those snapshots back in.
 */
#include "animation/playback/character_playback.h"

#include <cmath>

#include "core/report.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

// After a hitch of 0.5 s a live step still advances by no more than 0.067 s, so idle motion and
// wake-up do not jump. Other steps keep their full delta.
constexpr float LongestLiveStep = 1.0f / 15;
constexpr int ExportShapeLimit = 32;
constexpr float ThumbnailAnimScalar = 1.5f;

constexpr int TongueHandle = 21;
/// Degrees that the head turns for each unit of its handles.
constexpr float HeadTurn = 8;
constexpr float PerformanceGainY = 1.5f;

constexpr float WakeUpSeconds = 0.55f;
/// The eyes go on opening for this long after the rest has woken.
constexpr float EyeOpeningSeconds = 0.5f;

bool IsLive(const PlaybackStep& step) { return !step.loopable && !step.prepForLoop; }

// A ramp runs from `left` seconds down through zero. `length` divides in AdvanceRamp, so it must
// not be zero; a `left` of zero starts with the ramp already over.
void StartRamp(WakeUpState& wakeUp, float length, float left, float scalar) {
  wakeUp.rampInMax = length;
  wakeUp.rampInTime = left;
  wakeUp.rampScalar = Vec3(scalar);
}

// The effects are taken before the time is reduced, so the first step sees the full ramp. Starting
// from 0.55 s, eyeRoll is 1; when rampInTime reaches 0 it is still 0.5 cubed, 0.125, and it
// reaches 0 half a second later.
void AdvanceRamp(WakeUpState& wakeUp, float seconds) {
  wakeUp.rampEffect = Clamp01(wakeUp.rampInTime / wakeUp.rampInMax);
  wakeUp.eyeRoll = std::pow(Clamp01(wakeUp.rampInTime + EyeOpeningSeconds), 3.0f);
  wakeUp.rampInTime -= seconds;
}

/// A head that is not performing holds the pose in which it last was.
Vec3 PerformedValue(PerformanceState& performance, int handle, Vec3 value) {
  auto& held = performance.lastPerformanceHandlePos;
  if (std::ssize(held) <= handle) held.resize(handle + 1);
  // The value is held without the gain, which is applied on return. A held y of 0.4 thus gives 0.6
  // on each step instead of growing.
  if (performance.isPerforming) held[handle] = value;
  return held[handle] * Vec3(1, PerformanceGainY, 1);
}

}  // namespace

void Script_CharacterPlayback::UpdateCharacterPlayback(PlaybackStep step) {
  const int count = static_cast<int>(Heads().size());
  if (count == 0) return;
  if (currentCharacterIndex < 0 || currentCharacterIndex >= count) currentCharacterIndex = 0;

  const IdleStep idle = AdvanceTime(step);
  const bool ticks = step.includeTicks && host.idles();
  const auto play = [&](Character& character) {
    if (character.GetControlTracks().empty()) return;
    // During a performance, a head that is not performing idles even when the step asks for no
    // ticks.
    const bool waitsItsTurn = host.isInPerformance() && !character.performance.isPerforming;
    IterateCharacter({character, step, ticks || waitsItsTurn, idle});
  };
  _poses.clear();
  // The current head plays last, so the shared handles are left showing its values.
  for (int i = 0; i < count; ++i) {
    if (i != currentCharacterIndex) play(_headScene->GetChar(i));
  }
  play(_headScene->GetChar(currentCharacterIndex));
  Character::SetBlendShapesRegionsDeform(_poses);
  _poses.clear();
  _loopBar->needsUpdate = false;
}

IdleStep Script_CharacterPlayback::AdvanceTime(const PlaybackStep& step) {
  const float seconds =
      IsLive(step) ? std::min(step.timeDelta, LongestLiveStep) * blendIn : step.timeDelta;
  // Read before this step's time is added, so the first step after a reset of the timer gets a
  // ramp of 0.
  const float ramp = Clamp01(_proceduralRampTime / proceduralRampTimeMax);
  _proceduralRampTime += seconds;
  // While a loop is prepared, the clock moves by the step's own delta, so the snapshots do not
  // depend on how long they take to compute.
  _simTime = step.prepForLoop ? _simTime + seconds : engine::Time::Now();
  return {.timeIncrement = seconds,
          .simTime = _simTime,
          .proceduralRamp = ramp,
          .blendIn = blendIn,
          .animScalar = step.isThumbnail ? ThumbnailAnimScalar : 1};
}

void Script_CharacterPlayback::IterateCharacter(Turn turn) {
  // The ramp has to be current before PlayTracks, which uses it for the head's sway and the waking
  // face. The camera offsets are cleared there too, because the handles write them anew.
  AdvanceRamp(turn.character.wakeUp, turn.idle.timeIncrement);
  turn.character.cameraOffsets = {};
  PlayTracks(turn);

  const auto [shapes, regionWeights] = _headSet->GetTableControls().Evaluate();
  _slots.Assign(shapes, regionWeights);
  if (IsIdling(turn)) idleMotion.DoProceduralBlendshapes(turn.character.idle, turn.idle, _slots);
  HandleBlendshapes(turn);
}

void Script_CharacterPlayback::PlayTracks(Turn& turn) {
  const SamplePair now = SamplesNow();
  // An empty loop arrives here with a low index of -1. On an invalid index the handles are not
  // moved, and IterateCharacter goes on to evaluate them as they are.
  if (now.low < 0 || std::max(now.low, now.high) > turn.character.GetControlAnimIndexMax()) {
    host.checkForDurationMismatch();
    QV::Report::Error(fmt::format("Character Playback tried Invalid animation index...  Low Track "
                                  "Val: {},  High Track Val: {}",
                                  now.low, now.high),
                      "AnimIndexInvalid");
    return;
  }
  const auto sample = [&](int handle) {
    return Lerp(turn.character.GetControlTrackValue(handle, now.low),
                turn.character.GetControlTrackValue(handle, now.high), now.along);
  };
  // Set before the handles are moved, because ComputeTicks receives turn.idle. A tongue at y =
  // -0.3 leaves a strength of 0.7; one at 1 or beyond leaves none.
  turn.idle.tongueStrength = 1 - Clamp01(std::abs(sample(TongueHandle).y));
  for (auto& handle : _headSet->GetTableControls().ControlHandles) {
    UpdateControlHandles(turn, handle, sample(handle.index));
  }
}

// At 30 samples a second, 1.25 s is position 37.5: samples 37 and 38, halfway along. In a loop of
// 38 samples the second is 0 instead, so the end blends into the start.
Script_CharacterPlayback::SamplePair Script_CharacterPlayback::SamplesNow() const {
  const int count = _loopBar->GetLoopSampleCount();
  const float position = std::max(_loopBar->time * _loopBar->sampleFrequencyHertz, 0.0f);
  const int low = std::min(static_cast<int>(position), count - 1);
  return {low, low + 1 < count ? low + 1 : 0, position - low};
}

void Script_CharacterPlayback::UpdateControlHandles(const Turn& turn,
                                                    TableControls::NControlHandle& handle,
                                                    Vec3 value) {
  Character& character = turn.character;
  // The held pose comes first, so idle ticks are added on top of it and are not stored in it.
  if (host.isInPerformance()) value = PerformedValue(character.performance, handle.index, value);
  if (IsIdling(turn)) {
    value = idleMotion.ComputeTicks(_headSet->GetTableControls(), handle.index, value, character,
                                    turn.idle);
  }
  handle.vPos = value;
  MoveHeadAndCamera(turn, handle.name, value);
  if (turn.ticks && !turn.step.loopable) WakeFace(character.wakeUp, handle);
}

// Loopable steps are left out because their snapshots were taken after the idle shapes had been
// added; idling again would count them twice.
bool Script_CharacterPlayback::IsIdling(const Turn& turn) const {
  return turn.ticks && !turn.step.loopable &&
         (_loopBar->recording || _loopBar->previewing || _loopBar->exporting);
}

void Script_CharacterPlayback::MoveHeadAndCamera(const Turn& turn, std::string_view handleName,
                                                 Vec3 value) const {
  Character& character = turn.character;
  if (handleName == "HeadController") {
    // A head whose idle motion stops stays where it had wandered to.
    if (!turn.ticks) value += character.idle.currentHeadDir;
    // Up and down turn the head about x, left and right about y: a value of (0.5, 0.25) gives -2
    // and 4 degrees.
    const Vec3 posed(-HeadTurn * value.y, HeadTurn * value.x, value.z);
    character.RotOffset = Lerp(posed, WakeUpSway(turn), character.wakeUp.rampEffect);
  } else if (handleName == "HeadZController") {
    // Replaces the z that HeadController wrote, so this handle has to come after it in
    // ControlHandles to take effect.
    character.RotOffset.z = HeadTurn * value.x;
  } else if (handleName == "CameraXY") {
    character.cameraOffsets = {value.x, value.y, character.cameraOffsets.z};
  } else if (handleName == "CameraZ") {
    character.cameraOffsets.z = value.x;
    // Hands over all three offsets. As they are cleared for each head, x and y are included only
    // if CameraXY came earlier in ControlHandles.
    host.setPoseCameraOffsets(character.cameraOffsets, turn.step.loopable);
  }
}

// The target that the head leaves as it wakes. The caller blends by rampEffect once more, so at
// 0.5 the nod is 7.5 degrees here and adds 3.75 to half the posed angle. Without ticks, or in a
// loopable step, the target is zero.
Vec3 Script_CharacterPlayback::WakeUpSway(const Turn& turn) const {
  constexpr float NodDegrees = 15;
  if (!turn.ticks || turn.step.loopable) return {};
  const WakeUpState& wakeUp = turn.character.wakeUp;
  const Vec3 sway =
      glm::sin(_simTime * wakeUp.rampScalar * wakeupSinFreq) * wakeupSinAmp * wakeUp.rampScalar;
  return {NodDegrees * wakeUp.rampEffect, sway.y, sway.z};
}

void Script_CharacterPlayback::WakeFace(const WakeUpState& wakeUp,
                                        TableControls::NControlHandle& handle) const {
  const float asleep = wakeUp.rampEffect;
  // Draws the handle from its sampled place towards the target, less so in y when the ramp's
  // scalar is below 1. With a scalar of 0.5 and the ramp full, a tongue at y = 0 goes halfway to
  // -2, which is -1.
  const auto pull = [&](Vec2 target, float scalarY) {
    handle.vPos = {Lerp(handle.vPos.x, target.x, asleep),
                   Lerp(handle.vPos.y, target.y, asleep * scalarY)};
  };
  if (handle.name == "Tongue" || handle.name == "TongueExtend") {
    const Vec2 waggling(0.8f * std::sin(30 * _simTime), -2 * std::sqrt(asleep));
    pull(waggling, wakeUp.rampScalar.x);
  } else if (handle.name == "Jaw") {
    const Vec2 slack(std::sin(_simTime * wakeUp.rampScalar.y * wakeupSinFreq.y + 1),
                     -0.5f * std::sqrt(asleep));
    pull(slack, wakeUp.rampScalar.y);
  } else if (handle.name == "LEyelidController" || handle.name == "REyelidController") {
    // Uses eyeRoll instead of rampEffect, so the lids are still opening when the tongue and jaw
    // are back on their tracks.
    handle.vPos.y = Lerp(handle.vPos.y, -1.0f, wakeUp.eyeRoll);
  }
}

void Script_CharacterPlayback::HandleBlendshapes(const Turn& turn) {
  Character& character = turn.character;
  // Snapshots are stored before the shapes are fitted to the face. The fitting happens when they
  // are blended back in; doing it here as well would scale the weights twice.
  if (turn.step.prepForLoop) {
    character.loopableBlendshapeData.push_back({_slots.indices, _slots.regionWeights,
                                                _slots.Count(), character.RotOffset,
                                                character.cameraOffsets});
    return;
  }
  if (turn.step.loopable) BlendSnapshots(turn);
  LimitBlinks(character);
  SuitGaze(character);
  SuitTongue(character);
  SuitFrown(character);

  int count = _slots.Count();
  Character::ReduceRegionBlendShapes(
      _slots.indices, _slots.regionWeights, count,
      IsLive(turn.step) ? Character::ReduceShapes() : ExportShapeLimit);
  // The weights lie shape after shape, one for each region, so 3 shapes of 10 regions take the
  // first 30.
  const std::span<const float> regionWeights(_slots.regionWeights);
  _poses.push_back(
      {&character,
       {_slots.indices.begin(), _slots.indices.begin() + count},
       {regionWeights.begin(), regionWeights.begin() + count * _headSet->GetRegionCount()}});
}

/// The closing shapes are made for the average eye; each fitted eye needs its own amount.
void Script_CharacterPlayback::LimitBlinks(const Character& character) {
  // A region that was not found has a negative index, which must not be used on the weights.
  if (_leyeRegion < 0 || _reyeRegion < 0) return;
  for (int slot = 0; slot < _slots.Count(); ++slot) {
    if (_slots.indices[slot] != _eyesClosedBs && _slots.indices[slot] != _eyesSquintBs) continue;
    // Just the eye regions are scaled: a closed weight of 1 with a maximum of 0.8 becomes 0.8
    // there, and the rest of the face keeps its 1.
    _slots.WeightsOf(slot)[_leyeRegion] *= character.GetLeftEyeMaxWeight();
    _slots.WeightsOf(slot)[_reyeRegion] *= character.GetRightEyeMaxWeight();
  }
}

/// The looks up and down are made for the average eye; a narrower one takes less of them.
void Script_CharacterPlayback::SuitGaze(const Character& character) {
  if (_leyeRegion < 0 || _reyeRegion < 0) return;
  for (int slot = 0; slot < _slots.Count(); ++slot) {
    if (_slots.indices[slot] != _lookUpBs && _slots.indices[slot] != _lookDownBs) continue;
    _slots.WeightsOf(slot)[_leyeRegion] *= character.GetGazeReach().left;
    _slots.WeightsOf(slot)[_reyeRegion] *= character.GetGazeReach().right;
  }
}

/// The hanging tongue is made for the average lower lip; each fitted lip needs its own reach. Swung
/// to the side, it stays inside the face's outline.
void Script_CharacterPlayback::SuitTongue(const Character& character) {
  for (int slot = 0; slot < _slots.Count(); ++slot) {
    const int shape = _slots.indices[slot];
    const float factor = shape == _tongueOutBs     ? character.GetTongueReach()
                         : shape == _tongueLeftBs  ? character.GetTongueSwing().left
                         : shape == _tongueRightBs ? character.GetTongueSwing().right
                                                   : 1;
    if (factor == 1) continue;
    // Unlike the eye shapes, the tongue's are scaled in all their regions.
    for (float& weight : _slots.WeightsOf(slot)) weight *= factor;
  }
}

/// The frown is made for the average mouth; one that smiles in the photo has further to go. A
/// pucker gathers the lips of the average mouth, so it undoes such a smile by as much as it
/// puckers.
void Script_CharacterPlayback::SuitFrown(const Character& character) {
  const float reach = character.GetFrownReach();
  if (reach == 1 || _frownBs < 0) return;
  for (int slot = 0; slot < _slots.Count(); ++slot) {
    if (_slots.indices[slot] != _frownBs) continue;
    for (float& weight : _slots.WeightsOf(slot)) weight *= reach;
  }
  const auto pucker = std::ranges::find(_slots.indices, _puckerBs);
  if (_puckerBs < 0 || pucker == _slots.indices.end()) return;
  const std::span<const float> puckered = _slots.WeightsOf(int(pucker - _slots.indices.begin()));
  // Copied before the frown's slot is set up, so the pucker's weights do not depend on what that
  // does to the storage the span looks into.
  const std::vector<float> unsmile(puckered.begin(), puckered.end());
  const std::span<float> frown = _slots.SetUpBlendShapeSlot(_frownBs);
  for (int region = 0; region < _slots.regionCount; ++region) {
    // With a reach of 1.4, a frown of 0.5 has become 0.7 above, and a pucker of 0.5 adds 0.2 to
    // make 0.9. The clamp keeps a pucker above 1 from adding more than 0.4.
    frown[region] += (reach - 1) * std::clamp(unsmile[region], 0.0f, 1.0f);
  }
}

void Script_CharacterPlayback::SetScene(AnimatedScene& headScene, bool doWakeup) {
  _headScene = headScene;
  InitializePlayback(doWakeup);
}

void Script_CharacterPlayback::InitializePlayback(bool doWakeUp) {
  const std::size_t handleCount = _headSet->GetTableControls().ControlHandles.size();
  for (Character& character : Heads()) {
    character.idle.procBlendShape1.inProgress = false;
    character.idle.procBlendShape2.inProgress = false;
    // Sized for the handles of this head set, and emptied so that no head holds a pose from an
    // earlier session.
    character.performance.lastPerformanceHandlePos.assign(handleCount, {});
    if (doWakeUp) {
      StartRamp(character.wakeUp, WakeUpSeconds, WakeUpSeconds, 0.5f);
    } else {
      // No time is left, so rampEffect is 0 from the first step.
      StartRamp(character.wakeUp, 1, 0, 1);
    }
  }
  _slots.regionCount = _headSet->GetRegionCount();
  // Looked up once here, because the fitting compares these indices with each slot on every step.
  _eyesClosedBs = _headSet->FindBlendShape("neutral_eyes_closed");
  _eyesSquintBs = _headSet->FindBlendShape("hard_fv_squint");
  _tongueOutBs = _headSet->FindBlendShape("tongue_out");
  _tongueLeftBs = _headSet->FindBlendShape("tongue_left");
  _tongueRightBs = _headSet->FindBlendShape("tongue_right");
  _lookUpBs = _headSet->FindBlendShape("eyes_look_up");
  _lookDownBs = _headSet->FindBlendShape("eyes_look_down");
  _frownBs = _headSet->FindBlendShape("frown");
  _puckerBs = _headSet->FindBlendShape("mouth_pucker");
  _leyeRegion = _headSet->FindMeshRegion("LEye");
  _reyeRegion = _headSet->FindMeshRegion("REye");
  idleMotion.SetBlendshapeModulates(*_headSet);
  blendIn = 1;
}

void Script_CharacterPlayback::ClearCharacterPlaybackTimers() {
  // Far enough below zero that eyeRoll is 0 too; a ramp with just no time left would keep the lids
  // slightly drawn for half a second.
  constexpr float LongAgo = -10;
  for (Character& character : Heads()) StartRamp(character.wakeUp, 1, LongAgo, 1);
}

// The furthest that a control of any head moves between the sample at the current time and the one
// `dt` later, without interpolation. A move from (0, 0, 0) to (0.3, 0.4, 0) counts as 0.5.
float Script_CharacterPlayback::GetMaxDelta(float dt) const {
  const int count = _loopBar->GetLoopSampleCount();
  const int now = SamplesNow().low;
  int next = _loopBar->GetTrackIndexFromTime(_loopBar->time + dt);
  if (next < 0 || next >= count) next = 0;

  float largest = 0;
  for (const Character& character : Heads()) {
    for (const auto& [name, samples] : character.GetControlTracks()) {
      // Tracks too short for either sample are passed over, and an empty loop makes `now`
      // negative; with nothing to compare, the answer is 0.
      if (now < 0 || std::max(now, next) >= std::ssize(samples)) continue;
      largest = std::max(largest, glm::distance(samples[now], samples[next]));
    }
  }
  return largest;
}
