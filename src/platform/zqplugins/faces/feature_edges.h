// The landmark model knows where features usually are, and misses their edges by a millimetre or
// more. That shows as soon as a lid or a lip moves, so these look at the picture itself. Both take
// the 68 points of a face, in pixels of the upright picture.
#pragma once

#include <span>

#include "platform/zqplugins/faces/face_finder.h"

namespace zq {

/// The model gives every face ordinary eyes, so in a cartoon or a stare its lids cut through the
/// eyeball. This pushes them outwards for as long as that gains clearly more eyeball than skin. It
/// leaves small eyes alone, and those of a grey picture.
void WidenEyeOpenings(const FacePicture& picture, std::span<Vec2> landmarks);

/// Puts the inner points of shut lips on the dark line between them.
void FindLipLine(const FacePicture& picture, std::span<Vec2> landmarks);

/// The colour at a position of the upright picture.
Vec3 ColorAt(const FacePicture& picture, Vec2 upright);

}  // namespace zq
