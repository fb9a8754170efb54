// The skin and the eyes: the albedo, shaded for the pose.

#pragma queue 2300
#pragma blend alpha
#pragma cull off
#include "head/light.glsl"
#include "head/photo_edge.glsl"
#include "head/grain.glsl"

uniform float _ShowPhoto;  // 1 while the main texture is the photo, not the albedo.
uniform vec4 _MainLightDirDirec;
uniform vec4 _MainLightColorWrinkleSat;

varying vec4 uv;     // In the head's layer; then the shift to the hidden layer, and its share.
varying vec4 shade;  // Brightness and opacity; then the place in the photo, from -1 to 1.
varying float grain;  // How much of the closed lid shows, which takes its grain from here.
varying float parting;  // How far the lips have parted, on their edges.
// How far from the lips' parting, in centimetres, and how far the lips have parted there, where
// the photo's blur spreads their edge over the mouth and the mouth over it.
varying vec2 apart;
varying float shadowed;  // How much of the light a pose's shadow takes away.
// The same all over the head, so worked out for each vertex rather than for each pixel: the
// darkest colour of the lips' edges and its brightness; the tint of the folds and the strength of
// their relief; and the top of the head's layer.
flat varying vec4 lipEdge;
flat varying vec4 folds;
flat varying float top;
flat varying float blurSpread;  // In centimetres.
// How much of the slit between lids that all but meet the photo's blur fills with the lid's skin,
// and the brightness of that skin there.
varying vec2 slit;

// Light that gets out of a fold has passed through skin, and is redder. So is the light that
// reaches skin in a pose's shadow, more so: grey, it would leave a grey-green blot on warm skin, and
// a bruise on pale lips.
const vec3 FoldTint = vec3(0.25, -0.08, -0.2);
const float ShadowTintStrength = 2.0;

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
// to the edge itself; a blurrier one past it, as OpacityOfLips works out.
const float MostSeenThroughLip = 0.6;
const float SeenThroughBlurredLip = 1.0;
// The line between shut lips, drawn or in shadow, belongs to neither lip: as they part it would stay
// on both their edges as a dark rim, and run on past the corners. The edges are no darker than this
// share of the lips' own brightness: a darker spot takes on the lips' colour, a black line almost all.
const float LipEdgeDarkest = 0.85;

// The shadow on the eyeball of lids that leave it a slit, and of lids that just meet.
const float SlitShadow = 0.25;
const float ShutShadow = 0.4;
// The width of that slit, in centimetres. Narrower than half a pixel of the photo, it darkens only
// its share of what the lashes on either side leave of the pixel; and a Gaussian of the photo's blur takes the darkness of a line of width w
// pixels down to about w / sqrt(w^2 + 2 pi spread^2), spreading the skin on either side into it.
const float SlitWidth = 0.05;

void main() {
  vec3 seen = Seen();
  gl_Position = Clip(vec3(seen.xy, max(seen.z + aPrecedence, OutskirtsDepth)));

  // Lids that all but meet leave a slit narrower than their lashes, which overlap and shade all of
  // it: what still shows of the eyeball there goes dark well before the lids close.
  float shut = aEyeball * smoothstep(SlitShadow, ShutShadow, aShadow);
  float shadow = aShadow + shut;
  float lit = Shading(WorldNormal(), aRelight) / AlbedoScale;
  float brightness = lit * max(1.0 - shadow, 0.0);
  float slitPixels = SlitWidth * PixelsPerCentimetre, blur = BlurBeyondSharp();
  float wide = max(slitPixels, 1.0);
  float darkness = min(2.0 * slitPixels, 1.0) * wide / sqrt(wide * wide + 6.2832 * blur * blur);
  slit = vec2(shut * (1.0 - darkness), lit);
  uv = vec4(aUv0.zw, mix(LidLayerShift, EyeballLayerShift, aEyeball), aReveal);
  // The lips are told how far they part over all their width; their edge is the part of it
  // within the width above.
  parting = clamp(aGape * (1.0 - smoothstep(0.0, LipEdge, aFromParting)), 0.0, 1.0);
  // Where the lips part, the mouth behind shows through their edge as far as the photo's blur
  // would have spread it: over more of the lip's edge the smaller and the blurrier the face, and
  // never close to the corners, where the lips stay shut.
  float spread = BoxOfSpread * BlurBeyondSharp() / (LipEdge * PixelsPerCentimetre);
  float most = mix(MostSeenThroughLip, SeenThroughBlurredLip, smoothstep(1.0, 2.0, spread));
  float seeThrough = most * smoothstep(0.0, 1.0, spread) * parting * aThroughLips;
  shade = vec4(brightness, aOpacity * (1.0 - seeThrough), seen.xy / vec2(PhotoAspect, 1.0));
  grain = clamp(aReveal, 0.0, 1.0) * (1.0 - aEyeball);
  apart = vec2(aFromParting, clamp(aGape, 0.0, 1.0) * aThroughLips);
  shadowed = clamp(aShadow, 0.0, 1.0) * (1.0 - aEyeball);
  if (_ShowPhoto > 0.0) {
    shade = vec4(1.0, aOpacity * step(aShadow, 0.0), aUv0.zw * 2.0 - 1.0);
    grain = 0.0;
    parting = 0.0;
    apart = vec2(0.0);
    shadowed = 0.0;
    slit = vec2(0.0);
  }
  blurSpread = BlurBeyondSharp() / PixelsPerCentimetre;
  vec3 lip = LipColor * AlbedoScale * LipEdgeDarkest;
  lipEdge = vec4(lip, Luma(lip));
  folds = vec4(FoldTint * min(_MainLightColorWrinkleSat.w, 1.0) * Colorfulness,
               3.0 * _MainLightDirDirec.w);
  top = _ShowPhoto > 0.0 ? 1.0 : TopOfHeadLayer;
}

#else

uniform sampler2D _MainTex;
uniform sampler2D _BlendedNormal;  // The slopes of the wrinkles' normals, then their shadows.
uniform vec4 _MainLightObjectDirSpec;

// The skin of a lid is finer-grained and more wrinkled than the cheek's, whose grain the photo's is
// measured on.
const float LidGrainStrength = 1.5;

// Where the lip and its fringes, as the head asset makes them, are half opaque over an open mouth;
// how wide they fade out, as wide as no sharp photo's edge is, and how far the farthest fringe
// reaches, in centimetres.
const float MiddleOfLipEdge = 0.05;
const float LipEdgeFade = 0.3;
const float SharpLipEdge = 0.1;
const float FringeReach = 0.5;
// A Gaussian edge rises over about this many times its spread to either side of its middle, and a
// pixel spreads an edge about as much as a Gaussian of this spread.
const float RiseOfSpread = 2.5;
const float SpreadOfPixel = 0.3;

// The opacity of the lips where they have parted. The edge that the asset draws is as sharp as a
// sharp photo's; a blurred photo, or one so small that a pixel is wider than that edge, spreads
// the lip over the mouth and the mouth over the lip, and the outline of the mouth, drawn at the
// edge of the mesh, would otherwise stand out crisp and stepped.
float OpacityOfLips(float drawn) {
  float fromParting = apart.x;
  float spread = length(vec2(blurSpread, SpreadOfPixel * fwidth(fromParting)));
  float blurred = smoothstep(SharpLipEdge, LipEdgeFade, RiseOfSpread * spread) * apart.y;
  float lip = smoothstep(-RiseOfSpread * spread, RiseOfSpread * spread,
                         fromParting - MiddleOfLipEdge);
  // Cut by the farthest fringe's end, it fades out before it.
  lip *= smoothstep(-FringeReach, -0.5 * FringeReach, fromParting);
  return mix(drawn, lip, blurred);
}

// The head draws its face in parts (FaceParts), and where no corner of a part is an eyeball or
// shows the hidden layer, defines NO_HIDDEN_LAYER; where no corner has lips that part, LIPS_SHUT.
// What each leaves out would change nothing there.
void main() {
  vec3 albedo = texture(_MainTex, vec2(uv.x, min(uv.y, top))).rgb;
#ifndef NO_HIDDEN_LAYER
  vec3 hidden = texture(_MainTex, vec2(uv.x, uv.y + uv.z)).rgb;
  albedo = mix(albedo, hidden, clamp(uv.w, 0.0, 1.0));
#endif
#ifndef LIPS_SHUT
  float have = Luma(albedo), want = lipEdge.w;
  if (parting > 0.0 && have < want) {
    float share = have / want;
    albedo = mix(albedo, lipEdge.rgb, (1.0 - share * share) * parting);
  }
#endif

  vec3 wrinkles = texture(_BlendedNormal, gl_FragCoord.xy * _TargetSize.zw).rgb;
  vec2 slope = wrinkles.xy - BlendNeutral;
  float relief = 1.0 + folds.w * dot(slope, _MainLightObjectDirSpec.xy);
  float lit = wrinkles.z * relief / BlendNeutral;
  vec3 inFolds = lit * (1.0 + (1.0 - lit) * folds.rgb);
  inFolds *= 1.0 + ShadowTintStrength * shadowed * FoldTint * Colorfulness;

  // The closed lid is painted smooth: grain painted into it would be stretched as it comes down.
  vec3 color = albedo * inFolds * shade.x;
#ifndef NO_HIDDEN_LAYER
  if (slit.x > 0.0) {
    vec3 lid = texture(_MainTex, vec2(uv.x, uv.y + LidLayerShift)).rgb;
    color = mix(color, lid * inFolds * slit.y, slit.x);
  }
  if (grain > 0.0) color += LidGrainStrength * SeenGrain(shade.zw) * grain;
#endif
#ifdef LIPS_SHUT
  fragColor = vec4(color, shade.y * InPhoto(shade.zw));
#else
  fragColor = vec4(color, OpacityOfLips(shade.y) * InPhoto(shade.zw));
#endif
}

#endif
