// What the lighting values of a head's vertex mean. The asset generator writes them, the blend
// shapes mix them, and the head's shaders read them as the channels uv1, uv2 and tangent.w.
#pragma once

namespace zq {

struct VertexLight {
  float relight = 0;  ///< How much the normal shades it: none where the head meets the photo.
  float shadow = 0;   ///< The share of the light that does not reach it.
  float reveal = 0;   ///< How far its hidden layer of the albedo replaces the photo; on the
                      ///< tongue, how far it shows over the lips.
  float eyeball = 0;  ///< Which layer that is: 1 for the whole eyeball, 0 for the closed lid.

  float opacity = 0;
  /// Centimetres added to its depth, for the depth test alone. However a head is fitted, that keeps
  /// the teeth behind the cheeks, and a face in front of its neighbour's hair.
  float precedence = 0;
  /// How glossy it is; on the skin and its fringes, which have no gloss, how far the mouth may
  /// show through the lips' edge as they part: nowhere near their corners, where it would show
  /// through the shut skin beyond them.
  float gloss = 0;
  /// How far it takes the colour of the lips; on the skin and its fringes, which are no flesh, how
  /// far it lies from the lips' parting, in centimetres: negative on the fringes that hang into the
  /// mouth.
  float flesh = 0;

  /// How far the lips part: inside the mouth, at 1 they let in all the light; on the lips and
  /// their fringes, the mouth shows through their edge, and they over it, as far as the photo's
  /// blur would spread them.
  float gape = 0;
};

}  // namespace zq
