// Draws a head's wrinkles into the texture that the face reads back: the slopes of their normals
// in red and green, and their shadows in blue.

#pragma cull off
#include "head/wrinkle_mix.glsl"

#ifdef VERTEX
void main() { PlaceWrinkles(); }
#else
void main() { fragColor = vec4(MixSlopes(), MixShadows(), 1.0); }
#endif
