// The band of photo around the head, which takes up the motion of its rim.
#pragma once

#include "tools/head-asset/model.h"

namespace sculpt {

/// Each vertex has the UV of the vertex of the head that it follows.
struct Shroud : Surface {
  std::vector<float> headWeights;
};

Shroud BuildShroud(const Head& head);

}  // namespace sculpt
