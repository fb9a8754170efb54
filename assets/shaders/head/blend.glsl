// Draws a head's wrinkles, as normals or as shadows, into the texture that the face reads back.

#pragma cull off
#include "head/wrinkle_mix.glsl"

#ifdef VERTEX
void main() { PlaceWrinkles(); }
#else
void main() { fragColor = vec4(MixWrinkles(), 1.0); }
#endif
