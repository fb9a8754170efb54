#pragma once

#include <array>

#include "platform/base/types.h"

namespace render::detail {

/// A channel of a mesh as shaders see it.
struct Attribute {
  std::string_view declaration;
  Vec4 fallback;  ///< What it reads as when the mesh lacks it.
};

/// In the order of their locations.
inline constexpr std::array<Attribute, 7> Attributes{{
    {"vec3 aPosition", Vec4(0)},
    {"vec3 aNormal", Vec4(0)},
    {"vec4 aTangent", Vec4(0)},
    {"vec4 aColor", Vec4(1)},
    {"vec4 aUv0", Vec4(0)},
    {"vec4 aUv1", Vec4(0)},
    {"vec4 aUv2", Vec4(0)},
}};

}  // namespace render::detail
