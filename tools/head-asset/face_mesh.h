// All that shows the photo: one sheet of skin with three openings, which reaches out over hair,
// ears and neck and fades there into the shroud, and an eyeball behind each pair of lids.
#pragma once

#include "tools/head-asset/model.h"

namespace sculpt {

struct FaceMesh : Surface {
  Strip rim;
};

FaceMesh BuildFace();

}  // namespace sculpt
