// Teeth, tongue and throat, made to look as if they had been photographed with the face.

#include "head/light.glsl"
#include "head/photo_edge.glsl"
#include "head/grain.glsl"

varying vec4 uv;  // In the mouth's texture; then the place in the photo, from -1 to 1.
varying float opacity;
varying vec4 light;  // Its colour, then the strength of the glint.
varying vec4 flesh;  // The light on flesh, and how much of the vertex is flesh.
// The same all over the mouth, so worked out for each vertex rather than for each pixel: the
// coarsest step of the blur, how colourful the paint stays and how far the blur reaches, in the
// photo's pixels; the photo's black, and the light.
flat varying vec3 paintBlur;
flat varying vec3 black;
flat varying vec3 lightMult;

uniform vec4 _LightMultSat;

// The usual tuning brightens the mouth by the reciprocal of this.
const float Exposure = 0.77;

#ifdef VERTEX
#include "head/placement.glsl"

uniform float _ShowPhoto;
uniform vec4 _MainLightDirTiltFrontMouthSpec;

const float LightThroughSlit = 0.62;
// The tint of the light that reaches the shadows of a mouth.
const vec3 FleshBounce = vec3(1.25, 0.88, 0.8);
// Lips under white light, which the texture's tongue goes with.
const vec3 UsualLips = vec3(0.76, 0.44, 0.43);
// The texels of the mouth's texture to a centimetre of the teeth, along the row: its coarsest
// step by as many halvings is as coarse as a pixel of a photo with one to the centimetre.
const float TexelsPerCentimetre = 48.0;
// The width of the texels of a step that blur about as much as a Gaussian of a spread of 1: each
// is the mean of a box of that width, and drawing between them spreads it as much again.
const float BoxOfSpread = 2.0;
const float CoarsestStep = 5.0;
// A blur spreads an edge this many times its spread to either side of the middle.
const float ReachOfSpread = 1.25;

void PlaceMouth(float shown) {
  vec3 seen = Seen();
  gl_Position = _ShowPhoto > 0.0 ? vec4(2.0) : Clip(vec3(seen.xy, aPrecedence));
  uv = vec4(aUv0.xy, seen.xy / vec2(PhotoAspect, 1.0));
  opacity = shown;

  vec3 normal = WorldNormal();
  vec3 white = _LightMultSat.rgb * Exposure;
  vec3 likeLips = LipColor / mix(vec3(Luma(UsualLips)), UsualLips, Colorfulness);
  float lit = min(Shading(normal, 0.6 * aRelight), 1.0) * clamp(1.0 - aShadow, 0.0, 1.0);
  lit *= mix(LightThroughSlit, 1.0, clamp(aGape, 0.0, 1.0));
  vec3 bounce = mix(vec3(1.0), FleshBounce, (1.0 - lit) * Colorfulness * _LightMultSat.w);
  vec3 halfway = normalize(_MainLightDirTiltFrontMouthSpec.xyz + vec3(0.0, 0.0, 1.0));
  float glint = pow(max(dot(normal, halfway), 0.0), 12.0) * _MainLightDirTiltFrontMouthSpec.w;
  light = vec4(white * lit * bounce, 0.1 * glint * aGloss);
  flesh = vec4(likeLips * lit * bounce, aFlesh);

  float blur = max(BoxOfSpread * BlurBeyondSharp(), 1.0);
  float inPhoto = log2(TexelsPerCentimetre) + log2(blur) - log2(PixelsPerCentimetre);
  paintBlur = vec3(min(inPhoto, CoarsestStep), Colorfulness * _LightMultSat.w,
                   ReachOfSpread * BlurBeyondSharp());
  black = 0.7 * PhotoBlack;
  lightMult = max(_LightMultSat.rgb, 0.01);
}

#else

uniform sampler2D _MouthTex;
uniform sampler2D _BlendedAlbedo;  // The wrinkles' shadows, or the wires, in blue.

// Where the head asset lays out the tongue in the texture: a sheet with x across it from -1 to 1
// and y from its root to its tip, whose painted outline lies just inside the mesh's edge.
const vec4 TongueUvs = vec4(0.02, 0.02, 0.46, 0.46);

// The blur spreads the tongue's outline past the edge of its mesh, where the spread would be cut
// off in a crisp line, the mesh's: so the tongue fades out over the blur's reach before it ends.
float TongueFade() {
  vec2 at = (uv.xy - TongueUvs.xy) / TongueUvs.zw;
  if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0)))) return 1.0;
  at.x = 2.0 * at.x - 1.0;
  // In pixels of the picture drawn, to the sides and to the tip.
  vec2 fromEdge = vec2(1.0 - abs(at.x), 1.0 - at.y) /
                  max(vec2(length(vec2(dFdx(at.x), dFdy(at.x))),
                           length(vec2(dFdx(at.y), dFdy(at.y)))), 1e-6);
  vec2 pixel = uv.zw * 0.5 * vec2(PhotoAspect, 1.0) * PhotoHeight;
  float photoPixel = 1.0 / max(length(vec2(dFdx(pixel.x), dFdy(pixel.x))), 1e-6);
  float reach = paintBlur.z * photoPixel;
  return clamp(min(fromEdge.x, fromEdge.y) / max(reach, 1e-3), 0.0, 1.0);
}

vec4 MouthColor() {
  vec2 texels = uv.xy * vec2(textureSize(_MouthTex, 0));
  float onScreen = log2(length(fwidth(texels))) - 1.0;
  vec4 paint = textureLod(_MouthTex, uv.xy, max(onScreen, paintBlur.x));

  // Grey, the mouth has the brightness that it has in colour: a grey print that deepened it would
  // show a black throat where the same face in colour shows its shadows and its teeth.
  vec3 color = mix(vec3(Luma(paint.rgb)), paint.rgb, paintBlur.y);
  // Flesh, the gums among the teeth as well as the tongue, takes the hue and the depth of the
  // photo's lips: lit white, its paint stays the pink of usual lips on a faded or a yellowed photo.
  float gum = smoothstep(0.2, 0.44, 1.0 - paint.g / max(paint.r, 0.01));
  vec3 lightColor = mix(light.rgb, flesh.rgb, max(flesh.w, gum));
  // A glint takes the paint towards white, never past the white of the photo's eyes.
  color = mix(color, vec3(1.0), min(light.w, 1.0)) * lightColor;
  color += black * (1.0 - color / lightMult);
  vec3 wires = vec3(texture(_BlendedAlbedo, gl_FragCoord.xy * _TargetSize.zw).b / BlendNeutral);
  float shown = paint.a * TongueFade() * clamp(opacity, 0.0, 1.0) * InPhoto(uv.zw);
  // Grain in specks, of film or of canvas, shows in the light and is lost in the throat's dark.
  float inLight = clamp(Luma(color) / (Exposure * Luma(lightMult)), 0.0, 1.0);
  return vec4(color * wires + SeenGrain(uv.zw) + inLight * SeenCoarseGrain(uv.zw), shown);
}

#endif
