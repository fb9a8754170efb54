// The inside of the mouth, drawn before the face that frames it.

#pragma queue 2200
#pragma blend alpha
#pragma cull off
#include "head/mouth_paint.glsl"

#ifdef VERTEX
void main() { PlaceMouth(aOpacity); }
#else
void main() { fragColor = MouthColor(); }
#endif
