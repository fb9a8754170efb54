// A scene's photo times the colour, behind everything else.
#pragma queue 1000
#pragma depth_test off
#pragma depth_write off

#include "unlit.glsl"
