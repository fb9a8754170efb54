// The objects that the head asset is bound to.
#pragma once

#include "platform/engine/object.h"

namespace HeadTemplates {

/// What the scene's two blend cameras see, and no other camera may.
inline constexpr int NormalBlendLayer = 10;
inline constexpr int AlbedoBlendLayer = 11;

/// What both blend cameras clear to: a flat normal, and no change of colour.
inline constexpr Color BlendBackground = Rgb(0x808080);

/// The one HeadSet, with the package's head.
const engine::Template& HeadSetObject();

/// A Character with its renderer, its shroud and its two blend objects. Needs the head set.
const engine::Template& CharacterObject();

}  // namespace HeadTemplates
