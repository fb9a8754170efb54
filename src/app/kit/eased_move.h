#pragma once

#include "platform/base/maths.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"

namespace kit {

/// One fixed step of an eased move. `rate` is the share of the remaining way that a second would
/// cover, and no duration. Answers whether the object is close enough to stop; it is never snapped.
inline bool EaseTowards(engine::Object& object, Vec3 target, float rate) {
  constexpr float CloseEnough = 0.1f;
  object.SetLocalPosition(Lerp(object.LocalPosition(), target, engine::Time::FixedDelta * rate));
  return glm::distance(object.LocalPosition(), target) <= CloseEnough;
}

}  // namespace kit
