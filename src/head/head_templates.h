// The objects that the head asset is bound to.
#pragma once

#include "platform/engine/object.h"

namespace HeadTemplates {

/// What the scene's blend camera sees, and no other camera may.
inline constexpr int BlendLayer = 10;

/// What the blend camera clears to: a flat normal, and no change of colour.
inline constexpr Color BlendBackground = Rgb(0x808080);

/// The one HeadSet, with the package's head.
const engine::Template& HeadSetObject();

/// A Character with its renderer, its shroud and its blend objects. Needs the head set.
const engine::Template& CharacterObject();

}  // namespace HeadTemplates
