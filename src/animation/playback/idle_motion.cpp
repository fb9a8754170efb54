/*
 * Adds small random and sine-driven movement to a head's control handles and expression weights.
 * ComputeTicks takes one handle at a time and chooses the motion by the handle's name; a handle
 * that no motion knows keeps its value. What a motion must remember between updates sits in the
 * head's IdleState, apart from the blink draw. DoProceduralBlendshapes works on shape weights
 * instead, and adds nothing until SetBlendshapeModulates has filled the gains.
 */
#include "animation/playback/idle_motion.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "platform/base/maths.h"
#include "platform/engine/random.h"

namespace {

namespace Random = engine::Random;

/// Shapes 1 to this one are mild enough to play at random.
constexpr int ProcBlendshapeCount = 26;
constexpr int SmileShape = 2;

/// How far a blink may push its handle, for fully open lids.
constexpr float BlinkLimit = 1.05f;

using NamedAmount = std::pair<std::string_view, float>;

/// Shapes that play more or less strongly than the others.
constexpr NamedAmount Modulators[] = {
    {"cheek_suck", 0},
    {"cheek_puff", 0},
    {"jaw_thrust", 0.2f},
    {"chin_raise", 0.2f},
    {"bmp_lip_roll_in_eyes", 0.2f},
    {"frown", 0.2f},
    {"smile_mouth_closed", 2},
};

constexpr NamedAmount WobbleAmplitudes[] = {
    {"LowerLip", 0.02f}, {"MouthCornerLeft", 0.02f}, {"LeftCheek", 0.02f},
    {"Jaw", 0.04f},      {"UpperLip", 0.04f},
};

float RandomSigned() { return 2 * Random::Value() - 1; }

/// From -1 to 1, more often near the middle.
float RandomGlance() {
  // The power is taken of the size alone, since a negative base with exponent 1.5 gives NaN; the
  // sign is put back after. A draw of -0.25 becomes -0.125.
  const float value = RandomSigned();
  return std::copysign(std::pow(std::abs(value), 1.5f), value);
}

/// Critically damped smoothing: `current` nears `target` in about `smoothTime`, without overshoot.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float seconds) {
  constexpr float ShortestTime = 1e-4f;
  const float omega = 2 / std::max(smoothTime, ShortestTime);
  // This is the exact solution of the damped spring, not an Euler step, so a long frame cannot
  // make it blow up. From rest with a smoothTime of 1, omega is 2, and after one second 3 *
  // exp(-2), about 0.41 of the gap, is left.
  const float decay = std::exp(-omega * seconds);
  const Vec3 gap = current - target;
  const Vec3 drift = (velocity + omega * gap) * seconds;
  velocity = (velocity - omega * drift) * decay;
  return target + (gap + drift) * decay;
}

// Runs once for each eye handle, so with two eyes lookTime grows by two time increments per
// update.
void WanderGaze(IdleState& idle, float seconds) {
  constexpr float SaccadeSpeed = 25;
  idle.lookTime += seconds;
  // The longer the eyes have rested, the likelier a jump, as lookTime raises the sum until even a
  // draw of 0 passes the threshold.
  if (idle.lookThreshold < Random::Value() + idle.lookTimeScalar * idle.lookTime) {
    idle.lookDir = {RandomGlance(), RandomGlance()};
    idle.lookTime = 0;
  }
  idle.currentLookDir = Lerp(idle.currentLookDir, idle.lookDir, SaccadeSpeed * seconds);
}

/// The further its track moves an eye, the less it wanders. The two eyes' x axes are opposed.
Vec3 WithGaze(Vec3 value, Vec2 gaze, float side) {
  constexpr float FullyTracked = 0.7f;
  constexpr float Convergence = 0.25f;
  // With an untracked eye at 0 and a gaze of (0.4, 0), the left eye gets x = (0.4 + 0.25) / 2 =
  // 0.325 and the right (-0.4 + 0.25) / 2 = -0.075. At 0.7 on either axis the track's value comes
  // back unchanged.
  const Vec3 wandering = Lerp(Vec3(side * gaze.x + Convergence, gaze.y, 0), value, 0.5f);
  return Lerp(wandering, value, std::max(std::abs(value.x), std::abs(value.y)) / FullyTracked);
}

/// How open the eyes are, from 0 to 1; nothing while the upper lids are posed, or absent.
std::optional<float> OpennessForBlink(const TableControls& controls) {
  constexpr float LowestUpperLid = -0.3f;
  constexpr float HighestUpperLid = 0.2f;

  float closed = 0;
  // The most closed of the four lids decides for both eyes: uppers at -0.1 and lowers at 0.05 give
  // 0.9. If any one is missing from the table, lower lids included, the head does not blink.
  for (const auto& [name, isUpper] : {std::pair("LEyelidController", true),
                                      {"REyelidController", true},
                                      {"LLowerEyelidController", false},
                                      {"RLowerEyelidController", false}}) {
    const int handle = controls.GetControlHandleIndex(name);
    if (handle == TableControls::NoHandle) return std::nullopt;
    const float y = controls.ControlHandles[handle].vPos.y;
    if (isUpper && (y <= LowestUpperLid || y >= HighestUpperLid)) return std::nullopt;
    closed = std::max(closed, isUpper ? -y : y);
  }
  return Clamp01(1 - closed);
}

Vec3 Wobble(const TableControls::NControlHandle& handle, const IdleStep& step) {
  for (const auto& [name, amplitude] : WobbleAmplitudes) {
    if (handle.name != name) continue;
    // The handle's index shifts the phase, so that the parts do not move in step. One wave takes
    // pi seconds of simTime.
    const float wave = std::sin(handle.index / 7.0f + 2 * step.simTime);
    return Vec3(wave * amplitude * step.tongueStrength * step.blendIn);
  }
  return {};
}

/// A raised cosine: from nothing through its peak and back.
void AdvanceBump(ProceduralBump& bump, float seconds) {
  bump.time += seconds;
  // The time goes back to 0 here because StartBump does not reset it. The intensity keeps its last
  // value, which is small by then if frames are short.
  if (bump.time >= bump.duration) {
    bump.inProgress = false;
    bump.time = 0;
    return;
  }
  const float phase = 2 * std::numbers::pi_v<float> * bump.time / bump.duration;
  bump.intensity = bump.intensityTarget * (0.5f - 0.5f * std::cos(phase));
}

}  // namespace

Vec3 IdleMotion::ComputeTicks(const TableControls& controls, int controlIndex, Vec3 controlValue,
                              Character& character, const IdleStep& step) {
  const TableControls::NControlHandle& handle = controls.ControlHandles[controlIndex];
  const std::string_view name = handle.name;
  const bool idleEyes = character.GetIdleEyesEnabled();
  IdleState& idle = character.idle;

  if (name == "LEyeController" || name == "REyeController") {
    // The gaze wanders on even with idle eyes switched off, because WanderHead may aim the head at
    // lookDir.
    WanderGaze(idle, step.timeIncrement);
    const float side = name == "LEyeController" ? 1 : -1;
    return idleEyes ? WithGaze(controlValue, idle.currentLookDir, side) : controlValue;
  }
  if (name == "LBlinkController" || name == "RBlinkController") {
    return idleEyes ? controlValue + Blink(controls, idle, step) : controlValue;
  }
  if (name == "HeadController") return controlValue + WanderHead(idle, step);
  return controlValue + Wobble(handle, step);
}

Vec3 IdleMotion::Blink(const TableControls& controls, IdleState& idle, const IdleStep& step) {
  constexpr float DecayPeriod = 1.0f / 60;
  constexpr float WeakestBlink = 0.7f;

  const std::optional<float> open = OpennessForBlink(controls);
  // While the lids are posed, the blink's timer and fading both stand still.
  if (!open) return {};

  idle.blinkTime += step.timeIncrement;
  // Decay goes in whole sixtieths of a second, rounded up: an increment of 0.02 is 1.2 periods and
  // counts as 2. An increment of 0 leaves the intensity alone.
  idle.blinkIntensity *= std::pow(idle.blinkTimeDecay, std::ceil(step.timeIncrement / DecayPeriod));
  // The random part is redrawn only when a blink starts, so the wait does not depend on the number
  // of frames. As the draw is shared, one head's blink also changes how long the others wait.
  if (idle.blinkThreshold < std::sqrt(_randomBlinkBase) + idle.blinkTimeScalar * idle.blinkTime) {
    idle.blinkIntensity = (Random::Value() + WeakestBlink) * idle.blinkMagnitude;
    idle.blinkTime = 0;
    _randomBlinkBase = Random::Value();
  }
  // Down is negative. The cap shrinks with the opening, so half-closed lids (0.5) are pushed by at
  // most 0.525.
  return {0, -std::min(idle.blinkIntensity, BlinkLimit * *open) * step.blendIn, 0};
}

Vec3 IdleMotion::WanderHead(IdleState& idle, const IdleStep& step) const {
  constexpr float QuickestTurn = 0.1f;
  constexpr float PaceChangeSpeed = 5;

  // Drawn once per call, whatever the increment, so a higher frame rate brings more changes. Half
  // of them alter only the pace and keep the aim.
  if (Random::Value() > HeadDirectionChangeFreq) {
    idle.lookBlendTimeTarget = QuickestTurn + Random::Value() * lookAroundTimeScalar;
    if (Random::Value() > 0.5f) {
      const Vec3 anywhere = 0.5f * Vec3{RandomSigned(), RandomSigned(), RandomSigned()};
      const float followsGaze = Random::Value();
      // Squaring favours small shares: a draw of 0.5 mixes in only a quarter of the gaze.
      idle.desiredHeadDir = Lerp(anywhere, Vec3(idle.lookDir, 0), followsGaze * followsGaze);
    }
  }
  idle.lookBlendTime = Lerp(idle.lookBlendTime, idle.lookBlendTimeTarget,
                            PaceChangeSpeed * step.timeIncrement * step.proceduralRamp);
  // At a blendIn of 0 the aim becomes the present direction, and the old aim is lost. The returned
  // offset is not scaled by blendIn, so a held head stays where it drifted to and does not spring
  // back to its track.
  idle.desiredHeadDir = Lerp(idle.currentHeadDir, idle.desiredHeadDir, step.blendIn);
  idle.currentHeadDir = SmoothDamp(idle.currentHeadDir, idle.desiredHeadDir, idle.lookSpeed,
                                   idle.lookBlendTime, step.timeIncrement);
  return idle.currentHeadDir;
}

void IdleMotion::DoProceduralBlendshapes(IdleState& idle, const IdleStep& step,
                                         ShapeSlots& slots) const {
  // Shapes up to 26 index the gains below, so at least 27 entries are needed.
  if (std::ssize(_modulators) <= ProcBlendshapeCount) return;
  const auto play = [&](ProceduralBump& bump, const BumpTuning& tuning) {
    if (!bump.inProgress) StartBump(bump, tuning, step.animScalar);
    AdvanceBump(bump, step.timeIncrement);
    // AdvanceBump works the intensity out anew from its target in each running frame, so this
    // factor does not pile up from frame to frame.
    bump.intensity *= step.blendIn;
    for (float& weight : slots.SetUpBlendShapeSlot(bump.blendShape)) {
      weight += bump.intensity * step.tongueStrength * _modulators[bump.blendShape];
    }
  };
  play(idle.procBlendShape1, proc1);
  play(idle.procBlendShape2, proc2);
}

void IdleMotion::StartBump(ProceduralBump& bump, const BumpTuning& tuning, float animScalar) const {
  // Draws above 26 all turn into the smile, so extraSmileChances makes it more frequent without
  // touching the odds among the other shapes.
  const int drawn = 1 + Random::Range(0, ProcBlendshapeCount + tuning.extraSmileChances);
  bump.blendShape = drawn > ProcBlendshapeCount ? SmileShape : drawn;
  bump.duration = tuning.durationOffset + Random::Value() * tuning.durationScale;
  bump.intensityTarget =
      (tuning.intensityOffset + Random::Value() * tuning.intensityScale) * animScalar;
  bump.inProgress = true;
}

void IdleMotion::SetBlendshapeModulates(const HeadSet& headSet) {
  // Unlisted shapes play at full strength, and names that the head set lacks are skipped. A gain
  // of 0 does not stop a shape from being drawn; its bump then passes unseen, as a pause.
  _modulators.assign(headSet.GetBlendshapeCount(), 1);
  for (const auto& [name, gain] : Modulators) {
    if (const int shape = headSet.FindBlendShape(name); shape >= 0) _modulators[shape] = gain;
  }
}
