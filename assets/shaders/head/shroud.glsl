// The photo around a head. All shrouds are drawn before any head, so none covers a face.

#pragma queue 2100
#pragma blend alpha
#pragma cull off
#pragma depth_test off
#pragma depth_write off
#include "head/photo_edge.glsl"

uniform sampler2D _MainTex;

varying vec4 uv;  // In the photo; then where it is seen there, from -1 to 1.
varying float opacity;

#ifdef VERTEX
#include "head/placement.glsl"

void main() {
  vec3 seen = Seen();
  gl_Position = Clip(vec3(seen.xy, 0.0));
  vec2 size = vec2(textureSize(_MainTex, 0));
  uv = vec4(aUv0.xy, seen.xy / vec2(size.x / size.y, 1.0));
  opacity = aColor.a;
}

#else

uniform vec4 _Color;

void main() {
  fragColor = vec4(texture(_MainTex, uv.xy).rgb, opacity * InPhoto(uv.zw)) * _Color;
}

#endif
