// A head while its landmarks are corrected: the photo through a tinted skin that shows the head's
// shape, with a grid fixed to the head so that every change of the fit can be seen.

#pragma queue 2300
#pragma blend alpha
#pragma cull off
#include "head/light.glsl"
#include "head/photo_edge.glsl"

varying vec4 uv;     // In the photo; then on the head, in centimetres across and up.
varying vec4 shade;  // Light on the shape, and opacity; then the place in the photo, from -1 to 1.

#ifdef VERTEX
#include "head/placement.glsl"

const float OutskirtsDepth = 8.0;
// From above and in front, so that brow, nose and chin stand out.
const vec3 ShapeLight = vec3(0.0, 0.55, 0.84);

void main() {
  vec3 seen = Seen();
  gl_Position = Clip(vec3(seen.xy, max(seen.z + aPrecedence, OutskirtsDepth)));
  float lit = max(dot(WorldNormal(), ShapeLight), 0.0);
  uv = vec4(aUv0.zw, aPosition.xy);
  shade = vec4(lit, aOpacity, seen.xy / vec2(PhotoAspect, 1.0));
}

#else

uniform sampler2D _MainTex;

const vec3 Tint = vec3(0.435, 0.357, 1.0);  // The app's accent.
const vec3 GridColor = vec3(0.86, 0.84, 1.0);
const float GridCentimetres = 1.6;
const float TintShare = 0.22;
const float GridStrength = 0.6;

void main() {
  vec3 photo = texture(_MainTex, uv.xy).rgb;
  vec3 color = photo * mix(0.7, 1.1, shade.x);
  color = mix(color, Tint * mix(0.45, 1.0, shade.x), TintShare);

  // Lines a pixel or so wide at any zoom.
  vec2 cells = uv.zw / GridCentimetres;
  vec2 fromLine = abs(fract(cells - 0.5) - 0.5) / max(fwidth(cells), vec2(1e-4));
  float line = 1.0 - clamp(min(fromLine.x, fromLine.y) - 0.25, 0.0, 1.0);
  color = mix(color, GridColor, line * GridStrength);

  fragColor = vec4(color, clamp(shade.y, 0.0, 1.0) * InPhoto(shade.zw));
}

#endif
