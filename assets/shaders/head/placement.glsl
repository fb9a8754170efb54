// Where a vertex of a head is seen. The scene's camera has no perspective; each head has its own.

uniform vec4 _PosPerspDist;  // The head's place in the scene, and its camera's distance.

// World units of the depth test to a centimetre of a head, whatever its size in the photo.
const float DepthPerCentimetre = 0.04;

// In the scene, with z in centimetres from the head's origin.
vec3 Seen() {
  vec3 offset = mat3(_Model) * aPosition;
  vec2 inScene = offset.xy * _PosPerspDist.w / (_PosPerspDist.w - offset.z) + _PosPerspDist.xy;
  return vec3(inScene, offset.z / length(_Model[2].xyz));
}

vec4 Clip(vec3 seen) { return _ViewProjection * vec4(seen.xy, seen.z * DepthPerCentimetre, 1.0); }

vec3 WorldNormal() {
  mat3 model = mat3(_Model);
  vec3 scale = vec3(length(model[0]), length(model[1]), length(model[2]));
  return normalize(model * (aNormal / (scale * scale)));
}
