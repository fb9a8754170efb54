#pragma once

#include "tools/head-asset/model.h"

namespace sculpt {

/// Every blend shape of the head, quantised, as QV::ReadHeadShapes takes them.
Bytes EncodeBlendShapes(const Head& head);

}  // namespace sculpt
