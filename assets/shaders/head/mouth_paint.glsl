// Teeth, tongue and throat, made to look as if they had been photographed with the face.

#include "head/light.glsl"
#include "head/photo_edge.glsl"
#include "head/grain.glsl"

varying vec4 uv;  // In the mouth's texture; then the place in the photo, from -1 to 1.
varying float opacity;
varying vec4 light;  // Its colour, then the strength of the glint.
// The same all over the mouth, so worked out for each vertex rather than for each pixel: the
// coarsest step of the blur, and how colourful the paint stays; the photo's black, and the light.
flat varying vec2 paintBlur;
flat varying vec3 black;
flat varying vec3 lightMult;

uniform vec4 _LightMultSat;

#ifdef VERTEX
#include "head/placement.glsl"

uniform float _ShowPhoto;
uniform vec4 _MainLightDirTiltFrontMouthSpec;

// The usual tuning brightens the mouth by the reciprocal of this.
const float Exposure = 0.77;
const float LightThroughSlit = 0.62;
// The tint of the light that reaches the shadows of a mouth.
const vec3 FleshBounce = vec3(1.25, 0.88, 0.8);
// Lips under white light, which the texture's tongue goes with.
const vec3 UsualLips = vec3(0.76, 0.44, 0.43);
// A step of the blur that is as coarse as a pixel of a photo with one to the centimetre.
const float BlurOfCentimetre = 6.0;
// The width of the box that blurs about as much as a Gaussian of a spread of 1.
const float BoxOfSpread = 3.0;
const float CoarsestStep = 5.0;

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
  light = vec4(mix(white, likeLips, 0.4 * aFlesh) * lit * bounce, 0.1 * glint * aGloss);

  float blur = max(BoxOfSpread * PhotoBlur, 1.0);
  float inPhoto = BlurOfCentimetre + log2(blur) - log2(PixelsPerCentimetre);
  paintBlur = vec2(min(inPhoto, CoarsestStep), Colorfulness * _LightMultSat.w);
  black = 0.7 * PhotoBlack;
  lightMult = max(_LightMultSat.rgb, 0.01);
}

#else

uniform sampler2D _MouthTex;
uniform sampler2D _Wrinkles;  // Their shadows, or the wires, in blue.

vec4 MouthColor() {
  vec2 texels = uv.xy * vec2(textureSize(_MouthTex, 0));
  float onScreen = log2(length(fwidth(texels))) - 1.0;
  vec4 paint = textureLod(_MouthTex, uv.xy, max(onScreen, paintBlur.x));

  // Grey, the mouth has the brightness that it has in colour: a grey print that deepened it would
  // show a black throat where the same face in colour shows its shadows and its teeth.
  vec3 color = mix(vec3(Luma(paint.rgb)), paint.rgb, paintBlur.y);
  // A glint takes the paint towards white, never past the white of the photo's eyes.
  color = mix(color, vec3(1.0), min(light.w, 1.0)) * light.rgb;
  color += black * (1.0 - color / lightMult);
  vec3 wires = vec3(texture(_Wrinkles, gl_FragCoord.xy * _TargetSize.zw).b / BlendNeutral);
  return vec4(color * wires + SeenGrain(uv.zw), paint.a * clamp(opacity, 0.0, 1.0) * InPhoto(uv.zw));
}

#endif
