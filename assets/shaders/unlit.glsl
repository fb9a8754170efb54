// The main texture times the colour, opaque.

varying vec2 uv;

#ifdef VERTEX

void main() {
  uv = aUv0.xy;
  gl_Position = _ViewProjection * (_Model * vec4(aPosition, 1.0));
}

#else

uniform sampler2D _MainTex;
uniform vec4 _Color;

void main() { fragColor = texture(_MainTex, uv) * _Color; }

#endif
