// How a handle answers a finger, and how other handles give way to it.
#include <algorithm>
#include <cmath>
#include <utility>

#include "head/table_controls.h"
#include "platform/base/maths.h"
#include "platform/zqplugins/anim_curve.h"

namespace {

/// The curve levels off where its input is this many times its limit.
constexpr float MaxAnimVal = 8;
constexpr float InverseEpsilon = 0.001f;

/// The curve on one side of zero, mirrored to be positive.
struct Side {
  float scale, easeOut, limit;
};

Side PlusSide(const TableControls::NControlHandle& handle, int d) {
  return {handle.vPlusScale[d], handle.vPlusEaseOut[d], handle.vMax[d]};
}

Side MinusSide(const TableControls::NControlHandle& handle, int d) {
  return {handle.vMinusScale[d], handle.vMinusEaseOut[d], -handle.vMin[d]};
}

float Respond(float val, Side plus, Side minus) {
  return val >= 0 ? TableControls::AnimCurve(val * plus.scale, plus.easeOut, plus.limit)
                  : -TableControls::AnimCurve(-val * minus.scale, minus.easeOut, minus.limit);
}

/// Moves a value that is not negative along the curve of its side, and past zero onto the other.
float Move(float value, float offset, Side side, Side other) {
  value = std::min(value, side.limit);
  // On the way back the curve is stretched, or a handle near its limit would seem stuck.
  const float limit = offset < 0 ? side.limit + value * side.limit : side.limit;
  const float u = TableControls::InverseAnimCurve(value, side.easeOut, limit) + offset * side.scale;
  return u >= 0
             ? TableControls::AnimCurve(u, side.easeOut, limit)
             : -TableControls::AnimCurve(-u * other.scale / side.scale, other.easeOut, other.limit);
}

}  // namespace

void TableControls::ApplyOffset(int nControl, Vec2 vOffset) {
  ApplyOffset2(nControl, ApplyOffset1(nControl, vOffset));
}

Vec2 TableControls::ApplyOffset1(int nControl, Vec2 vOffset) const {
  const NControlHandle& handle = ControlHandles.at(nControl);
  Vec2 moved;
  for (const int d : {0, 1}) {
    const Side plus = PlusSide(handle, d);
    const Side minus = MinusSide(handle, d);
    const float value = std::max(handle.vPos[d], handle.vMin[d]);
    moved[d] =
        value >= 0 ? Move(value, vOffset[d], plus, minus) : -Move(-value, -vOffset[d], minus, plus);
  }
  return moved;
}

void TableControls::ApplyOffset2(int nControl, Vec2 vNew) {
  const Vec2 old = std::exchange(ControlHandles.at(nControl).vPos, vNew);
  for (const Table& table : _tables) {
    for (const Input* input : {&table.x, &table.y}) {
      if (input->handle == nControl) Relax(*input, old[input->axis], vNew[input->axis]);
    }
  }
}

void TableControls::Relax(const Input& input, float from, float to) {
  if (input.vals.size() < 2) return;
  // Only the part of the move that leads away from zero counts.
  const bool rose = to > from;
  const float start = rose ? std::max(from, 0.0f) : std::min(from, 0.0f);
  if (rose ? to <= start : to >= start) return;

  const bool ascending = input.vals.front() < input.vals.back();
  const std::size_t end = rose == ascending ? input.vals.size() - 1 : 0;
  const float rest = input.vals[end] - start;
  const float weight = rest == 0 ? 1 : (to - start) / rest;
  if (weight > 0) ApplyRelaxers(input.relaxers[end], std::min(weight, 1.0f));
}

void TableControls::ApplyRelaxers(std::span<const Relaxer> relaxers, float weight) {
  for (const Relaxer& relaxer : relaxers) {
    const float pull = relaxer.scale * std::pow(weight, relaxer.exponent);
    for (const int d : {0, 1}) {
      float& value = ControlHandles[relaxer.handle].vPos[d];
      const char side = value > relaxer.targetValue ? '+' : '-';
      if ((relaxer.axis < 0 || relaxer.axis == d) &&
          (relaxer.axisSign == ' ' || relaxer.axisSign == side)) {
        value = Lerp(value, relaxer.targetValue, pull);
      }
    }
  }
}

float TableControls::AnimCurve(float u, float easeOut, float limit) {
  if (u <= 0 || limit <= 0) return 0;
  const float input = std::min(u / limit, MaxAnimVal);
  const float eased = easeOut > 0 ? std::pow(input, easeOut + 1) : input;
  // Without a limit `eased` is tiny, and 1 - 1 / (eased + 1) would lose most of its digits.
  return std::isinf(eased) ? limit : eased / (eased + 1) * limit;
}

float TableControls::InverseAnimCurve(float y, float easeOut, float limit) {
  return zq::InverseAnimCurveNC(y, easeOut, limit, MaxAnimVal, InverseEpsilon);
}

float TableControls::ApplyAnimCurve(int nControl, int d, float val) const {
  const NControlHandle& handle = ControlHandles.at(nControl);
  return Respond(val, PlusSide(handle, d), MinusSide(handle, d));
}

float TableControls::ApplyAnimCurve(float val, float scale, float easeOut, float max) {
  return Respond(val, {scale, easeOut, max}, {scale, easeOut, max});
}

float TableControls::ApplyAnimCurvePlusMinus(float val, float plusScale, float plusEaseOut,
                                             float plusMax, float minusScale, float minusEaseOut,
                                             float minusMin) {
  return Respond(val, {plusScale, plusEaseOut, plusMax}, {minusScale, minusEaseOut, -minusMin});
}

void TableControls::PlotAnimCurve(float minInVal, float maxInVal, int nControl, bool yAxis,
                                  std::span<float> outVals) const {
  for (std::size_t i = 0; i < outVals.size(); ++i) {
    const float along = InverseLerp(0, outVals.size() - 1, i);
    outVals[i] = ApplyAnimCurve(nControl, yAxis ? 1 : 0, Lerp(minInVal, maxInVal, along));
  }
}
