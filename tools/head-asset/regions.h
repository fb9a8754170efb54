// The parts of the head in which a shape can have a weight of its own. A vertex's weights add up
// to 1. "L" is the head's own left, which is the picture's right.
#pragma once

#include <array>
#include <string_view>

#include "tools/head-asset/model.h"

namespace sculpt {

inline constexpr std::array<std::string_view, 7> RegionNames{"Cranium", "LBrow",  "RBrow", "LEye",
                                                             "REye",    "LMouth", "RMouth"};

using RegionWeights = std::array<float, RegionNames.size()>;

/// A value for each pair of regions.
struct ZoneWeights {
  float brow = 0, eye = 0, mouth = 0;
};

RegionWeights RegionsOf(const Vertex& vertex);

/// How far a vertex turns with the head. The neck stays behind, more so further down.
float HeadBoneWeight(const Vertex& vertex);

}  // namespace sculpt
