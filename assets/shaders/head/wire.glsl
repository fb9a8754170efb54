// The edges of triangles whose corners are red, green and blue.

varying vec3 corner;

#ifndef VERTEX

uniform vec4 _LineWidthD4P1;  // A quarter of the width in pixels, plus 1.

// Of the triangle over each edge, in pixels.
vec3 Heights() {
  vec3 dx = dFdx(corner), dy = dFdy(corner);
  return inversesqrt(dx * dx + dy * dy + 1e-12);
}

vec3 FromEdges() { return corner * Heights(); }

float OnWire() {
  vec3 from = FromEdges();
  float halfWidth = 2.0 * (_LineWidthD4P1.x - 1.0);
  return clamp(halfWidth + 0.5 - min(from.x, min(from.y, from.z)), 0.0, 1.0);
}

#endif
