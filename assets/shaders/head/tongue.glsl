// The tongue once more, over the face, as far as it sticks out.

#pragma queue 2400
#pragma blend alpha
#pragma cull off
#pragma depth_test off
#pragma depth_write off
#include "head/mouth_paint.glsl"

#ifdef VERTEX
void main() { PlaceMouth(aReveal); }
#else
void main() { fragColor = MouthColor(); }
#endif
