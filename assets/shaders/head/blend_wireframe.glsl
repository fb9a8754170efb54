// Draws a head's wires into the texture that darkens or brightens it.

#pragma cull off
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
  fragColor = vec4(MixWrinkles() * 2.0 * wire, 1.0);
}

#endif
