// The inside of the mouth: two arches of teeth, the tongue, and the dark hollow behind them.
#pragma once

#include "tools/head-asset/model.h"

namespace sculpt {

struct MouthMesh : Surface {
  int centre = 0;  ///< A vertex just behind the middle of the line between the lips.
};

MouthMesh BuildMouth();

}  // namespace sculpt
