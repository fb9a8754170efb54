// Grain much as a film or a sensor leaves it, for what the photo never showed and a pose uncovers.
// Drawn where it is seen, one draw to a pixel of the photo, it is never stretched with what it
// lies on.

// A value from -1 to 1 for each pixel of the photo. zq::Speck in the lighting extraction is its
// twin.
float GrainSpeck(vec2 pixel) {
  uvec2 bits = uvec2(ivec2(pixel) + 32768);
  uint hash = bits.x * 0x8da6b343u ^ bits.y * 0xd8163841u;
  hash = (hash ^ (hash >> 15u)) * 0x2c1b3c6du;
  hash = (hash ^ (hash >> 12u)) * 0x297a2d39u;
  hash ^= hash >> 15u;
  // Two even draws make one that clusters around 0, as grain does.
  return (float(hash & 0xffffu) + float(hash >> 16u)) / 65535.0 - 1.0;
}

// The photo's grain where `place` runs from -1 to 1 over it, of the spread of the skin's: between
// pixels it is mixed as the photo's own pixels are.
float SeenGrain(vec2 place) {
  vec2 pixel = (place * 0.5 + 0.5) * vec2(PhotoAspect, 1.0) * PhotoHeight - 0.5;
  vec2 low = floor(pixel), share = pixel - low;
  float below = mix(GrainSpeck(low), GrainSpeck(low + vec2(1.0, 0.0)), share.x);
  float above = mix(GrainSpeck(low + vec2(0.0, 1.0)), GrainSpeck(low + vec2(1.0)), share.x);
  // The spread of GrainSpeck is sqrt(1 / 6).
  return mix(below, above, share.y) * 2.449 * PhotoGrain;
}

// The photo's grain in specks of two of its pixels, which film, canvas and an enlarged or a
// compressed photo have besides; drawn between them as the photo's own pixels are, and apart from
// the fine grain.
float SeenCoarseGrain(vec2 place) {
  vec2 speck = ((place * 0.5 + 0.5) * vec2(PhotoAspect, 1.0) * PhotoHeight - 0.5) / 2.0;
  vec2 low = floor(speck), share = speck - low;
  const vec2 Apart = vec2(20011.0, 7919.0);
  float below = mix(GrainSpeck(low + Apart), GrainSpeck(low + Apart + vec2(1.0, 0.0)), share.x);
  float above = mix(GrainSpeck(low + Apart + vec2(0.0, 1.0)), GrainSpeck(low + Apart + vec2(1.0)),
                    share.x);
  return mix(below, above, share.y) * 2.449 * PhotoCoarseGrain;
}
