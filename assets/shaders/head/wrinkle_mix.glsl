// Mixes the wrinkle maps of the shapes in play. The head has three sets of folds, so only the first
// three of a material's slots are ever filled.

const float BlendNeutral = 128.0 / 255.0;

varying vec2 uv;
varying vec3 weights;

#ifdef VERTEX
#include "head/placement.glsl"

uniform vec4 _TexWeights0123Regions[8];

void PlaceWrinkles() {
  gl_Position = Clip(Seen());
  uv = aUv0.xy;
  weights = vec3(0.0);
  for (int region = 0; region < 4; ++region) {
    weights += _TexWeights0123Regions[region].xyz * aUv1[region];
    weights += _TexWeights0123Regions[region + 4].xyz * aUv2[region];
  }
}

#else

uniform sampler2D _BlendTex0;
uniform sampler2D _BlendTex1;
uniform sampler2D _BlendTex2;

vec3 MixWrinkles() {
  mat3 maps = mat3(texture(_BlendTex0, uv).rgb, texture(_BlendTex1, uv).rgb,
                   texture(_BlendTex2, uv).rgb);
  return BlendNeutral + (maps - BlendNeutral) * weights;
}

#endif
