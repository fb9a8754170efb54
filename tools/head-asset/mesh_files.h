// The meshes and the tables that go with them, in the formats that docs/head.md describes.
#pragma once

#include "tools/head-asset/shroud.h"

namespace sculpt {

Bytes EncodeHeadMesh(const Head& head);
Bytes EncodeShroudMesh(const Shroud& shroud);
Bytes EncodeLandmarkMesh();

Bytes EncodeRegionWeights(const Head& head);
Bytes EncodeHeadNeckWeights(const Head& head);
Bytes EncodeShroudWeights(const Shroud& shroud);

/// The vertices that fitting and drawing must know by number.
Bytes EncodeNamedVertices(const Head& head);

}  // namespace sculpt
