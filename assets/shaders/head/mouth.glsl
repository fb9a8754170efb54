// The inside of the mouth, drawn before the face that frames it.

#pragma queue 2200
#pragma blend alpha
#pragma cull off

#define OPACITY aOpacity
#include "head/mouth_paint.glsl"
