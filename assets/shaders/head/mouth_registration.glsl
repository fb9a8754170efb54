// The mouth's opening while landmarks are corrected: a dark fill in the accent's hue, so that the
// lips' inner line of the fit shows against the photo.

#pragma queue 2200
#pragma blend alpha
#pragma cull off
#include "head/light.glsl"
#include "head/photo_edge.glsl"

varying vec3 place;  // In the photo, from -1 to 1; then the opacity.

#ifdef VERTEX
#include "head/placement.glsl"

void main() {
  vec3 seen = Seen();
  gl_Position = Clip(vec3(seen.xy, aPrecedence));
  place = vec3(seen.xy / vec2(PhotoAspect, 1.0), aOpacity);
}

#else

const vec3 Opening = vec3(0.09, 0.07, 0.2);
const float Coverage = 0.8;

void main() { fragColor = vec4(Opening, Coverage * clamp(place.z, 0.0, 1.0) * InPhoto(place.xy)); }

#endif
