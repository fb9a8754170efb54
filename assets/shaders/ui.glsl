// Everything that a canvas draws: a colour, times a texture if there is one, cut to a rounded box.
#pragma queue 3000
#pragma blend alpha
#pragma depth_test off
#pragma depth_write off
#pragma cull off

// xy: in the texture, or far below zero for none. zw: from the centre of the box.
varying vec4 place;
flat varying vec4 tint;
// xy: half the box without its corners. z: their radius. w: the width of the stroke.
// The unit of length is the width of the smooth edge.
flat varying vec4 box;

#ifdef VERTEX

void main() {
  place = aUv0;
  tint = aColor;
  box = aUv1;
  gl_Position = _ViewProjection * _Model * vec4(aPosition, 1.0);
}

#else

uniform sampler2D _MainTex;

void main() {
  vec2 beyond = abs(place.zw) - box.xy;
  float depth = box.z - length(max(beyond, 0.0)) - min(max(beyond.x, beyond.y), 0.0);
  float cover = clamp(min(depth, box.w - depth) + 0.5, 0.0, 1.0);

  fragColor = vec4(tint.rgb, tint.a * cover);
  if (place.x > -500.0) fragColor *= texture(_MainTex, place.xy);
}

#endif
