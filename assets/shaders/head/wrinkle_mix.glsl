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

// The folds' normal maps, and their shadows, which are grey.
uniform sampler2D _BlendTex0;
uniform sampler2D _BlendTex1;
uniform sampler2D _BlendTex2;
uniform sampler2D _ShadowTex0;
uniform sampler2D _ShadowTex1;
uniform sampler2D _ShadowTex2;

// While only the first set of folds, or the first two, have weight anywhere, the head defines
// ONE_SET_OF_FOLDS or TWO_SETS_OF_FOLDS: the others would add nothing.
vec3 MixWrinkles(sampler2D first, sampler2D second, sampler2D third) {
#if defined(ONE_SET_OF_FOLDS)
  return BlendNeutral + (texture(first, uv).rgb - BlendNeutral) * weights.x;
#elif defined(TWO_SETS_OF_FOLDS)
  mat2x3 maps = mat2x3(texture(first, uv).rgb, texture(second, uv).rgb);
  return BlendNeutral + (maps - BlendNeutral) * weights.xy;
#else
  mat3 maps = mat3(texture(first, uv).rgb, texture(second, uv).rgb, texture(third, uv).rgb);
  return BlendNeutral + (maps - BlendNeutral) * weights;
#endif
}

vec2 MixSlopes() { return MixWrinkles(_BlendTex0, _BlendTex1, _BlendTex2).xy; }
float MixShadows() { return MixWrinkles(_ShadowTex0, _ShadowTex1, _ShadowTex2).g; }

#endif
