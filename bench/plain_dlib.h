// The yardsticks of face finding: dlib, used as it comes.
#pragma once

#include "bench/goal.h"
#include "platform/base/picture.h"

namespace bench {

/// Reads its 68-point model from its own file.
void PlainDlibLoad();

/// One detection in the photo as it is, and the landmarks of each face.
Work PlainDlibSearch(const Picture& photo);

}  // namespace bench
