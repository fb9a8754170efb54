/*
 * Turns one frame of face-capture coefficients into positions of the control handles. Values flow
 * from the raw _coeffs, through offsets learnt from the performer's resting face, into
 * _coeffsAdjusted, then through the linear table and the navigator sets into _vs, and
 * ApplyBlendShapes copies _vs into the handles. The steps share these arrays and work on them in
 * place, so their order in ProcessCoeffs matters. Two histograms weighted by time drive the
 * learning: one of expression strength, one of head pitch. DoHeadRotation writes the head handles
 * into _vs directly, so it belongs between ProcessCoeffs, which clears _vs, and ApplyBlendShapes.
 */
#include "animation/playback/mocap_controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "core/math_util.h"
#include "head/facetrack.h"
#include "platform/base/log.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

/// The cycles a second of the synthetic signal's slowest shape.
constexpr float TestSignalRate = 0.05f;
// Shares of the remaining distance covered per second: at a step of 0.02 s the tongue goes half of
// the way out, but only a fifth of the way back.
constexpr float TongueRiseRate = 25, TongueFallRate = 10;
constexpr float CloseEnough = 0.001f;

}  // namespace

// The order is a contract: shape k is read from slot 16 + k of a frame. ConvertCoeffs also damps
// whole runs of neighbours by index, so moving a name changes which shapes it touches.
const std::array<std::string_view, MocapControls::ShapeCount> MocapControls::_appleBlendShapes{
    "EyeBlinkLeft",      "EyeLookDownLeft",    "EyeLookInLeft",
    "EyeLookOutLeft",    "EyeLookUpLeft",      "EyeSquintLeft",
    "EyeWideLeft",       "EyeBlinkRight",      "EyeLookDownRight",
    "EyeLookInRight",    "EyeLookOutRight",    "EyeLookUpRight",
    "EyeSquintRight",    "EyeWideRight",       "JawForward",
    "JawLeft",           "JawRight",           "JawOpen",
    "MouthClose",        "MouthFunnel",        "MouthPucker",
    "MouthLeft",         "MouthRight",         "MouthSmileLeft",
    "MouthSmileRight",   "MouthFrownLeft",     "MouthFrownRight",
    "MouthDimpleLeft",   "MouthDimpleRight",   "MouthStretchLeft",
    "MouthStretchRight", "MouthRollLower",     "MouthRollUpper",
    "MouthShrugLower",   "MouthShrugUpper",    "MouthPressLeft",
    "MouthPressRight",   "MouthLowerDownLeft", "MouthLowerDownRight",
    "MouthUpperUpLeft",  "MouthUpperUpRight",  "BrowDownLeft",
    "BrowDownRight",     "BrowInnerUp",        "BrowOuterUpLeft",
    "BrowOuterUpRight",  "CheekPuff",          "CheekSquintLeft",
    "CheekSquintRight",  "NoseSneerLeft",      "NoseSneerRight",
    "TongueOut",
};

MocapControls::MocapControls(TableControls& tc) : MocapControls(tc, PackageTables()) {}

MocapControls::MocapControls(TableControls& tc, const TablePaths& tables) : _tc(tc) {
  // With a scale of 0, every weight would come out of ApplyNeutralOffsets as 0 until adaptation
  // first wrote one.
  _coeffsNeutralScale.fill(1);
  _headController = _tc.GetControlHandleIndex("HeadController");
  _headZController = _tc.GetControlHandleIndex("HeadZController");
  // The name map has to be full before the tables load and before the watched shapes are turned
  // into slots, since both look names up in it.
  for (int k = 0; k < ShapeCount; ++k) _shapeMap.emplace(_appleBlendShapes[k], k);
  // The watch list keeps views of these names, which works because string literals live as long as
  // the program.
  for (std::string_view name : {"EyeBlinkLeft",
                                "EyeBlinkRight",
                                "JawOpen",
                                "MouthClose",
                                "MouthFunnel",
                                "MouthPucker",
                                "MouthLeft",
                                "MouthRight",
                                "MouthSmileLeft",
                                "MouthSmileRight",
                                "MouthFrownLeft",
                                "MouthFrownRight",
                                "MouthRollLower",
                                "MouthRollUpper",
                                "MouthLowerDownLeft",
                                "MouthLowerDownRight",
                                "MouthUpperUpLeft",
                                "MouthUpperUpRight",
                                "BrowDownLeft",
                                "BrowDownRight",
                                "BrowInnerUp",
                                "BrowOuterUpLeft",
                                "BrowOuterUpRight",
                                "CheekPuff",
                                "TongueOut"}) {
    // The upper lip rolls in only a little, so it counts double.
    _histWatchShapes.emplace_back(name, name == "MouthRollUpper" ? 2.0f : 1.0f);
  }
  _vs.assign(_tc.ControlHandles.size(), Vec2(0));
  LoadTables(tables);
  InitNeutralExpressionAdaptation();
  InitHeadAngleAdaptation();
}

MocapControls::~MocapControls() = default;

void MocapControls::Destroy() {
  for (NavSet& set : _navSets) set.Destroy();
}

bool MocapControls::Update() {
  host.performanceStep();

  // Each shape runs a whole number of cycles per unit of phase, so wrapping at 1 makes no jump in
  // the signal.
  _testPos += engine::Time::Delta() * TestSignalRate;
  while (_testPos > 1) _testPos -= 1;
  // The tracker's own 16 slots are left as they are. Half a sine around 0.5 keeps each weight
  // within 0 to 1.
  for (int slot = TrackerSlots; slot < CoeffCount; ++slot) {
    const float cycles = static_cast<float>(slot - TrackerSlots + 1);
    _coeffs[slot] = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * cycles * _testPos);
  }

  ProcessCoeffs(true);
  // The signal's first shape stands in for the head's pitch.
  UpdateHeadAngleAdaptation(_coeffs[TrackerSlots]);
  ApplyBlendShapes();

  // The signal would swing the camera about; a table without those handles is left alone.
  auto& handles = _tc.ControlHandles;
  // This has to follow ApplyBlendShapes, which would otherwise write the mapped values over the
  // zeros. Of the second handle only x is held; its y keeps the mapped value.
  if (std::ssize(handles) > CameraXYHandle) handles[CameraXYHandle].vPos = Vec2(0);
  if (std::ssize(handles) > CameraZHandle) handles[CameraZHandle].vPos.x = 0;
  return true;
}

void MocapControls::BeginMocap() {
  // The flag keeps a second call from starting the tracker twice, while the adaptation is hurried
  // along on each call.
  if (!_mocapIsRunning) {
    QV::Facetrack::BeginTrueDepthTrack(nullptr);
    _mocapIsRunning = true;
  }
  KickAdaptation();
}

void MocapControls::EndMocap() {
  QV::Facetrack::EndTrueDepthTrack();
  _mocapIsRunning = false;
}

void MocapControls::KickAdaptation() {
  // Only the clocks go back, not the bins: the next update scales the bins down to the short time,
  // so their proportions survive while new frames weigh far more.
  _angleHistTime = 0;
  _histTime = _histInitialTime;
}

void MocapControls::SetCurrentCoeffs(std::span<const float> coeffs) {
  // Checked before the copy, which would run past the fixed array on a longer frame. On a throw
  // the previous frame stays in place.
  if (coeffs.size() != _coeffs.size()) {
    throw std::invalid_argument(fmt::format("A frame of capture has {} values", CoeffCount));
  }
  std::ranges::copy(coeffs, _coeffs.begin());
}

int MocapControls::FindAppleShape(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  const auto found = _shapeMap.find(name);
  return found == _shapeMap.end() ? -1 : found->second;
}

const MocapControls::BlendShape* MocapControls::GetShapeMapping(int shape) const {
  // A number outside 0 to 51 throws std::out_of_range from at(); null means a valid shape that the
  // table gives no offsets.
  return _shapes.at(shape) ? &*_shapes[shape] : nullptr;
}

Vec2* MocapControls::ControlValue(int handle) {
  // Callers must test for null, which stands for a handle outside _vs. The pointer is for
  // immediate use, as a later assign may move the storage.
  return handle >= 0 && handle < std::ssize(_vs) ? &_vs[handle] : nullptr;
}

// Processing

void MocapControls::ProcessCoeffs(bool foundFaceThisUpdate) {
  // Clearing comes first because later steps add to _vs. Learning precedes the offsets so that
  // this frame already profits from it. The linear values must be in place before the navigator
  // sets, since the first of these scales them down before adding its own.
  SetControlValuesToZero();
  UpdateExpressionAdaptation(foundFaceThisUpdate);
  ApplyNeutralOffsets();
  ConvertCoeffs();
  BlendShapeEvaluate();
  NavEvaluate();
}

void MocapControls::SetControlValuesToZero() { _vs.assign(_tc.ControlHandles.size(), Vec2(0)); }

void MocapControls::ApplyNeutralOffsets() {
  for (int slot = TrackerSlots; slot < CoeffCount; ++slot) {
    // A resting weight of 0.1 has a scale of 1 / 0.9, so a raw 0.55 becomes 0.45 / 0.9 = 0.5 and a
    // raw 1 still reaches 1. Readings below rest clamp to 0.
    _coeffsAdjusted[slot] =
        Clamp01((_coeffs[slot] - _coeffsNeutralOffset[slot]) * _coeffsNeutralScale[slot]);
  }
}

void MocapControls::ConvertCoeffs() {
  // A lid that is shut cannot squint as well: the pair shares what there is.
  for (auto [blinkName, squintName] :
       {std::pair{"EyeBlinkLeft", "EyeSquintLeft"}, std::pair{"EyeBlinkRight", "EyeSquintRight"}}) {
    // Adjusted does not check its name: an unknown one gives index -1 and so slot 15, a tracker
    // value. Names used here must match _appleBlendShapes exactly.
    float& blink = Adjusted(blinkName);
    float& squint = Adjusted(squintName);
    if (blink + squint > 1) {
      blink /= blink + squint;
      squint /= blink + squint;
    }
  }

  float& tongue = Adjusted("TongueOut");
  const float rate = tongue > _currentTongueVal ? TongueRiseRate : TongueFallRate;
  tongue = Lerp(_currentTongueVal, tongue, rate * engine::Time::Delta());
  _currentTongueVal = tongue;

  // Under a tongue that is out, the tracker reads the mouth and cheeks wrongly.
  const float keep = Clamp01(1 - tongue);
  // Shapes 14 to 40, the jaw and mouth, form one unbroken run, and 46 to 50 below are the cheeks
  // and nose. The brows between them and the tongue itself are left out.
  const int jawForward = FindAppleShape("JawForward"),
            upperUp = FindAppleShape("MouthUpperUpRight");
  for (int k = jawForward; k <= upperUp; ++k) _coeffsAdjusted[TrackerSlots + k] *= keep;
  const int cheekPuff = FindAppleShape("CheekPuff"), sneer = FindAppleShape("NoseSneerRight");
  for (int k = cheekPuff; k <= sneer; ++k) _coeffsAdjusted[TrackerSlots + k] *= keep;

  // The tracker never quite lets go of a puffed cheek.
  float& puff = Adjusted("CheekPuff");
  // With a floor of 0.1, a reading of 0.1 gives 0, 0.3 gives 0.6, and about 0.43 already gives a
  // full puff.
  puff = Clamp01((puff - _cheekPuffFloor) * 3);
}

void MocapControls::BlendShapeEvaluate() {
  for (int k = 0; k < ShapeCount; ++k) {
    const float weight = _coeffsAdjusted[TrackerSlots + k];
    // Shapes without a row in the table are passed over, and ControlValue drops handles out of
    // range. Contributions add up when several shapes move one handle.
    if (weight == 0 || !_shapes[k]) continue;
    const BlendShape& shape = *_shapes[k];
    for (std::size_t e = 0; e < shape.controls.size(); ++e) {
      if (Vec2* value = ControlValue(shape.controls[e])) *value += weight * shape.vs[e];
    }
  }
}

void MocapControls::NavEvaluate() {
  for (int table = 0; table < std::ssize(_navSets); ++table) {
    // Set 0 has to go first: it shrinks the values already in _vs, and would shrink the other
    // set's additions too if they were there.
    _navSets[table].NavEvaluate(_coeffsAdjusted, _vs, table, _tc);
  }
}

void MocapControls::ApplyBlendShapes() {
  auto& handles = _tc.ControlHandles;
  // Stops at the shorter list, as the handles may have changed in number since _vs was sized.
  for (std::size_t j = 0; j < handles.size() && j < _vs.size(); ++j) handles[j].vPos = _vs[j];
}

// The neutral expression

void MocapControls::InitNeutralExpressionAdaptation() {
  const int bins = _histBins;
  if (std::ssize(_hist) != bins) _hist.assign(bins, 0);
  // With _initialPctLastBin at 1 the whole starting quarter second sits in the last bin. Any
  // weaker first frame then has nothing below it, counts as rest and is learnt from at full speed.
  std::fill(_hist.begin(), _hist.end() - 1,
            _histInitialTime * (1 - _initialPctLastBin) / static_cast<float>(bins - 1));
  _hist.back() = _histInitialTime * _initialPctLastBin;
  _histTime = _histInitialTime;

  // The slot lists are built once; a later call resets the histogram alone, where appending again
  // would count each shape twice.
  if (!_histShapeIndices.empty()) return;
  for (auto [name, weight] : _histWatchShapes) {
    _histShapeIndices.push_back(ShapeSlot(name));
    _histShapeWeights.push_back(weight);
  }
  for (std::string_view name : _histSkipShapes) _skipOffsetShapes[FindAppleShape(name)] = true;
}

void MocapControls::UpdateExpressionAdaptation(bool foundFaceThisUpdate) {
  if (std::ssize(_hist) != _histBins) InitNeutralExpressionAdaptation();
  const float dt = engine::Time::Delta();
  if (!foundFaceThisUpdate) {
    // Losing the face shortens the remembered time by 4.5 s for each second, down to the starting
    // 0.25 s, so learning is quick again when a face returns.
    _histTime = std::max(_histTime - _notFoundDeductRate * dt, _histInitialTime);
    return;
  }

  // How far the face is from rest, and where that lies in the history of this performance.
  float strength = 0;
  // Strength is the length of the vector of raw weights, so the learnt offsets do not feed back
  // into it. It can exceed _histMaxVal; the bin is capped for that.
  for (std::size_t i = 0; i < _histShapeIndices.size(); ++i) {
    const float part = _coeffs[_histShapeIndices[i]] * _histShapeWeights[i];
    strength += part * part;
  }
  strength = std::sqrt(strength);
  const int bins = _histBins;
  const int bin = std::min(static_cast<int>(std::lround(strength * bins / _histMaxVal)), bins - 1);
  float below = 0, total = 0;
  for (int i = 0; i < bins; ++i) {
    if (i < bin) below += _hist[i];
    total += _hist[i];
  }

  // Rescaling makes the bins sum to _histTime again. Once that has reached 9 s, each new frame
  // shrinks the older ones a little, so old expressions fade out.
  _hist[bin] += dt;
  _histTime = std::min(_histTime + dt, _histTotalTime);
  const float rescale = _histTime / (total + dt);
  for (float& seconds : _hist) seconds *= rescale;

  // Runs from 1 at 0.25 s to 0 at 9 s. Halfway, the squared 0.25 gives a rate of 2.5 + 97.5 *
  // 0.25, about 26.9.
  const float fresh = 1 - (_histTime - _histInitialTime) / (_histTotalTime - _histInitialTime);
  // The part of the history spent in weaker bins. At 0.1 learning runs at half speed, and from 0.2
  // it stops, so a held smile is not taken for the resting face.
  const float share = total > 0 ? below / total : 0;
  const float speed =
      std::max(0.0f, (1 - share / _maxAdaptPct) *
                         (_adaptRate + (_initialAdaptRate - _adaptRate) * fresh * fresh));
  // The history above is kept up even with adaptation off, so switching it on again starts from a
  // current one.
  if (!(speed > 0) || !_adaptEnabled) return;
  for (int k = 0; k < ShapeCount; ++k) {
    if (_skipOffsetShapes[k]) continue;
    const int slot = TrackerSlots + k;
    float& offset = _coeffsNeutralOffset[slot];
    offset = QV::MathUtil::BlendDt(_coeffs[slot], offset, speed, CloseEnough);
    // The floor under the divisor caps the scale at 1.3, reached at an offset of about 0.23. At an
    // offset of 0.5 a raw 1 therefore gives only 0.65.
    _coeffsNeutralScale[slot] = 1 / std::max(1 - offset, 1 / _maxCounterScale);
  }
}

// The head's pitch

void MocapControls::InitHeadAngleAdaptation() {
  _angleHist.assign(_angleHistBins, 0);
  _angleHistTime = 0;
}

void MocapControls::UpdateHeadAngleAdaptation(float angle) {
  if (std::ssize(_angleHist) != _angleHistBins) InitHeadAngleAdaptation();
  const int bins = _angleHistBins;
  const float range = glm::radians(_angleHistDegrees);
  // Angles from -45 to 45 degrees spread over 100 bins of 0.9 degrees: level falls in bin 50, and
  // anything beyond the range counts in an end bin.
  const int bin =
      std::clamp(static_cast<int>(std::lround((angle + range) * bins / (2 * range))), 0, bins - 1);

  const float dt = engine::Time::Delta();
  _angleHist[bin] += dt;
  float sum = 0;
  for (float seconds : _angleHist) sum += seconds;
  _angleHistTime = std::min(_angleHistTime + dt, _angleHistMaxTime);
  if (sum > 0) {
    // Keeps the total equal to _angleHistTime, at most 7 s, so older poses lose weight as new ones
    // come in.
    for (float& seconds : _angleHist) seconds *= _angleHistTime / sum;
  }

  // The median, between the middles of two bins.
  int lo = bins - 2, hi = bins - 1;
  float along = 0, running = 0;
  for (int j = 0; j < bins; ++j) {
    // Finds the bin where half of the time is reached. With 1 s in bin 49 and 3 s in bin 50, half
    // is 2 s, so along is (2 - 1) / 3 and the median lies a third of the way from -0.9 to 0
    // degrees, at -0.6.
    if (running + _angleHist[j] >= _angleHistTime / 2) {
      lo = std::max(0, j - 1);
      hi = j;
      along = _angleHist[j] > 0 ? (_angleHistTime / 2 - running) / _angleHist[j] : 0;
      break;
    }
    running += _angleHist[j];
  }
  auto angleOf = [&](int i) {
    return _angleHistDegrees * (static_cast<float>(i) / bins * 2) - _angleHistDegrees;
  };
  const float median = glm::radians(angleOf(lo) + along * (angleOf(hi) - angleOf(lo)));

  // The rate falls from 100 with an empty history to 2.5 once 7 s have been gathered.
  const float fresh = 1 - _angleHistTime / _angleHistMaxTime;
  _perfRotAngleOffset = QV::MathUtil::BlendDt(
      median, _perfRotAngleOffset, _adaptRate + fresh * fresh * (_initialAdaptRate - _adaptRate),
      CloseEnough);
}

void MocapControls::DoHeadRotation(const Mat4& mHead) {
  // A camera that is tilted shows the head pitched by as much: the correction comes from where
  // the head sits, above or below the lens.
  const Vec3 position(mHead[3]);
  const float tilt = position.z != 0 ? std::atan(position.y / position.z) : 0.0f;
  const Mat4 correction = glm::rotate(Mat4(1), tilt, Vec3(1, 0, 0));
  // A w of 0 turns the axis without moving it by the head's position.
  const Vec3 forward1 = Vec3(correction * Vec4(Vec3(mHead[2]), 0));
  UpdateHeadAngleAdaptation(forward1.z != 0 ? std::atan(forward1.y / forward1.z) : 0.0f);

  // A turn about x by an angle lowers the pitch by that angle, so the performer's usual pitch
  // comes out as level.
  const Mat4 adapt = glm::rotate(Mat4(1), _perfRotAdaptScale * _perfRotAngleOffset, Vec3(1, 0, 0));
  const Vec3 forward2 = Vec3(adapt * Vec4(forward1, 0));
  const bool group = IsGroup();
  const float gx = group ? headXScaleGroup : 1, gy = group ? headYScaleGroup : 1;
  const float gz = group ? headZScaleGroup : 1;
  auto shape = [this](float v) {
    // Saturates once v reaches a third: 0.1 becomes sin(0.3 * pi / 2), about 0.45, and 0.34
    // already gives 1.
    return std::sin(std::clamp(v * rotScale, -1.0f, 1.0f) * std::numbers::pi_v<float> / 2);
  };
  // Assigned rather than added, so the pose replaces anything the face shapes put on this handle.
  if (Vec2* head = ControlValue(_headController)) {
    *head = {gx * shape(forward2.x) * headXScale, gy * shape(-forward2.y) * headYScale};
  }
  // The side axis rises as the head tilts; its x is near 1 at rest, and would hold a tilt there.
  const Vec3 side = Vec3(adapt * correction * Vec4(Vec3(mHead[0]), 0));
  if (Vec2* tiltHandle = ControlValue(_headZController)) {
    *tiltHandle = {gz * shape(side.y) * headZScale, 0};
  }
}

void MocapControls::PrintNavInputs() const {
  for (int table = 0; table < std::ssize(_navSets); ++table) {
    // Logs the raw frame, while NavEvaluate matches against the adjusted weights.
    Log::Info("{}: {}", _navTables[table], _navSets[table].GetNavInputs(_coeffs));
  }
}

void MocapControls::PrintNavOutputs() const {
  for (int table = 0; table < std::ssize(_navSets); ++table) {
    Log::Info("{}: {}", _navTables[table], _navSets[table].GetNavOutputs(_tc));
  }
}
