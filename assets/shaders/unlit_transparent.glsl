// The main texture times the colour, laid over what is behind it. Seen from both sides.
#pragma queue 3000
#pragma blend alpha
#pragma depth_write off
#pragma cull off

#include "unlit.glsl"
