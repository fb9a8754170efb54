#pragma once

namespace zq {

/// The input at which a handle's response curve reaches `y`, to within `epsilon`. For a `y` that
/// the curve never reaches it is at most `maxAnimVal` times the limit, where the curve levels off.
float InverseAnimCurveNC(float y, float easeOut, float limit, float maxAnimVal, float epsilon);

}  // namespace zq
