// The skin and the eyes: the albedo, shaded for the pose.

#pragma queue 2300
#pragma blend alpha
#pragma cull off
#include "head/light.glsl"
#include "head/photo_edge.glsl"
#include "head/grain.glsl"

uniform float _ShowPhoto;  // 1 while the main texture is the photo, not the albedo.

varying vec4 uv;     // In the head's layer; then the shift to the hidden layer, and its share.
varying vec4 shade;  // Brightness and opacity; then the place in the photo, from -1 to 1.
varying float grain;  // How much of the closed lid shows, which takes its grain from here.
varying float parting;  // How far the lips have parted, on their edges.

#ifdef VERTEX
#include "head/placement.glsl"

// All heads fade out at this one depth, so that neighbours blend there and do not cut each other.
const float OutskirtsDepth = 8.0;
// The width of the lip's edge that a parting lets the mouth show through, in centimetres, as the
// head asset marks it; and the width of the box that blurs about as much as a Gaussian of a spread
// of 1.
const float LipEdge = 0.25;
const float BoxOfSpread = 3.0;
// A photo blurred over more than the width of that edge spreads the mouth through all of it, up
// to the edge itself, where no step of the lip's outline may show.
const float MostSeenThroughLip = 0.6;
const float SeenThroughBlurredLip = 1.0;

// The shadow on the eyeball of lids that leave it a slit, and of lids that just meet.
const float SlitShadow = 0.25;
const float ShutShadow = 0.4;

void main() {
  vec3 seen = Seen();
  gl_Position = Clip(vec3(seen.xy, max(seen.z + aPrecedence, OutskirtsDepth)));

  // Lids that all but meet leave a slit narrower than their lashes, which overlap and shade all of
  // it: what still shows of the eyeball there goes dark well before the lids close.
  float shadow = aShadow + aEyeball * smoothstep(SlitShadow, ShutShadow, aShadow);
  float brightness = Shading(WorldNormal(), aRelight) * max(1.0 - shadow, 0.0) / AlbedoScale;
  uv = vec4(aUv0.zw, mix(LidLayerShift, EyeballLayerShift, aEyeball), aReveal);
  // Where the lips part, the mouth behind shows through their edge as far as the photo's blur
  // would have spread it: over more of the lip's edge the smaller and the blurrier the face.
  float spread = BoxOfSpread * PhotoBlur / (LipEdge * PixelsPerCentimetre);
  float most = mix(MostSeenThroughLip, SeenThroughBlurredLip, smoothstep(1.0, 2.0, spread));
  float seeThrough = most * smoothstep(0.0, 1.0, spread) * clamp(aGape, 0.0, 1.0);
  shade = vec4(brightness, aOpacity * (1.0 - seeThrough), seen.xy / vec2(PhotoAspect, 1.0));
  grain = clamp(aReveal, 0.0, 1.0) * (1.0 - aEyeball);
  parting = clamp(aGape, 0.0, 1.0);
  if (_ShowPhoto > 0.0) {
    shade = vec4(1.0, aOpacity * step(aShadow, 0.0), aUv0.zw * 2.0 - 1.0);
    grain = 0.0;
    parting = 0.0;
  }
}

#else

uniform sampler2D _MainTex;
uniform sampler2D _BlendedNormal;
uniform sampler2D _BlendedAlbedo;
uniform vec4 _MainLightObjectDirSpec;
uniform vec4 _MainLightDirDirec;
uniform vec4 _MainLightColorWrinkleSat;

// The skin of a lid is finer-grained and more wrinkled than the cheek's, whose grain the photo's is
// measured on.
const float LidGrainStrength = 1.5;
// Light that gets out of a fold has passed through skin, and is redder.
const vec3 FoldTint = vec3(0.25, -0.08, -0.2);
// The line between shut lips, drawn or in shadow, belongs to neither lip: as they part it would stay
// on both their edges as a dark rim, and run on past the corners. The edges are no darker than this
// share of the lips' own brightness: a darker spot takes on the lips' colour, a black line almost all.
const float LipEdgeDarkest = 0.85;

void main() {
  float top = _ShowPhoto > 0.0 ? 1.0 : TopOfHeadLayer;
  vec3 albedo = texture(_MainTex, vec2(uv.x, min(uv.y, top))).rgb;
  vec3 hidden = texture(_MainTex, vec2(uv.x, uv.y + uv.z)).rgb;
  albedo = mix(albedo, hidden, clamp(uv.w, 0.0, 1.0));
  vec3 lip = LipColor * AlbedoScale * LipEdgeDarkest;
  float have = Luma(albedo), want = Luma(lip);
  if (parting > 0.0 && have < want) {
    float share = have / want;
    albedo = mix(albedo, lip, (1.0 - share * share) * parting);
  }

  vec2 onTarget = gl_FragCoord.xy * _TargetSize.zw;
  vec2 slope = texture(_BlendedNormal, onTarget).xy - BlendNeutral;
  float relief = 1.0 + 3.0 * _MainLightDirDirec.w * dot(slope, _MainLightObjectDirSpec.xy);
  float lit = texture(_BlendedAlbedo, onTarget).g * relief / BlendNeutral;
  vec3 tint = FoldTint * min(_MainLightColorWrinkleSat.w, 1.0) * Colorfulness;
  vec3 folds = lit * (1.0 + (1.0 - lit) * tint);

  // The closed lid is painted smooth: grain painted into it would be stretched as it comes down.
  vec3 color = albedo * folds * shade.x;
  if (grain > 0.0) color += LidGrainStrength * SeenGrain(shade.zw) * grain;
  fragColor = vec4(color, shade.y * InPhoto(shade.zw));
}

#endif
