// The tongue once more, over the face, as far as it sticks out.

#pragma queue 2400
#pragma blend alpha
#pragma cull off
#pragma depth_test off
#pragma depth_write off

#define OPACITY aReveal
#include "head/mouth_paint.glsl"
