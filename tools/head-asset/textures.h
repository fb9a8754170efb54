// The painted parts of the asset.
#pragma once

#include "platform/base/picture.h"
#include "tools/head-asset/shapes.h"

namespace sculpt {

/// White on bare skin; black on eyes, brows, nostrils and lips, and beyond the face.
Picture PaintSkinMask();
/// The fine relief, as normals in the frame of the surface.
Picture PaintFineNormals();

/// The slopes of a set of folds, and the shadow in them. Mid grey is no change.
Picture PaintWrinkleNormals(Wrinkles wrinkles);
Picture PaintWrinkleShadows(Wrinkles wrinkles);

/// Teeth, gums, tongue and throat, under white light.
Picture PaintMouth();

/// A square picture of `colorAt(uv)`.
Picture Paint(int size, const auto& colorAt) {
  Picture picture(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Color color = colorAt((Vec2(x, y) + 0.5f) / Vec2(size));
      const glm::u8vec4 bytes = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
      picture.At(x, y) = {bytes.r, bytes.g, bytes.b, bytes.a};
    }
  }
  return picture;
}

}  // namespace sculpt
