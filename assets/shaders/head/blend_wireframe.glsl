// Draws a head's wires over the shadows of its wrinkles, which darken or brighten it. It comes
// after every head's wrinkles, and keeps their slopes.

#pragma queue 2001
#pragma cull off
#pragma color_write b
#include "head/wrinkle_mix.glsl"
#include "head/wire.glsl"

#ifdef VERTEX

void main() {
  PlaceWrinkles();
  corner = aColor.rgb;
}

#else

uniform vec4 _WireScaleOffset;

void main() {
  float wire = OnWire() * _WireScaleOffset.x + _WireScaleOffset.y;
  fragColor = vec4(0.0, 0.0, MixShadows() * 2.0 * wire, 1.0);
}

#endif
