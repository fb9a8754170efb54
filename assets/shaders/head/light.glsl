// What zq::ExtractLighting found in the photo, and what the blend shapes say of each vertex.

uniform vec4 _Irradiance[7];  // By the indices of zq::irradiance.

#define ShadingSlope _Irradiance[0].xyz
#define ShadingAmbient _Irradiance[0].w
#define EyeballLayerShift _Irradiance[1].x
#define LidLayerShift _Irradiance[1].y
#define TopOfHeadLayer _Irradiance[1].z
#define LipColor _Irradiance[2].rgb
#define Colorfulness _Irradiance[2].w
#define PhotoBlack _Irradiance[3].rgb
#define PhotoGrain _Irradiance[3].w  // The spread of the brightness of single pixels of skin.
#define PhotoAspect _Irradiance[4].x
#define PixelsPerCentimetre _Irradiance[4].y
#define PhotoBlur _Irradiance[4].z  // The spread of the photo's blur, in its pixels.
#define PhotoHeight _Irradiance[4].w  // In pixels.
#define PhotoCoarseGrain _Irradiance[5].x  // Of specks of two pixels, beyond PhotoGrain.

// The members of zq::VertexLight.
#define aRelight aUv1.x
#define aShadow aUv1.y
#define aReveal aUv1.z
#define aEyeball aUv1.w
#define aOpacity aUv2.x
#define aPrecedence aUv2.y
#define aGloss aUv2.z
#define aThroughLips aUv2.z  // On the skin, which has no gloss.
#define aFlesh aUv2.w
#define aFromParting aUv2.w  // On the skin and its fringes, which are no flesh.
#define aGape aTangent.w

const float AlbedoScale = 0.5;
const float DarkestShading = 0.55;

// The twin of zq::Shading::At.
float Shading(vec3 normal, float relight) {
  return mix(1.0, max(ShadingAmbient + dot(ShadingSlope, normal), DarkestShading), relight);
}

float Luma(vec3 color) { return dot(color, vec3(0.299, 0.587, 0.114)); }

// The spread of the photo's blur beyond a sharp photo's, which what is drawn has already: the twin
// of zq::BlurBeyondSharp.
const float SharpPhotoBlur = 0.8;
float BlurBeyondSharp() {
  return sqrt(max(PhotoBlur * PhotoBlur - SharpPhotoBlur * SharpPhotoBlur, 0.0));
}

// The value of the blend textures that changes nothing.
const float BlendNeutral = 128.0 / 255.0;
