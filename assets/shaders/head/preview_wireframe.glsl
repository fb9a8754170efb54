// The mesh over a face in the camera's picture: faint wires with a dot at each vertex, tinted by
// the picture and fading out where the head turns away.

#pragma queue 2300
#pragma blend alpha
#pragma depth_write off
#include "head/wire.glsl"

varying vec2 uv;
varying float facing;

#ifdef VERTEX
#include "head/placement.glsl"

void main() {
  gl_Position = Clip(Seen());
  corner = aColor.rgb;
  uv = aUv1.xy;
  facing = smoothstep(0.35, 0.8, aNormal.z);
}

#else

uniform sampler2D _MainTex;
uniform float _WireDot;

const float DotRadius = 2.0;

void main() {
  vec3 from = FromEdges();
  float fromVertex = min(length(from.xy), min(length(from.yz), length(from.zx)));
  float onDot = clamp(DotRadius - fromVertex, 0.0, 1.0);

  // The small triangles of lids and lips would merge into blots.
  vec3 heights = Heights();
  float room = smoothstep(DotRadius, 4.0 * DotRadius, min(heights.x, min(heights.y, heights.z)));
  float strength = max(0.3 * OnWire(), 0.9 * onDot) * mix(0.2, 1.0, room);
  strength *= facing * clamp(_WireDot, 0.0, 1.0);
  fragColor = vec4(mix(texture(_MainTex, uv).rgb, vec3(1.0), 0.75), strength);
}

#endif
