#pragma once

#include <span>

#include "platform/zqplugins/faces/face_finder.h"

namespace zq {

/// The landmark model gives every face ordinary eyes, so in a cartoon or a stare its lids cut
/// through the eyeball. This pushes the eye points of the 68 outwards for as long as that gains
/// clearly more eyeball than skin. It leaves small eyes alone, and those of a grey picture.
void WidenEyeOpenings(const FacePicture& picture, std::span<Vec2> landmarks);

}  // namespace zq
