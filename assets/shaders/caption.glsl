// One layer of a caption in a scene: glyphs in their own colours times the layer's, over the heads.
#pragma queue 3000
#pragma blend alpha
#pragma depth_test off
#pragma depth_write off
#pragma cull off

varying vec2 uv;
flat varying vec4 tint;

#ifdef VERTEX

uniform vec4 _Color;

void main() {
  uv = aUv0.xy;
  tint = aColor * _Color;
  gl_Position = _ViewProjection * _Model * vec4(aPosition, 1.0);
}

#else

uniform sampler2D _MainTex;

// The glyphs' pictures are large, and their next smaller copy would blur the edges.
const float Sharpening = -0.5;

void main() { fragColor = tint * texture(_MainTex, uv, Sharpening); }

#endif
